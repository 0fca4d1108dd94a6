// A dialog run modally: default button, Esc, hot keys of buttons and labels,
// Tab order, and how buttons and labels are drawn.
#include <cstring>

#include "tests/tv/widgets_fixture.h"
#include "tv/controls.h"

namespace {

// "~F~irst" and "~S~econd" labels with their input lines, then the buttons
// "O~K~" (default), "~Y~es" and "Cancel".
struct SampleDialog {
    TDialog* dialog;
    TLabel* firstLabel;
    TLabel* secondLabel;
    TInputLine* first;
    TInputLine* second;
    TButton* ok;
    TButton* yes;
    TButton* cancel;

    // Insertion order sets the Tab order. The key cases show that labels are skipped, so the stops
    // are first, second, OK, Yes and Cancel. selectNext(False) makes the first input line current
    // before the run.
    SampleDialog() {
        dialog = new TDialog(TRect(10, 3, 60, 15), "Sample");
        first = new TInputLine(TRect(12, 2, 30, 3), 40);
        firstLabel = new TLabel(TRect(2, 2, 11, 3), "~F~irst", first);
        second = new TInputLine(TRect(12, 4, 30, 5), 40);
        secondLabel = new TLabel(TRect(2, 4, 11, 5), "~S~econd", second);
        ok = new TButton(TRect(2, 8, 12, 10), "O~K~", cmOK, bfDefault);
        yes = new TButton(TRect(14, 8, 24, 10), "~Y~es", cmYes, bfNormal);
        cancel = new TButton(TRect(26, 8, 36, 10), "Cancel", cmCancel, bfNormal);
        dialog->insert(firstLabel);
        dialog->insert(first);
        dialog->insert(secondLabel);
        dialog->insert(second);
        dialog->insert(ok);
        dialog->insert(yes);
        dialog->insert(cancel);
        dialog->selectNext(False);
    }
    // Destroying the dialog also destroys the controls inserted into it.
    ~SampleDialog() { TObject::destroy(dialog); }
};

// The buffer is sized by dataSize, and the text is read as a C string up to its first NUL.
std::string dataOf(TInputLine* line) {
    std::vector<char> buf(line->dataSize());
    line->getData(buf.data());
    return std::string(buf.data());
}

class DialogTest : public WidgetTest {};

TEST_F(DialogTest, StartsOnTheFirstControl) {
    SampleDialog d;
    EXPECT_EQ(d.dialog->current, d.first);
    EXPECT_TRUE(d.ok->amDefault);
    bool focused = false;
    // Focus is checked while the dialog is executing, not after the run has ended.
    execHeadless(TProgram::deskTop, d.dialog, [&] { focused = d.first->getState(sfFocused); });
    EXPECT_TRUE(focused);
}

struct KeyCase {
    const char* what;
    std::vector<ushort> keys;
    ushort result;
};

TEST_F(DialogTest, KeysEndTheRun) {
    // Three Tabs move from first to second, OK and Yes, and a fourth reaches Cancel. Shift-Tab
    // from Yes returns to OK, which regains the default role. Two Tabs focus OK, so 'y' is taken
    // by no input line and presses Yes.
    const KeyCase cases[] = {
        {"Enter presses the default button from an input line", {kbEnter}, cmOK},
        {"Esc cancels", {kbEsc}, cmCancel},
        {"Alt plus a button's hot letter presses it", {kbAltY}, cmYes},
        {"a focused normal button takes over Enter", {kbTab, kbTab, kbTab, kbEnter}, cmYes},
        {"Space presses the focused button", {kbTab, kbTab, kbTab, ' '}, cmYes},
        {"Tab wraps along the buttons", {kbTab, kbTab, kbTab, kbTab, kbEnter}, cmCancel},
        {"the default role goes back when the focus leaves", {kbTab, kbTab, kbTab, kbShiftTab, kbEnter}, cmOK},
        {"a letter goes to the focused input line, not to a button", {'y', kbEnter}, cmOK},
        {"the hot letter alone presses a button once no control took it", {kbTab, kbTab, 'y'}, cmYes},
    };
    // A new dialog per case: the keys are queued first, and the run returns the command that ended
    // it.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        SampleDialog d;
        for (ushort k : c.keys) term->pushKey(k);
        EXPECT_EQ(execHeadless(TProgram::deskTop, d.dialog), c.result);
    }
}

TEST_F(DialogTest, TypedLetterLandsInTheInputLine) {
    SampleDialog d;
    term->pushKeys({'y', kbEnter});
    EXPECT_EQ(execHeadless(TProgram::deskTop, d.dialog), cmOK);
    // The 'y' went into the focused input line, so Yes was not pressed.
    EXPECT_EQ(dataOf(d.first), "y");
}

