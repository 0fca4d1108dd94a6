// Draw buffers, palettes, command sets and the small helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/screen.h"
#include "tv/commands.h"
#include "tv/controls.h"
#include "tv/drawbuf.h"
#include "tv/lists.h"
#include "tv/memmgr.h"
#include "tv/palette.h"
#include "tv/util.h"

namespace {

// Collects the low byte of each of the first n cells, which is the character; the high byte holds
// the attribute, as the tests below read it with >> 8.
std::string chars(const TDrawBuffer& b, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(b.data[i] & 0xFF);
    return s;
}

// moveChar with character 0 keeps each cell's character, and with attribute 0 keeps its attribute:
// cell 1 keeps 'x' and takes 0x70, giving 0x7078, and cell 2 keeps 0x1E and takes 'y', giving
// 0x1E79.
TEST(DrawBuffer, MoveCharKeepsWhatIsZero) {
    TDrawBuffer b;
    b.moveChar(0, 'x', 0x1E, 4);
    b.moveChar(1, 0, 0x70, 1);   // attribute only
    b.moveChar(2, 'y', 0, 1);    // character only
    EXPECT_EQ(b.data[0], 0x1E00 | 'x');
    EXPECT_EQ(b.data[1], 0x7000 | 'x');
    EXPECT_EQ(b.data[2], 0x1E00 | 'y');
    EXPECT_EQ(b.data[3], 0x1E00 | 'x');
}

// The low byte of 0x7F70 colours plain text and the high byte 0x7F colours the text between
// tildes; the tildes take no cell, so "Open" fills columns 1 to 4, and a fresh buffer's blanks
// (0x0720) show as spaces at columns 0 and 5.
TEST(DrawBuffer, MoveCStrSwitchesAttributeAtTilde) {
    TDrawBuffer b;
    b.moveCStr(1, "~O~pen", 0x7F70);
    EXPECT_EQ(chars(b, 6), " Open ");
    EXPECT_EQ(b.data[1] >> 8, 0x7F);
    EXPECT_EQ(b.data[2] >> 8, 0x70);
    EXPECT_EQ(b.data[4] >> 8, 0x70);
    EXPECT_EQ(b.data[5], 0x0720);  // untouched after the text
}

// putChar and putAttribute each change one half of one cell, so cell 0 keeps moveStr's 0x17 and
// cell 1 keeps 'b'.
TEST(DrawBuffer, MoveStrBufPutCharPutAttribute) {
    TDrawBuffer b;
    b.moveStr(0, "abc", 0x17);
    b.moveBuf(3, "de", 0, 2);
    b.putChar(0, 'Z');
    b.putAttribute(1, 0x4F);
    EXPECT_EQ(chars(b, 5), "Zbcde");
    EXPECT_EQ(b.data[0] >> 8, 0x17);
    EXPECT_EQ(b.data[1] >> 8, 0x4F);
    EXPECT_EQ(b.data[3] >> 8, 0x07);  // moveBuf with attribute 0 kept the blank's
}

// A run reaching past maxViewWidth stops at the last cell: ten 'x' fill only two cells, and "abc"
// leaves only its 'a'.
TEST(DrawBuffer, RunsPastTheEndAreCut) {
    TDrawBuffer b;
    b.moveChar(maxViewWidth - 2, 'x', 0x1E, 10);
    b.moveStr(maxViewWidth - 1, "abc", 0x1E);
    EXPECT_EQ(b.data[maxViewWidth - 2] & 0xFF, 'x');
    EXPECT_EQ(b.data[maxViewWidth - 1] & 0xFF, 'a');
}

// Entry 0 is the length (3), so p[2] is the second byte, 0x20; an index past the length reads 0.
// The copy q has storage of its own, so writing q[1] leaves p[1] at 0x10.
TEST(Palette, EntriesAndBounds) {
    TPalette p("\x10\x20\x30", 3);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[2], 0x20);
    EXPECT_EQ(p[4], 0);  // beyond the palette
    TPalette empty;
    EXPECT_EQ(empty[0], 0);
    TPalette q = p;
    q[1] = 0x44;
    EXPECT_EQ(p[1], 0x10);
    EXPECT_EQ(q.length(), 3);
}

