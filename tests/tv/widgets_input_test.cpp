// Input-line editing, scrolling, selection, limits and data transfer.
#include <cstring>
#include <memory>

#include "tests/tv/widgets_fixture.h"
#include "tv/controls.h"

namespace {

// One queued keystroke: a key code plus shift state. Shift defaults to none, so a case can type a
// plain character as {'X'}.
struct Key {
    ushort code;
    ushort shift = 0;
};
// Short alias so that table rows can write a shifted key as {kbLeft, S}.
constexpr ushort S = kbLeftShift;

// Reads the line's data into a buffer of exactly dataSize bytes and keeps the text up to the first
// NUL. DataIsTheTextNulPadded shows that the bytes after the text are NULs, so the string ends
// where the text ends.
std::string dataOf(TInputLine* line) {
    std::vector<char> buf(line->dataSize());
    line->getData(buf.data());
    return std::string(buf.data());
}

class InputLineTest : public WidgetTest {
protected:
    // A dialog holding one input line of the given width; the line has the focus.
    TInputLine* make(int width, int maxLen, const char* initial) {
        // The dialog is width + 6 columns by 5 rows, and the line sits at column 3, row 2 inside
        // it.
        dialog = new TDialog(TRect(5, 5, 5 + width + 6, 10), "In");
        TInputLine* line = new TInputLine(TRect(3, 2, 3 + width, 3), maxLen);
        dialog->insert(line);
        // setData selects the whole text and puts the cursor at its end, as
        // SetDataSelectsAllAndShowsTheEnd checks. The editing cases rely on this: typing 'X' into
        // "hello" replaces it all.
        if (initial != nullptr) line->setData(const_cast<char*>(initial));
        return line;
    }
    // All keys are queued before the dialog runs, so it sees them in order. When inspect is given,
    // it is handed to execHeadless, and the tests use it to read the screen and cursor while the
    // dialog is up.
    void run(const std::vector<Key>& keys, const std::function<void()>& inspect = nullptr) {
        for (const Key& k : keys) term->pushKey(k.code, k.shift);
        execHeadless(TProgram::deskTop, dialog, inspect);
    }
    void TearDown() override {
        // The dialog goes before the base TearDown resets the application that owns the desktop.
        TObject::destroy(dialog);
        WidgetTest::TearDown();
    }
    TDialog* dialog = nullptr;
};

// One row of the editing table. initial may be nullptr for an empty line, and result is the data
// read back after the keys.
struct EditCase {
    const char* what;
    const char* initial;
    int maxLen;
    std::vector<Key> keys;
    const char* result;
};

TEST_F(InputLineTest, EditingKeys) {
    const EditCase cases[] = {
        {"typing replaces the text selected by setData", "hello", 20, {{'X'}}, "X"},
        {"Left drops the selection and moves", "hello", 20, {{kbLeft}, {'X'}}, "hellXo"},
        {"Ctrl-S moves like Left", "hello", 20, {{kbCtrlS}, {'X'}}, "hellXo"},
        {"Home then type inserts at the start", "hello", 20, {{kbHome}, {'X'}}, "Xhello"},
        {"Right stops at the end", "hello", 20, {{kbEnd}, {kbRight}, {'X'}}, "helloX"},
        {"Del deletes under the cursor", "hello", 20, {{kbHome}, {kbDel}}, "ello"},
        {"Del deletes the selection", "hello", 20, {{kbDel}}, ""},
        {"Backspace deletes before the cursor", "hello", 20, {{kbEnd}, {kbBack}}, "hell"},
        {"Backspace at the start does nothing", "hello", 20, {{kbHome}, {kbBack}}, "hello"},
        {"Ins switches to overwrite", "hello", 20, {{kbIns}, {kbHome}, {'a'}, {'b'}}, "abllo"},
        {"overwrite at the end appends", "hello", 20, {{kbIns}, {kbEnd}, {'x'}}, "hellox"},
        {"Ins twice is insert again", "hello", 20, {{kbIns}, {kbIns}, {kbHome}, {'a'}}, "ahello"},
        {"a full line takes no more characters", "hello", 5, {{kbEnd}, {'x'}, {kbHome}, {'y'}}, "hello"},
        {"a full line still overwrites", "hello", 5, {{kbIns}, {kbHome}, {'x'}}, "xello"},
        {"Shift+Left selects, typing replaces", "hello", 20, {{kbEnd}, {kbLeft, S}, {kbLeft, S}, {'Z'}}, "helZ"},
        {"Shift+Home selects to the start", "hello", 20, {{kbEnd}, {kbLeft}, {kbHome, S}, {kbDel}}, "o"},
        {"Shift+End selects to the end", "hello", 20, {{kbHome}, {kbRight}, {kbEnd, S}, {kbDel}}, "h"},
        {"a plain move drops the selection", "hello", 20, {{kbEnd}, {kbLeft, S}, {kbLeft}, {kbDel}}, "helo"},
        {"Ctrl-Y clears", "hello", 20, {{kbHome}, {kbCtrlY}, {'a'}}, "a"},
        {"typing into an empty line", nullptr, 20, {{'a'}, {'b'}, {'c'}}, "abc"},
        {"function keys change nothing", "hello", 20, {{kbEnd}, {kbF2}, {'!'}}, "hello!"},
    };
    // Each case builds a fresh dialog. Trace of "Ins switches to overwrite": Ins, then Home, then
    // 'a' and 'b' overwrite "he" of "hello", giving "abllo". Clearing dialog afterwards keeps
    // TearDown from receiving one already destroyed.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        TInputLine* line = make(20, c.maxLen, c.initial);
        run(c.keys);
        EXPECT_EQ(dataOf(line), c.result);
        TObject::destroy(dialog);
        dialog = nullptr;
    }
}