TEST_F(DialogTest, LabelHotKeyFocusesItsControlAndLightsUp) {
    SampleDialog d;
    // Alt+S is the second label's hot key: it moves focus to the second input line, so "ab" lands
    // there.
    term->pushKey(kbAltS);
    term->pushText("ab");
    TPoint l1, l2;
    std::vector<uchar> firstAttrs, secondAttrs;
    bool secondFocused = false;
    execHeadless(TProgram::deskTop, d.dialog, [&] {
        secondFocused = d.second->getState(sfFocused);
        l1 = at(d.firstLabel);
        l2 = at(d.secondLabel);
        firstAttrs = attrs(l1.x, l1.y, 3);
        secondAttrs = attrs(l2.x, l2.y, 3);
        EXPECT_EQ(text(l2.x, l2.y, 8), " Second ");
    });
    EXPECT_TRUE(secondFocused);
    EXPECT_EQ(dataOf(d.second), "ab");
    EXPECT_EQ(dataOf(d.first), "");
    // Column 0 blank, then the hot letter, then the rest.
    EXPECT_EQ(firstAttrs, (std::vector<uchar>{dlgColor::labelNormal, dlgColor::labelShortcut, dlgColor::labelNormal}));
    EXPECT_EQ(secondAttrs, (std::vector<uchar>{dlgColor::labelLight, dlgColor::labelShortcut, dlgColor::labelLight}));
}

TEST_F(DialogTest, ButtonsShowDefaultFocusedAndNormalFaces) {
    SampleDialog d;
    // Three Tabs move from first to second, OK and Yes.
    term->pushKeys({kbTab, kbTab, kbTab});  // focus on "Yes"
    std::string okRow, okShadowRow, yesRow;
    std::vector<uchar> okAttrs, okShadowAttrs, yesAttrs, cancelAttrs;
    execHeadless(TProgram::deskTop, d.dialog, [&] {
        TPoint o = at(d.ok), y = at(d.yes), c = at(d.cancel);
        okRow = text(o.x, o.y, 10);
        okAttrs = attrs(o.x, o.y, 10);
        okShadowRow = text(o.x, o.y + 1, 10);
        okShadowAttrs = attrs(o.x, o.y + 1, 10);
        yesRow = text(y.x, y.y, 10);
        yesAttrs = attrs(y.x, y.y, 10);
        cancelAttrs = attrs(c.x, c.y, 10);
    });
    using namespace dlgColor;
    // The face: shadow column left, title centred, lower-half block right;
    // the row below: two blanks, then upper-half blocks.
    EXPECT_EQ(okRow, std::string("    OK   \x8C"));
    EXPECT_EQ(okShadowRow, std::string("  ") + std::string(8, '\x8B'));
    EXPECT_EQ(okShadowAttrs, std::vector<uchar>(10, buttonShadow));
    EXPECT_EQ(yesRow, std::string("   Yes   \x8C"));
    // "OK" lost the default role to the focused "Yes".
    EXPECT_EQ(okAttrs, (std::vector<uchar>{buttonShadow, buttonNormal, buttonNormal, buttonNormal, buttonNormal,
                                           buttonShortcut, buttonNormal, buttonNormal, buttonNormal, buttonShadow}));
    // The hot letter of the centred "Yes" sits at column 3.
    EXPECT_EQ(yesAttrs, (std::vector<uchar>{buttonShadow, buttonSelected, buttonSelected, buttonShortcut,
                                            buttonSelected, buttonSelected, buttonSelected, buttonSelected,
                                            buttonSelected, buttonShadow}));
    EXPECT_EQ(cancelAttrs[1], buttonNormal);
}

TEST_F(DialogTest, DefaultButtonFaceWhileAnInputLineHasTheFocus) {
    SampleDialog d;
    std::vector<uchar> okAttrs;
    execHeadless(TProgram::deskTop, d.dialog, [&] {
        TPoint o = at(d.ok);
        okAttrs = attrs(o.x, o.y, 10);
    });
    using namespace dlgColor;
    // While an input line has focus, the bfDefault button OK is drawn with buttonDefault.
    EXPECT_EQ(okAttrs, (std::vector<uchar>{buttonShadow, buttonDefault, buttonDefault, buttonDefault, buttonDefault,
                                           buttonShortcut, buttonDefault, buttonDefault, buttonDefault, buttonShadow}));
}

TEST_F(DialogTest, FocusedStateBeforeInsertionMakesANormalButtonTheDefault) {
    // A page sets the focused state on a normal button before inserting it:
    // the button answers the default broadcast from the start.
    TDialog* dialog = new TDialog(TRect(10, 3, 50, 12), "Page");
    TInputLine* line = new TInputLine(TRect(2, 2, 20, 3), 10);
    TButton* add = new TButton(TRect(2, 5, 16, 7), "A~d~d folder", cmYes, bfNormal);
    // Setting sfFocused before insertion already gives amDefault, so Enter in the input line
    // presses Add.
    add->setState(sfFocused, True);
    EXPECT_TRUE(add->amDefault);
    dialog->insert(line);
    dialog->insert(add);
    term->pushKey(kbEnter);
    EXPECT_EQ(execHeadless(TProgram::deskTop, dialog), cmYes);
    TObject::destroy(dialog);
}