// A set holds commands 0 to 255, so 300 is never present; += of a set adds all its members and -=
// removes one command.
TEST(CommandSet, EnableDisableAndCompare) {
    TCommandSet a, b;
    EXPECT_TRUE(a.isEmpty());
    a += 5;
    a += 255;
    EXPECT_TRUE(a.has(5));
    EXPECT_TRUE(a.has(255));
    EXPECT_FALSE(a.has(6));
    EXPECT_FALSE(a.has(300));
    b += a;
    EXPECT_TRUE(a == b);
    b -= 5;
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(b.has(5));
}

struct HotKeyCase {
    const char* text;
    char hot;
    ushort alt;
};

// hotKey gives the character after the first tilde, upper-cased ('x' becomes 'X'), or 0 when no
// closing tilde follows; getAltCode gives 0 for a character with no Alt key, such as '?'.
TEST(Helpers, HotKeyAndAltCode) {
    const HotKeyCase cases[] = {
        {"~F~ile", 'F', kbAltF},  {"E~x~it", 'X', kbAltX},        {"Loca~t~ion", 'T', kbAltT},
        {"Location", 0, 0},       {"A~b~out TEZ...", 'B', kbAltB}, {"~1~ one", '1', kbAlt1},
        {"~-~", '-', kbAltMinus}, {"~?~", '?', 0},                 {"trailing~", 0, 0},
    };
    for (const HotKeyCase& c : cases) {
        EXPECT_EQ(hotKey(c.text), c.hot) << c.text;
        EXPECT_EQ(getAltCode(hotKey(c.text)), c.alt) << c.text;
    }
    EXPECT_EQ(getAltCode('s'), kbAltS);
    EXPECT_EQ(hotKey(nullptr), 0);
}

// A code whose low byte holds a character, or a function key, maps to no Alt character.
TEST(Helpers, AltCharIsTheInverseOfAltCode) {
    for (const char* p = "QWERTYUIOPASDFGHJKLZXCVBNM1234567890-="; *p; ++p)
        EXPECT_EQ(getAltChar(getAltCode(*p)), *p) << *p;
    EXPECT_EQ(getAltChar(kbAltX | 'x'), 0);  // a character code is no Alt key
    EXPECT_EQ(getAltChar(kbF10), 0);
}

// The control keys that stand for the arrow and editing keys, each with the
// key it stands for and the view it acts in.
struct ControlKey {
    const char* name;
    ushort control, key;
    bool onList;  // the key acts in a list; otherwise in an input line
};
// Each row drives both ControlKeys tests; onList selects the list for the vertical keys and the
// input line for the rest.
const ControlKey controlKeys[] = {
    {"Ctrl-S Left", kbCtrlS, kbLeft, false},     {"Ctrl-D Right", kbCtrlD, kbRight, false},
    {"Ctrl-A Home", kbCtrlA, kbHome, false},     {"Ctrl-F End", kbCtrlF, kbEnd, false},
    {"Ctrl-G Del", kbCtrlG, kbDel, false},       {"Ctrl-V Ins", kbCtrlV, kbIns, false},
    {"Ctrl-H Backspace", kbCtrlH, kbBack, false}, {"Ctrl-E Up", kbCtrlE, kbUp, true},
    {"Ctrl-X Down", kbCtrlX, kbDown, true},      {"Ctrl-R PgUp", kbCtrlR, kbPgUp, true},
    {"Ctrl-C PgDn", kbCtrlC, kbPgDn, true},
};

// A list of 100 numbered items.
class NumberList : public TListViewer {
public:
    // setRange(100) gives items 0 to 99; the buffer size maxLen + 1 lets snprintf write up to
    // maxLen characters and the terminator.
    explicit NumberList(const TRect& r) : TListViewer(r, 1, nullptr, nullptr) { setRange(100); }
    void getText(char* dest, int item, int maxLen) override {
        std::snprintf(dest, size_t(maxLen) + 1, "item %d", item);
    }
};

