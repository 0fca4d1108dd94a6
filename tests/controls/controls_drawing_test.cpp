// The controls' cell primitives and their screen write.
#include <gtest/gtest.h>

#include <vector>

#include "controls/drawing.h"
#include "tests/support/screen.h"

namespace {

struct FillCase {
    const char* name;
    char c;
    ushort attr;
    TScreenCell expect;  // each filled cell, from 0x1E41 ('A' in 0x1E)
};

// Each expected cell is the attribute's low byte over the character. For example, attr 0x0207
// gives high byte 0x07 and 'x' gives low byte 0x78, so 0x0778. A zero character keeps the 'A', and
// a zero attribute alone keeps 0x1E. When both are zero, the attribute becomes 0 and 'A' stays.
const FillCase fillCases[] = {
    {"character and attribute", 'x', 0x0207, 0x0778},
    {"attribute only", 0, 0x0031, 0x3141},
    {"character only", 'x', 0, 0x1E78},
    {"both zero: attribute 0, character kept", 0, 0, 0x0041},
};

// fillCells(1, c, 3, …) writes cells 1 to 3 only; cells 0 and 4 are checked to show that neither
// neighbour is touched. The cells start as 0x1E41 so that a kept character or a kept attribute can
// be seen.
TEST(CellPrimitives, FillCellsFollowsItsFourRules) {
    for (const FillCase& c : fillCases) {
        std::vector<TScreenCell> cells(6, 0x1E41);
        fillCells(1, c.c, c.attr, 3, TCellSpan{cells.data(), cells.size()});
        EXPECT_EQ(cells[0], 0x1E41) << c.name;
        for (int i = 1; i < 4; ++i) EXPECT_EQ(cells[size_t(i)], c.expect) << c.name << " cell " << i;
        EXPECT_EQ(cells[4], 0x1E41) << c.name;
    }
}

TEST(CellPrimitives, HotKeyTextsSwitchAttributes) {
    struct Case {
        const char* text;
        // Judging by the cases, max bounds the bytes read, tildes included. With 2, "~O" writes
        // only the highlighted O. With 1, only "~" is read and nothing is written.
        size_t max;  // 0: writeCStr
        const char* chars;
        const char* marks;  // h highlight, n normal, . untouched
    } cases[] = {
        {"~O~pen", 0, "Open", "hnnn"},
        {"~O~pen", 2, "O...", "h..."},
        {"~O~pen", 1, "....", "...."},
        {"a~b~c~d", 0, "abcd", "nhnh"},
        {"", 0, "....", "...."},
    };
    for (const Case& c : cases) {
        // Untouched cells keep 0x072E, a '.' in attribute 0x07. Because of that they read as '.'
        // in both chars and marks.
        std::vector<TScreenCell> cells(4, 0x072E);
        TCellSpan span{cells.data(), cells.size()};
        // Attribute 0x4F1E carries two colours: the high byte 0x4F for text between tildes and the
        // low byte 0x1E for the rest. Each "~" switches between them, so in "a~b~c~d" the
        // unmatched last tilde leaves d highlighted.
        if (c.max)
            writeCStrN(0, c.text, 0x4F1E, c.max, span);
        else
            writeCStr(0, c.text, 0x4F1E, span);
        std::string chars, marks;
        for (TScreenCell x : cells) {
            chars += char(x & 0xFF);
            marks += (x >> 8) == 0x4F ? 'h' : (x >> 8) == 0x1E ? 'n' : '.';
        }
        EXPECT_EQ(chars, c.chars) << c.text << " max " << c.max;
        EXPECT_EQ(marks, c.marks) << c.text << " max " << c.max;
    }
}

TEST(CellPrimitives, NoWriteLeavesTheBuffer) {
    // The span covers 8 cells of a larger array; the guard cells behind it
    // must stay as they are whatever the primitives are asked to write.
    std::vector<TScreenCell> cells(12, 0x0721);
    TCellSpan span{cells.data(), 8};
    // A count of 100 from cell 5 is cut to cells 5 to 7. A start at 8 or at size_t(-2) lies past
    // the span and writes nothing.
    fillCells(5, 'x', 0x1E, 100, span);
    fillCells(8, 'x', 0x1E, 1, span);
    fillCells(size_t(-2), 'x', 0x1E, 4, span);
    writeCStr(6, "a very long name that runs far past the end", 0x1E, span);
    writeCStrN(7, "~l~onger", 0x1E1F, 40, span);
    for (size_t i = 8; i < 12; ++i) EXPECT_EQ(cells[i], 0x0721) << "guard cell " << i;
    // Cell 5 keeps the 'x'. Cell 6 gets 'a' from writeCStr, and cell 7 ends as 'l' because
    // writeCStrN wrote over the blank that writeCStr put there.
    EXPECT_EQ(textOf(cells.data(), 5, 3), "xal");
}

TEST(CellBuffer, AllocatedOnlyForExposedBufferedViews) {
    QuietView v(TRect(0, 0, 6, 3));
    TCellBuffer b;
    allocCellBuffer(b, &v);
    EXPECT_FALSE(b) << "not exposed";
    v.state |= sfExposed;
    allocCellBuffer(b, &v);
    EXPECT_FALSE(b) << "not buffered";
    v.options |= ofBuffered;
    allocCellBuffer(b, &v);
    ASSERT_TRUE(b);
    // The size is the view's width times its height: 6 × 3 = 18 here, and 10 × 4 = 40 after the
    // resize.
    EXPECT_EQ(b.size, 18u);
    TScreenCell* first = b.data;
    allocCellBuffer(b, &v);
    EXPECT_EQ(b.data, first) << "kept while the size holds";
    v.size = TPoint{10, 4};
    allocCellBuffer(b, &v);
    EXPECT_EQ(b.size, 40u) << "made anew for the new size";
}

// The screen write of a 6 x 2 view at (2, 1) with siblings, shadows and
// owners of every kind.
struct WriteCellsTest : testing::Test {
    Screen s{20, 6};
    std::vector<TScreenCell> block = cellsOf("ABCDEFGHIJKL", 0x1E);  // 6 x 2
    TCellSpan span() { return TCellSpan{block.data(), block.size()}; }
};

TEST_F(WriteCellsTest, UncoveredAndClipped) {
    QuietView* v = new QuietView(TRect(2, 1, 8, 3));
    s.top->insert(v);
    writeCells(0, 0, 6, 2, span(), v);
    EXPECT_EQ(s.row(1), "  ABCDEF            ");
    EXPECT_EQ(s.row(2), "  GHIJKL            ");
    // Starting left of the view: the block's first cell lands on column 0;
    // rows outside the view are dropped.
    writeCells(-2, 1, 6, 2, span(), v);
    // With a start of −2, only four of the six cells fit (A to D), so E and F are dropped. K and L
    // remain from the first write.
    EXPECT_EQ(s.row(2), "  ABCDKL            ");
    EXPECT_EQ(s.row(3), std::string(20, ' '));
}

TEST_F(WriteCellsTest, CoveredPartlyCoveredAndShadowed) {
    QuietView* v = new QuietView(TRect(2, 1, 8, 3));
    QuietView* front = new QuietView(TRect(4, 0, 6, 2));  // covers columns 4, 5 of row 1
    s.top->insert(v);
    s.top->insert(front);
    front->state |= sfShadow;  // its shadow: columns 6, 7 of row 1; columns 6..7 of row 2
    writeCells(0, 0, 6, 2, span(), v);
    // The front view hides C and D at columns 4 and 5 of row 1. It ends above row 2, so that row
    // is written whole.
    EXPECT_EQ(s.row(1), "  AB  EF            ");
    EXPECT_EQ(s.attr(2, 1), 0x1E);
    EXPECT_EQ(s.attr(6, 1), shadowAttr);
    EXPECT_EQ(s.attr(7, 1), shadowAttr);
    EXPECT_EQ(s.row(2), "  GHIJKL            ");
    EXPECT_EQ(s.attr(5, 2), 0x1E);
    EXPECT_EQ(s.attr(6, 2), shadowAttr);
    EXPECT_EQ(s.attr(7, 2), shadowAttr);
    // A view in front of the whole row stores nothing there.
    QuietView* wall = new QuietView(TRect(0, 2, 20, 3));
    s.top->insert(wall);
    std::vector<TScreenCell> other = cellsOf("zzzzzzzzzzzz", 0x1E);
    writeCells(0, 0, 6, 2, TCellSpan{other.data(), other.size()}, v);
    EXPECT_EQ(s.row(2), "  GHIJKL            ");
}

TEST_F(WriteCellsTest, LockedOwnerKeepsTheRowsInItsBuffer) {
    // The view at (1, 0) inside the group at (1, 1) lands at screen column 2, row 1.
    TGroup* g = new TGroup(TRect(1, 1, 11, 5));
    s.top->insert(g);
    g->getBuffer();
    ASSERT_NE(g->buffer, nullptr);
    QuietView* v = new QuietView(TRect(1, 0, 7, 2));
    g->insert(v);
    g->lockFlag = 1;
    writeCells(0, 0, 6, 2, span(), v);
    // The group's buffer is 10 wide, so row 0 of the view is cells 1 to 6 of that buffer.
    EXPECT_EQ(textOf(g->buffer, 1, 6), "ABCDEF");
    EXPECT_EQ(s.row(1), std::string(20, ' ')) << "nothing passed on while locked";
    // Once the lock is cleared, the same write reaches the screen.
    g->lockFlag = 0;
    writeCells(0, 0, 6, 2, span(), v);
    EXPECT_EQ(s.row(1), "  ABCDEF            ");
}

TEST_F(WriteCellsTest, OwnerWithoutBufferPassesTheRowsOn) {
    TGroup* g = new TGroup(TRect(1, 1, 11, 5));
    g->options &= ushort(~ofBuffered);
    s.top->insert(g);
    QuietView* v = new QuietView(TRect(1, 0, 7, 2));
    g->insert(v);
    writeCells(0, 0, 6, 2, span(), v);
    EXPECT_EQ(g->buffer, nullptr);
    EXPECT_EQ(s.row(2), "  GHIJKL            ");
}

TEST_F(WriteCellsTest, InvisibleOrOwnerlessViewsAndShortSpansWriteNothing) {
    QuietView* v = new QuietView(TRect(2, 1, 8, 3));
    s.top->insert(v);
    v->state &= ushort(~sfVisible);
    writeCells(0, 0, 6, 2, span(), v);
    QuietView loose(TRect(0, 0, 6, 2));
    writeCells(0, 0, 6, 2, span(), &loose);
    v->state |= sfVisible;
    // Five cells are fewer than the six of one row of the block.
    writeCells(0, 0, 6, 2, TCellSpan{block.data(), 5}, v);  // not even one row
    EXPECT_EQ(s.row(1), std::string(20, ' '));
    // None of the three calls reached the terminal.
    EXPECT_EQ(s.term->putCellsCalls, 0);
}

}  // namespace