TEST_F(DialogTest, DisabledCommandDisablesItsButton) {
    TDialog* dialog = new TDialog(TRect(10, 3, 50, 12), "Off");
    // The command is disabled before the button is built, so the button starts disabled; Alt+Y
    // does nothing and Enter presses OK. Enabling the command again afterwards keeps the shared
    // command set as later tests expect.
    TView::disableCommand(cmYes);
    TButton* yes = new TButton(TRect(2, 5, 12, 7), "~Y~es", cmYes, bfNormal);
    TButton* ok = new TButton(TRect(14, 5, 24, 7), "O~K~", cmOK, bfDefault);
    dialog->insert(yes);
    dialog->insert(ok);
    EXPECT_TRUE(yes->getState(sfDisabled));
    term->pushKeys({kbAltY, kbEnter});
    EXPECT_EQ(execHeadless(TProgram::deskTop, dialog), cmOK);
    TView::enableCommand(cmYes);
    TObject::destroy(dialog);
}

struct StaticCase {
    const char* what;
    const char* text;
    int width;
    std::vector<std::string> rows;
};

TEST_F(DialogTest, StaticTextWrapsBreaksAndCentres) {
    // Centring rounds down: "Hello" in 20 columns gets (20 - 5) / 2 = 7 blanks. For "one two
    // three" in 8, "one two" gets (8 - 7) / 2 = 0 and "three" gets 1. For "aaaa     bbbb" in 6,
    // the blanks at the break are dropped, so "bbbb" starts the second row.
    const StaticCase cases[] = {
        {"words wrap at the width", "left text that wraps around", 20,
         {"left text that wraps", "around              ", "                    "}},
        {"0x03 centres a line, \\n ends it and the centring", "\x03Hello\nleft", 20,
         {"       Hello        ", "left                ", "                    "}},
        {"every line may be centred", "\x03" "ab\n\x03" "abcd", 10, {"    ab    ", "   abcd   ", "          "}},
        {"centring holds for a wrapped line", "\x03one two three", 8, {"one two ", " three  ", "        "}},
        {"a word longer than the row is cut", "abcdefghijklmnopqrstuvwxyz", 10,
         {"abcdefghij", "klmnopqrst", "uvwxyz    "}},
        {"blank runs at a break are dropped", "aaaa     bbbb", 6, {"aaaa  ", "bbbb  ", "      "}},
    };
    for (const StaticCase& c : cases) {
        SCOPED_TRACE(c.what);
        TDialog* dialog = new TDialog(TRect(0, 0, 40, 10), "T");
        // The static text is three rows of the case's width, starting at (2, 2) in the dialog.
        TStaticText* st = new TStaticText(TRect(2, 2, 2 + c.width, 5), c.text);
        dialog->insert(st);
        std::vector<std::string> shown;
        std::vector<uchar> a;
        execHeadless(TProgram::deskTop, dialog, [&] {
            TPoint p = at(st);
            for (int y = 0; y < 3; y++) shown.push_back(text(p.x, p.y + y, c.width));
            a = attrs(p.x, p.y, c.width);
        });
        EXPECT_EQ(shown, c.rows);
        // Every column, padding included, uses staticText.
        EXPECT_EQ(a, std::vector<uchar>(size_t(c.width), dlgColor::staticText));
        TObject::destroy(dialog);
    }
}

TEST_F(DialogTest, StaticTextShowsAtMost255Characters) {
    std::string longText(300, 'x');
    TStaticText st(TRect(0, 0, 80, 5), longText.c_str());
    char buf[256];
    // getText copies at most 255 characters plus the NUL, so a 256-byte buffer holds the result of
    // 300 characters of input.
    st.getText(buf);
    EXPECT_EQ(std::strlen(buf), 255u);
}

TEST_F(DialogTest, ControlsOwnTheirPalettes) {
    // Recolouring one button leaves its sibling as it was.
    TButton a(TRect(0, 0, 10, 2), "A", cmOK, bfNormal);
    TButton b(TRect(0, 0, 10, 2), "B", cmOK, bfNormal);
    // getPalette gives each button its own palette, so writing entry 1 of a leaves b's entry at
    // 0x0A.
    a.getPalette()[1] = 0x29;
    EXPECT_EQ(a.getPalette()[1], 0x29);
    EXPECT_EQ(b.getPalette()[1], 0x0A);
}

}  // namespace