// What the screen shows after the key reaches an input line holding
// "abcdef" with the cursor after "c", or a list of 10 rows focused on its
// item 50 (0: no key): the rows with their colours, the cursor, and the
// line's overwrite mode.
std::string effectOf(ushort key, bool onList) {
    // Each call builds its own screen, so the runs with and without a key start from the same
    // state.
    Screen s(30, 12);
    TView* view;
    if (onList) {
        NumberList* list = new NumberList(TRect(0, 0, 20, 10));
        s.top->insert(list);
        list->select();
        list->focusItem(50);
        view = list;
    } else {
        TInputLine* line = new TInputLine(TRect(0, 0, 20, 1), 30);
        s.top->insert(line);
        line->select();
        char text[31] = "abcdef";
        line->setData(text);
        // Position 3 puts the cursor after "c"; selStart equal to selEnd leaves no selection for
        // the key to act on.
        line->curPos = 3;
        line->selStart = line->selEnd = 0;
        view = line;
    }
    view->drawView();
    if (key) {
        TEvent e = keyEvent(key);
        view->handleEvent(e);
    }
    std::string shown;
    // Ins and Ctrl-V change only the overwrite mode, which only this first line makes visible.
    if (!onList) shown = view->state & sfCursorIns ? "overwrite\n" : "insert\n";
    for (int y = 0; y < view->size.y; ++y) {
        shown += s.row(y) + " ";
        // Two hex digits per cell, so moving the list's focus bar changes the string even when the
        // text stays the same.
        for (uchar a : s.attrs(y)) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", a);
            shown += hex;
        }
        shown += "\n";
    }
    TPoint cursor = s.term->cursorPos();
    return shown + "cursor " + std::to_string(cursor.x) + "," + std::to_string(cursor.y) + "\n";
}

// The first check keeps the comparison meaningful: a key with no effect would make the control
// key's result trivially equal.
TEST(ControlKeys, DoWhatTheArrowAndEditingKeysDoInInputLinesAndLists) {
    for (const ControlKey& k : controlKeys) {
        SCOPED_TRACE(k.name);
        std::string withKey = effectOf(k.key, k.onList);
        EXPECT_NE(withKey, effectOf(0, k.onList)) << "the key does nothing here";
        EXPECT_EQ(effectOf(k.control, k.onList), withKey);
    }
}

// Every 16-bit code is tried, skipping those whose low byte matches a table control code; changed
// counts every altered code, but only the first five are reported.
TEST(ControlKeys, EveryOtherKeyPassesUnchanged) {
    int changed = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        bool control = false;
        for (const ControlKey& k : controlKeys) control = control || (code & 0xFF) == k.control;
        if (!control && ctrlToArrow(ushort(code)) != code && ++changed <= 5) ADD_FAILURE() << std::hex << code;
    }
    EXPECT_EQ(changed, 0);
}

// cstrlen counts shown characters only, so the two tildes of "~O~pen" leave 4.
TEST(Helpers, CstrlenAndNewStr) {
    EXPECT_EQ(cstrlen("~O~pen"), 4);
    EXPECT_EQ(cstrlen(""), 0);
    EXPECT_EQ(cstrlen(nullptr), 0);
    char* s = newStr("abc");
    EXPECT_STREQ(s, "abc");
    delete[] s;
    EXPECT_EQ(newStr(nullptr), nullptr);
}

// resizeSafetyPool(0) empties the pool, after which a discardable allocation leaves p null; the
// call without an argument makes the pool available again, so later tests start with it restored.
TEST(MemMgr, DiscardableBuffersAreRefusedWhenThePoolIsGone) {
    void* p = nullptr;
    TVMemMgr::allocateDiscardable(p, 100);
    EXPECT_NE(p, nullptr);
    TVMemMgr::freeDiscardable(p);
    TVMemMgr::resizeSafetyPool(0);
    EXPECT_TRUE(TVMemMgr::safetyPoolExhausted());
    EXPECT_TRUE(lowMemory());
    TVMemMgr::allocateDiscardable(p, 100);
    EXPECT_EQ(p, nullptr);
    TVMemMgr::resizeSafetyPool();
    EXPECT_FALSE(TVMemMgr::safetyPoolExhausted());
}

}  // namespace
