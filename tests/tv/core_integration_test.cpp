// The framework with its real controls and menu bar: a program built through
// its own factories, hot keys in a dialog, and the menu opened from inside a
// running dialog by the program's event filter (F10 posts cmMenu).
#include <gtest/gtest.h>

#include <vector>

#include "tests/tv/f10_filter.h"
#include "tv/controls.h"
#include "tv/headless.h"
#include "tv/menus.h"
#include "tv/program.h"
#include "tv/screen.h"

namespace {

constexpr ushort cmOne = 1001, cmTwo = 1002;

class MenuApp : public TApplication {
public:
    MenuApp() : TProgInit(&MenuApp::initStatusLine, &MenuApp::initMenuBar, &MenuApp::initDeskTop) {}
    static TMenuBar* initMenuBar(TRect r) {
        r.b.y = r.a.y + 1;
        return new TMenuBar(r, *new TSubMenu("~F~ile", kbNoKey) + *new TMenuItem("~O~ne", cmOne, kbAltO) +
                                   *new TMenuItem("~T~wo", cmTwo, kbNoKey));
    }
    void getEvent(TEvent& event) override {
        TApplication::getEvent(event);
        postMenuOnF10(*this, event);
    }
    void handleEvent(TEvent& e) override {
        TApplication::handleEvent(e);
        if (e.what == evCommand && (e.message.command == cmOne || e.message.command == cmTwo)) {
            commands.push_back(e.message.command);
            clearEvent(e);
        }
    }
    std::vector<ushort> commands;
};

// Sees the commands that reach a dialog.
class CommandSpy : public TView {
public:
    CommandSpy() : TView(TRect(0, 0, 1, 1)) { options |= ofPostProcess; }
    void draw() override {}
    void handleEvent(TEvent& e) override {
        if (e.what == evCommand && e.message.command >= cmOne) {
            commands.push_back(e.message.command);
            clearEvent(e);
        }
    }
    std::vector<ushort> commands;
};

struct Integration : testing::Test {
    THeadlessTerminal* term = openHeadless(50, 16);
    MenuApp* app = new MenuApp;
    ~Integration() override { TObject::destroy(app); }
};

TEST_F(Integration, ProgramBuildsItsMenuBarThroughTheFactory) {
    ASSERT_NE(TProgram::menuBar, nullptr);
    EXPECT_EQ(TProgram::menuBarView, static_cast<TView*>(TProgram::menuBar));
    EXPECT_EQ(TProgram::menuBarView->owner, app);
    TScreen::flush();
    EXPECT_EQ(term->rowText(0).substr(0, 7), "  File ");
    term->pushKey(kbAltO);  // an item's key code runs its command from the program's loop
    term->pushKey(kbF10);
    term->pushKey(kbDown);  // opens File
    term->pushKey(kbDown);
    term->pushKey(kbEnter);  // Two
    runHeadless(*app);
    EXPECT_EQ(app->commands, (std::vector<ushort>{cmOne, cmTwo}));
}

TEST_F(Integration, HotKeysAndDefaultButtonInADialog) {
    TDialog* d = new TDialog(TRect(2, 1, 40, 11), "Test");
    TInputLine* input = new TInputLine(TRect(10, 2, 30, 3), 20);
    d->insert(input);
    d->insert(new TLabel(TRect(2, 2, 9, 3), "~N~ame", input));
    TInputLine* other = new TInputLine(TRect(10, 4, 30, 5), 20);
    d->insert(other);
    d->insert(new TButton(TRect(2, 7, 12, 9), "~O~K", cmOK, bfDefault));
    d->insert(new TButton(TRect(14, 7, 24, 9), "~A~pply", cmOne, bfNormal));
    d->insert(new TButton(TRect(26, 7, 36, 9), "Cancel", cmCancel, bfNormal));
    CommandSpy* spy = new CommandSpy;
    d->insert(spy);
    d->selectNext(False);
    ASSERT_EQ(d->current, input);

    std::vector<TView*> focus;
    term->pushKey(kbTab);
    execHeadless(TProgram::deskTop, d, [&] {
        focus.push_back(d->current);
        term->pushKey(kbAltN);  // the label's letter: focus to its input line
    });
    // The run ended (inspect once, then cancelled); check, then run again.
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0], other);
    EXPECT_EQ(d->current, input);

    term->pushKey(kbAltA);   // presses Apply: the command reaches the dialog, which goes on
    term->pushText("ab");
    term->pushKey(kbEnter);  // the default button
    EXPECT_EQ(execHeadless(TProgram::deskTop, d), cmOK);
    EXPECT_EQ(spy->commands, std::vector<ushort>{cmOne});
    char data[21] = {};
    input->getData(data);
    EXPECT_STREQ(data, "ab");
    TObject::destroy(d);
}

TEST_F(Integration, F10OpensTheMenuWhileADialogRuns) {
    TDialog* d = new TDialog(TRect(2, 3, 40, 11), "Test");
    d->insert(new TButton(TRect(2, 4, 12, 6), "~O~K", cmOK, bfDefault));
    CommandSpy* spy = new CommandSpy;
    d->insert(spy);
    d->selectNext(False);
    bool boxShown = false;
    term->pushKey(kbF10);
    term->pushKey(kbDown);  // opens File
    execHeadless(TProgram::deskTop, d, [&] {
        // The drop-down box is on the screen over the dialog.
        boxShown = term->rowText(2).find("One") != std::string::npos;
        term->pushKey(kbEnter);  // One: the command comes back to the running dialog
        term->pushKey(kbEnter);  // then the dialog's default button
    });
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(spy->commands, std::vector<ushort>{cmOne});
    TObject::destroy(d);
}

}  // namespace
