// The screen-write walker: clipping against owners and the views in front,
// shadows, group buffers and locked owners.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/support/screen.h"

namespace {

// Cell i holds the letter 'A' + i with attr in the high byte, so a cell's letter tells which
// source column it came from.
std::vector<TScreenCell> letters(int n, uchar attr = 0x1E) {
    std::vector<TScreenCell> v;
    for (int i = 0; i < n; ++i) v.push_back(TScreenCell(attr << 8 | ('A' + i)));
    return v;
}

struct SiblingCase {
    const char* name;
    TRect sibling;       // in front of the target, which covers the whole 20 x 6 screen
    bool shadow;
    bool visible;
    int row, x1, x2;     // the span written (target coordinates)
    const char* text;    // the screen row afterwards
    const char* marks;
};

// Sibling at (5,1)-(10,3); its shadow is 2 columns right from row 2 and 1 row
// below from column 7 to 11.
const SiblingCase siblingCases[] = {
    {"above", TRect(5, 1, 10, 3), true, true, 0, 0, 20, "ABCDEFGHIJKLMNOPQRST", "nnnnnnnnnnnnnnnnnnnn"},
    {"first row: right band not shaded yet", TRect(5, 1, 10, 3), true, true, 1, 0, 20,
     "ABCDE     KLMNOPQRST", "nnnnn.....nnnnnnnnnn"},
    {"second row: right band shaded", TRect(5, 1, 10, 3), true, true, 2, 0, 20, "ABCDE     KLMNOPQRST",
     "nnnnn.....ssnnnnnnnn"},
    {"row below: band starts two columns in", TRect(5, 1, 10, 3), true, true, 3, 0, 20,
     "ABCDEFGHIJKLMNOPQRST", "nnnnnnnsssssnnnnnnnn"},
    {"two rows below: no shadow", TRect(5, 1, 10, 3), true, true, 4, 0, 20, "ABCDEFGHIJKLMNOPQRST",
     "nnnnnnnnnnnnnnnnnnnn"},
    {"no shadow flag", TRect(5, 1, 10, 3), false, true, 2, 0, 20, "ABCDE     KLMNOPQRST",
     "nnnnn.....nnnnnnnnnn"},
    {"hidden sibling", TRect(5, 1, 10, 3), true, false, 2, 0, 20, "ABCDEFGHIJKLMNOPQRST",
     "nnnnnnnnnnnnnnnnnnnn"},
    {"span right of the sibling, partly shaded", TRect(5, 1, 10, 3), true, true, 2, 8, 15,
     "          KLMNO     ", "..........ssnnn....."},
    {"span fully covered", TRect(5, 1, 10, 3), true, true, 1, 6, 9, "                    ",
     "...................."},
    {"span inside the bottom shadow only", TRect(5, 1, 10, 3), true, true, 3, 8, 10,
     "        IJ          ", "........ss.........."},
    {"sibling at the left edge", TRect(0, 0, 3, 6), true, true, 2, 0, 20, "   DEFGHIJKLMNOPQRST",
     "...ssnnnnnnnnnnnnnnn"},
};

class SiblingClip : public testing::TestWithParam<SiblingCase> {};

// The pointer passed to writeViewRow is at column x1, so screen column c receives letter c. Cells
// covered by the sibling, or outside the span, keep the untouched blank, marked '.'.
TEST_P(SiblingClip, StoresWhatTheFrontViewLeaves) {
    const SiblingCase& c = GetParam();
    Screen s(20, 6);
    QuietView* target = new QuietView(TRect(0, 0, 20, 6));
    QuietView* front = new QuietView(c.sibling);
    s.top->insert(target);
    s.top->insert(front);
    // Worked case "span right of the sibling, partly shaded": on row 2, columns 8 and 9 lie under
    // the sibling at 5..9, columns 10 and 11 lie in its right shadow band, and columns 12 to 14
    // are written plain.
    if (c.shadow) front->state |= sfShadow;
    if (!c.visible) front->state &= ushort(~sfVisible);
    std::vector<TScreenCell> row = letters(20);
    writeViewRow(target, c.row, c.x1, c.x2, row.data() + c.x1, c.x1);
    EXPECT_EQ(s.row(c.row), c.text) << c.name;
    EXPECT_EQ(s.marks(c.row), c.marks) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Walker, SiblingClip, testing::ValuesIn(siblingCases));

TEST(Walker, ShadedCellsKeepTheirCharacterAndReachBufferAndTerminal) {
    Screen s(20, 6);
    QuietView* target = new QuietView(TRect(0, 0, 20, 6));
    QuietView* front = new QuietView(TRect(5, 1, 10, 3));
    s.top->insert(target);
    s.top->insert(front);
    front->state |= sfShadow;
    std::vector<TScreenCell> row = letters(20);
    writeViewRow(target, 2, 0, 20, row.data(), 0);
    // Shading changes only the attribute: screen buffer index 2*20+10 keeps 'K' under shadowAttr,
    // and the terminal shows the same cells after the flush.
    EXPECT_EQ(TScreen::screenBuffer[2 * 20 + 10], TScreenCell(shadowAttr << 8 | 'K'));
    TScreen::flush();
    EXPECT_EQ(s.term->cell(11, 2), TScreenCell(shadowAttr << 8 | 'L'));
    EXPECT_EQ(s.term->cell(12, 2), TScreenCell(0x1E << 8 | 'M'));
}

TEST(Walker, RowsAndColumnsOutsideTheViewAreDropped) {
    Screen s(20, 6);
    QuietView* v = new QuietView(TRect(2, 1, 8, 3));  // 6 x 2
    s.top->insert(v);
    std::vector<TScreenCell> row = letters(10);
    // Rows -1 and 2 lie outside the 2-row view and are dropped whole. A 10-cell row is cut to the
    // view's 6 columns.
    v->writeBuf(0, -1, 10, 1, row.data());  // above
    v->writeBuf(0, 2, 10, 1, row.data());   // below
    EXPECT_EQ(s.row(0), std::string(20, ' '));
    EXPECT_EQ(s.row(3), std::string(20, ' '));
    v->writeBuf(0, 0, 10, 1, row.data());  // cut at the view's width
    EXPECT_EQ(s.row(1), "  ABCDEF            ");
    // Starting at x=-2 drops A and B, so C lands on view column 0, screen column 2, and a width of
    // 5 leaves only C, D and E.
    v->writeBuf(-2, 1, 5, 1, row.data());  // starts left of the view: its third cell lands at column 0
    EXPECT_EQ(s.row(2), "  CDE               ");
}

TEST(Walker, InvisibleOrOwnerlessViewsWriteNothing) {
    Screen s(20, 6);
    QuietView* v = new QuietView(TRect(0, 0, 20, 6));
    s.top->insert(v);
    // A hidden view and a view with no owner must not reach the screen; the terminal's putCells
    // count stays 0.
    v->state &= ushort(~sfVisible);
    std::vector<TScreenCell> row = letters(20);
    v->writeBuf(0, 0, 20, 1, row.data());
    QuietView loose(TRect(0, 0, 20, 6));
    loose.writeBuf(0, 1, 20, 1, row.data());
    EXPECT_EQ(s.row(0), std::string(20, ' '));
    EXPECT_EQ(s.row(1), std::string(20, ' '));
    EXPECT_EQ(s.term->putCellsCalls, 0);
}

// A group in the middle of the chain: its buffer, its lock, its own shadows.
struct Nested : Screen {
    TGroup* mid;
    QuietView* inner;
    // mid sits at (2,1) and is 10x4; inner fills it. With buffered false, mid gets no buffer of
    // its own.
    Nested(bool buffered) : Screen(20, 6) {
        mid = new TGroup(TRect(2, 1, 12, 5));  // 10 x 4
        if (!buffered) mid->options &= ushort(~ofBuffered);
        s_insert();
    }
    // mid is inserted before getBuffer is called, and inner is inserted after that.
    void s_insert() {
        top->insert(mid);
        mid->getBuffer();
        inner = new QuietView(TRect(0, 0, 10, 4));
        mid->insert(inner);
    }
};

TEST(Walker, GroupBufferAndScreenBothGetTheRow) {
    Nested n(true);
    ASSERT_NE(n.mid->buffer, nullptr);
    std::vector<TScreenCell> row = letters(10);
    n.inner->writeBuf(0, 1, 10, 1, row.data());
    // In mid's 10-wide buffer, index 10+3 is row 1, column 3, which holds 'D'. The same row
    // reaches screen row 1+1 = 2, shifted right by mid's column 2.
    EXPECT_EQ(n.mid->buffer[10 + 3], TScreenCell(0x1E << 8 | 'D'));
    EXPECT_EQ(n.row(2), "  ABCDEFGHIJ        ");
}

TEST(Walker, OwnerWithoutBufferPassesTheRowOn) {
    Nested n(false);
    EXPECT_EQ(n.mid->buffer, nullptr);
    std::vector<TScreenCell> row = letters(10);
    n.inner->writeBuf(0, 0, 10, 1, row.data());
    EXPECT_EQ(n.row(1), "  ABCDEFGHIJ        ");
}

TEST(Walker, LockedOwnerKeepsTheRowInItsBuffer) {
    Nested n(true);
    // While mid is locked, the row goes only into its buffer and screen row 1 stays blank. unlock
    // sends the buffered cells to the screen.
    n.mid->lock();
    ASSERT_EQ(n.mid->lockFlag, 1);
    std::vector<TScreenCell> row = letters(10);
    n.inner->writeBuf(0, 0, 10, 1, row.data());
    EXPECT_EQ(n.mid->buffer[0], TScreenCell(0x1E << 8 | 'A'));
    EXPECT_EQ(n.row(1), std::string(20, ' '));
    n.mid->unlock();  // the group writes itself out
    EXPECT_EQ(n.row(1), "  ABCDEFGHIJ        ");
}

TEST(Walker, ShadeFromALowerLevelStaysShadedAbove) {
    Nested n(true);
    // front covers mid columns 0 to 2 (screen 2 to 4). Its right shadow band covers mid columns 3
    // and 4 on its second row. Those cells, D and E, arrive at the screen already shaded and stay
    // shaded there.
    QuietView* front = new QuietView(TRect(0, 0, 3, 2));
    n.mid->insert(front);
    front->state |= sfShadow;
    std::vector<TScreenCell> row = letters(10);
    n.inner->writeBuf(0, 1, 10, 1, row.data());
    EXPECT_EQ(n.row(2), "     DEFGHIJ        ");
    EXPECT_EQ(n.marks(2), ".....ssnnnnn........");
}

TEST(Walker, OwnersClipRectangleCutsTheSpan) {
    Screen s(20, 6);
    QuietView* v = new QuietView(TRect(0, 0, 20, 6));
    s.top->insert(v);
    // Only group columns 4 to 8 are inside the clip rectangle. The second clip excludes row 0, so
    // rewriting that row leaves the screen as it was.
    s.top->clip = TRect(4, 0, 9, 6);
    std::vector<TScreenCell> row = letters(20);
    v->writeBuf(0, 0, 20, 1, row.data());
    EXPECT_EQ(s.row(0), "    EFGHI           ");
    s.top->clip = TRect(0, 1, 20, 6);
    v->writeBuf(0, 0, 20, 1, row.data());
    EXPECT_EQ(s.row(0), "    EFGHI           ");
}

// Random scenes against the plain rule, cell by cell: a cell of the written
// span shows on the screen when it lies inside the view, the owner's clip
// rectangle and the screen and no visible view in front covers it; it is
// shaded when a front view's shadow lies over it (the band right of a view
// from its second row down, the band below it from two columns in).
TEST(Walker, RandomScenesFollowTheCellRule) {
    // A fixed seed makes every failing scene number repeatable.
    std::mt19937 rng(2024);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int W = 24, H = 8;
    int written = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        Screen s(W, H);
        // Group, target and front views may reach past the screen or the group, so the clipping at
        // each edge gets exercised.
        TGroup* g = new TGroup(TRect(rnd(-2, 3), rnd(-1, 2), rnd(14, W + 2), rnd(5, H + 1)));
        g->options = 0;
        s.top->insert(g);
        if (rnd(0, 1)) {  // half of the scenes with a group buffer on the way
            g->options |= ofBuffered;
            g->getBuffer();
        }
        QuietView* target = new QuietView(TRect(rnd(-3, 4), rnd(-2, 2), rnd(6, W + 3), rnd(3, H + 2)));
        g->insert(target);
        std::vector<TView*> fronts;
        for (int i = rnd(0, 4); i > 0; --i) {
            int x = rnd(-4, W), y = rnd(-3, H);
            QuietView* f = new QuietView(TRect(x, y, x + rnd(0, 9), y + rnd(0, 5)));
            if (rnd(0, 1)) f->state |= sfShadow;
            if (rnd(0, 5) == 0) f->state &= ushort(~sfVisible);
            g->insert(f);
            fronts.push_back(f);
        }
        g->clip = TRect(rnd(0, 3), rnd(0, 2), rnd(8, g->size.x), rnd(3, g->size.y));
        // The clip rectangle is kept inside the group's extent, as the group's own clip would be.
        g->clip.intersect(g->getExtent());
        // The row may be -1 or one past the target's last row, and the span may start left of it
        // or run past it; such cells must be dropped.
        const int row = rnd(-1, target->size.y);
        const int x1 = rnd(-3, target->size.x), x2 = rnd(x1, target->size.x + 3);
        // Column c reads src[c - x1 + 3]; the offset of 3 keeps index 0 in range when x1 is -3.
        std::vector<TScreenCell> src = letters(W + 10);

        // The expected screen starts as the current one, so only cells the rule allows may change.
        std::vector<TScreenCell> expect(TScreen::screenBuffer, TScreen::screenBuffer + W * H);
        for (int c = std::max(0, x1); row >= 0 && row < target->size.y && c < std::min(x2, target->size.x); ++c) {
            const int gx = c + target->origin.x, gy = row + target->origin.y;
            const int sx = gx + g->origin.x, sy = gy + g->origin.y;
            // The clip rectangle is in group coordinates, while the screen bounds are checked on
            // screen coordinates.
            if (!g->clip.contains(TPoint{gx, gy}) || sx < 0 || sx >= W || sy < 0 || sy >= H) continue;
            bool covered = false, shaded = false;
            for (TView* f : fronts) {
                if (!(f->state & sfVisible)) continue;
                const int L = f->origin.x, R = L + f->size.x, T = f->origin.y, B = T + f->size.y;
                covered = covered || (gy >= T && gy < B && gx >= L && gx < R);
                // The right band lies in columns R to R+shadowSize.x-1, from row T+shadowSize.y
                // down to B-1. The bottom band lies in rows B to B+shadowSize.y-1, shifted
                // shadowSize.x columns right. A shaded cell keeps its character and takes
                // shadowAttr.
                if (f->state & sfShadow)
                    shaded = shaded || (gx >= R && gx < R + shadowSize.x && gy >= T + shadowSize.y && gy < B) ||
                             (gy >= B && gy < B + shadowSize.y && gx >= L + shadowSize.x && gx < R + shadowSize.x);
            }
            if (covered) continue;
            TScreenCell v = src[size_t(c - x1 + 3)];
            expect[size_t(sy) * W + size_t(sx)] = shaded ? TScreenCell(shadowAttr << 8 | (v & 0xFF)) : v;
        }
        std::vector<TScreenCell> before(TScreen::screenBuffer, TScreen::screenBuffer + W * H);
        writeViewRow(target, row, x1, x2, src.data() + 3, x1);
        std::vector<TScreenCell> got(TScreen::screenBuffer, TScreen::screenBuffer + W * H);
        // Counts the scenes in which the write changed any cell.
        written += got != before;
        ASSERT_EQ(got, expect) << "scene " << trial << ": row " << row << ", columns " << x1 << ".." << x2;
        // The terminal shows the same cells as the screen buffer.
        TScreen::flush();
        // After the flush, every terminal cell must equal the screen buffer, written or not.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(s.term->cell(x, y), got[size_t(y) * W + size_t(x)]) << "scene " << trial;
    }
    // Requires more than 300 of the 2000 scenes to change the screen, so the rule is not checked
    // only on empty writes.
    EXPECT_GT(written, 300);  // the scenes are not all trivial
}

}  // namespace
