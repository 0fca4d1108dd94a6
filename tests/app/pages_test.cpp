// The settings pages on the headless screen.
#include <gtest/gtest.h>

#include <memory>

#include "app/pages.h"
#include "base/modified.h"
#include "tv/views.h"
#include "tv/headless.h"
#include "tv/program.h"

namespace {

// Copies the line's data into a buffer sized by dataSize and returns the characters up to the
// first zero byte.
std::string textOf(TInputLine* line) {
    std::vector<char> buf(line->dataSize());
    line->getData(buf.data());
    return buf.data();
}

class SettingsInput : public ::testing::Test {
protected:
    // Each test starts on a headless 80 x 25 screen with an application and a dialog.
    // settingsModified is cleared so it counts only what this test's keys do.
    void SetUp() override {
        term = openHeadless(80, 25);
        app = std::make_unique<TApplication>();
        dialog = new TDialog(TRect(5, 5, 40, 10), "In");
        settingsModified = 0;
    }
    void TearDown() override {
        // The dialog goes before the application. The counter is cleared again so the next test
        // does not inherit it.
        TObject::destroy(dialog);
        app.reset();
        settingsModified = 0;
    }
    // The text is set through setData after inserting. The first test shows that text set this way
    // leaves settingsModified at 0.
    TSettingsInput* add(int maxLen, TSettingsInput::Kind kind, const char* initial) {
        auto* line = new TSettingsInput(TRect(2, 2, 30, 3), maxLen, kind);
        dialog->insert(line);
        line->setData(const_cast<char*>(initial));
        return line;
    }
    THeadlessTerminal* term = nullptr;
    std::unique_ptr<TApplication> app;
    TDialog* dialog = nullptr;
};

TEST_F(SettingsInput, AnEditByTheUserMarksTheSettingsModifiedATextFromTheProgramDoesNot) {
    TSettingsInput* line = add(20, TSettingsInput::Kind::text, "abc");
    EXPECT_EQ(settingsModified, 0);
    // Moving the cursor and a key the line does not take change nothing.
    term->pushKeys({kbHome, kbEnd, kbF2});
    // Home, End and F2 run through the dialog without changing the counter; only the Backspace
    // below does.
    execHeadless(TProgram::deskTop, dialog);
    EXPECT_EQ(settingsModified, 0);
    term->pushKeys({kbBack});
    execHeadless(TProgram::deskTop, dialog);
    EXPECT_EQ(textOf(line), "ab");
    EXPECT_EQ(settingsModified, 1);
}

TEST_F(SettingsInput, ADecimalInputRefusesANumberBeyondThe32BitRange) {
    TSettingsInput* line = add(20, TSettingsInput::Kind::decimal, "");
    term->pushText("214748364");
    // Traced: "214748364" then '8' would be 2147483648 and is refused; '7' gives 2147483647; Home
    // and '-' give -2147483647; End and Backspace give -214748364; '8' gives -2147483648; '9' is
    // refused.
    term->pushKeys({'8', '7', kbHome, '-', kbEnd, kbBack, '8', '9'});
    execHeadless(TProgram::deskTop, dialog);
    // 2147483648 is refused, 2147483647 taken; with a sign -2147483648 fits
    // and -21474836489 is refused again.
    EXPECT_EQ(textOf(line), "-2147483648");
    // Many accepted keys still read 1, so an edit sets the counter rather than adding one per key.
    EXPECT_EQ(settingsModified, 1);

    TSettingsInput* text = add(20, TSettingsInput::Kind::text, "");
    term->pushText("99999999999");
    execHeadless(TProgram::deskTop, dialog);
    EXPECT_EQ(textOf(text), "99999999999");
}

}  // namespace
