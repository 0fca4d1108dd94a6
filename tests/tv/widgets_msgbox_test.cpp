// Message boxes: answers to keys, and the box's title, text and buttons.
#include <string>
#include <vector>

#include "tests/tv/widgets_fixture.h"
#include "tv/msgbox.h"

namespace {

// Uses only the fixture's screen and application.
class MessageBoxTest : public WidgetTest {};

// One answer case: the box's flags, the keys queued before it opens, and the command messageBox
// should return.
struct AnswerCase {
    const char* what;
    ushort options;
    std::vector<ushort> keys;
    ushort answer;
};

TEST_F(MessageBoxTest, Answers) {
    const AnswerCase cases[] = {
        {"Enter takes the first button", mfConfirmation | mfYesNoCancel, {kbEnter}, cmYes},
        {"Tab then Enter takes the second", mfWarning | mfYesNoCancel, {kbTab, kbEnter}, cmNo},
        {"Tab twice then Enter takes Cancel", mfWarning | mfYesNoCancel, {kbTab, kbTab, kbEnter}, cmCancel},
        {"Alt-N answers No", mfWarning | mfYesNoCancel, {kbAltN}, cmNo},
        {"Alt-Y answers Yes", mfError | mfYesNoCancel, {kbTab, kbAltY}, cmYes},
        {"the hot letter alone answers", mfWarning | mfYesButton | mfNoButton, {'n'}, cmNo},
        {"Esc cancels", mfWarning | mfYesNoCancel, {kbEsc}, cmCancel},
        {"Esc cancels a box without a Cancel button", mfError | mfOKButton, {kbEsc}, cmCancel},
        {"OK alone", mfError | mfOKButton, {kbEnter}, cmOK},
        {"Space presses the focused button", mfInformation | mfOKCancel, {kbTab, ' '}, cmCancel},
        {"Alt-K presses OK", mfInformation | mfOKCancel, {kbTab, kbAltK}, cmOK},
    };
    // The keys are queued first and then read by the modal box. Tab moves focus from the first
    // button to the next, and Esc answers cmCancel even in an OK-only box.
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (ushort k : c.keys) term->pushKey(k);
        EXPECT_EQ(messageBox("Question?", c.options), c.answer);
    }
}

// Expected look of one box kind.
struct LookCase {
    ushort options;
    const char* title;
    std::string buttonRow;  // the row of the button faces, inside the frame (38 columns)
};

TEST_F(MessageBoxTest, TitleTextAndCentredButtons) {
    // Buttons are 10 wide with 2 columns between, centred in the 40-column box.
    const std::string ok = "    OK   \x8C", yes = "   Yes   \x8C", no = "    No   \x8C", cancel = "  Cancel \x8C";
    const LookCase cases[] = {
        {mfError | mfOKButton, "Error", std::string(14, ' ') + ok + std::string(14, ' ')},
        {mfWarning | mfYesNoCancel, "Warning", "  " + yes + "  " + no + "  " + cancel + "  "},
        {mfInformation | mfOKCancel, "Information", std::string(8, ' ') + ok + "  " + cancel + std::string(8, ' ')},
        {mfConfirmation | mfYesButton | mfNoButton, "Confirm",
         std::string(8, ' ') + yes + "  " + no + std::string(8, ' ')},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> rows;
        // The hook grabs the box's nine rows once the queued input is used up, then queues Esc to
        // close it. The empty-rows guard keeps only the first capture if the hook runs again.
        term->onDrained = [&] {
            if (!rows.empty()) return;
            // The box is 40 x 9, centred by the desktop's size and run in the
            // application, whose origin is the screen's.
            int x0 = (TProgram::deskTop->size.x - 40) / 2, y0 = (TProgram::deskTop->size.y - 9) / 2;
            for (int y = y0; y < y0 + 9; y++) rows.push_back(term->rowText(y).substr(size_t(x0), 40));
            term->pushKey(kbEsc);
        };
        // Since the hook always answers with Esc, every kind of box returns cmCancel here.
        EXPECT_EQ(messageBox("Profile exist. Overwrite it?\n", c.options), cmCancel);
        term->onDrained = nullptr;
        ASSERT_EQ(rows.size(), 9u);
        // The title appears in the top frame row with a space on each side.
        EXPECT_NE(rows[0].find(std::string(" ") + c.title + " "), std::string::npos) << rows[0];
        // The text is 28 characters; the trailing newline ends the line, so cell 29 of the slice
        // is blank.
        EXPECT_EQ(rows[2].substr(3, 29), "Profile exist. Overwrite it? ");
        // Columns 1 to 38 of row 6 are the inside of the frame on the button row.
        EXPECT_EQ(rows[6].substr(1, 38), c.buttonRow);
    }
}

}  // namespace