// Typing 12 characters into a 10-cell line leaves 8 text cells between the edge cells. The view
// then starts at index 12 - 8 = 4 ('e'), and the cursor rests on the right edge cell, p.x + 9.
TEST_F(InputLineTest, LongTextScrollsWithTheCursor) {
    TInputLine* line = make(10, 30, nullptr);
    std::string row;
    std::vector<uchar> a;
    TPoint cur{}, p{};
    term->pushText("abcdefghijkl");
    run({}, [&] {
        p = at(line);
        row = text(p.x, p.y, 10);
        a = attrs(p.x, p.y, 10);
        cur = term->cursorPos();
    });
    // Eight cells of text between the two edge cells; the left mark shows
    // the text runs on to the left.
    EXPECT_EQ(row, "<efghijkl ");
    EXPECT_EQ(a[0], dlgColor::inputArrow);
    EXPECT_EQ(a[1], dlgColor::inputNormal);
    EXPECT_EQ(cur.x, p.x + 9);
    EXPECT_EQ(cur.y, p.y);

    // Home scrolls back to index 0. The left edge cell is blank because no text lies before it,
    // the right mark shows more text follows, and the cursor sits on the first text cell.
    term->pushKey(kbHome);
    run({}, [&] {
        row = text(p.x, p.y, 10);
        a = attrs(p.x, p.y, 10);
        cur = term->cursorPos();
    });
    EXPECT_EQ(row, " abcdefgh>");
    EXPECT_EQ(a[9], dlgColor::inputArrow);
    EXPECT_EQ(cur.x, p.x + 1);

    // After End, nine Lefts move the cursor from 12 to 3, past the first visible index 4. The view
    // scrolls to start at 'd', and text remains on both sides.
    term->pushKeys({kbEnd, kbLeft, kbLeft, kbLeft, kbLeft, kbLeft, kbLeft, kbLeft, kbLeft, kbLeft});
    run({}, [&] { row = text(p.x, p.y, 10); });
    EXPECT_EQ(row, "<defghijk>");
}

TEST_F(InputLineTest, SetDataSelectsAllAndShowsTheEnd) {
    TInputLine* line = make(12, 20, "hello");
    std::string row;
    std::vector<uchar> a;
    run({}, [&] {
        TPoint p = at(line);
        row = text(p.x, p.y, 12);
        a = attrs(p.x, p.y, 12);
    });
    using namespace dlgColor;
    // Cell 0 is the edge cell; the five selected characters follow, then unselected blanks.
    EXPECT_EQ(row, " hello      ");
    EXPECT_EQ(a, (std::vector<uchar>{inputNormal, inputSelection, inputSelection, inputSelection, inputSelection,
                                      inputSelection, inputNormal, inputNormal, inputNormal, inputNormal, inputNormal,
                                      inputNormal}));
    EXPECT_EQ(line->selStart, 0);
    EXPECT_EQ(line->selEnd, 5);
    EXPECT_EQ(line->curPos, 5);
}

TEST_F(InputLineTest, DataIsTheTextNulPadded) {
    TInputLine line(TRect(0, 0, 10, 1), 8);
    // maxLen 8 gives 9 bytes of data: the text plus room for its NUL.
    EXPECT_EQ(line.dataSize(), 9);
    line.setData(const_cast<char*>("abcdefgh"));
    // The shorter text follows a longer one, and the 'Q' fill shows getData writes all 9 bytes.
    // Nothing of "abcdefgh" survives past "xy".
    line.setData(const_cast<char*>("xy"));
    char out[9];
    std::memset(out, 'Q', sizeof out);
    line.getData(out);
    EXPECT_EQ(std::string(out, 9), std::string("xy\0\0\0\0\0\0\0", 9));
}

TEST_F(InputLineTest, SetDataCutsToMaxLenAndStopsAtTheNul) {
    TInputLine line(TRect(0, 0, 10, 1), 5);
    line.setData(const_cast<char*>("abcdefgh"));
    // maxLen 5 keeps only the first five characters.
    EXPECT_EQ(dataOf(&line), "abcde");

    // A short text in a buffer of its own size: nothing past its NUL is read.
    TInputLine wide(TRect(0, 0, 10, 1), 100);
    // The buffer is exactly three bytes while maxLen is 100, so reading past its NUL would leave
    // the array.
    std::unique_ptr<char[]> shortText(new char[3]{'a', 'b', '\0'});
    wide.setData(shortText.get());
    EXPECT_EQ(dataOf(&wide), "ab");
}

}  // namespace
