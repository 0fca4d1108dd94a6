// Views and groups: palettes through owners, z-order, the three event phases,
// focus moves, data transfer, resizing, exposure and the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen.h"

namespace {

// A view with a palette of its own.
class PalView : public QuietView {
public:
    // getPalette is const, yet callers may change entries through the returned reference, hence
    // the const_cast on the member.
    PalView(const TRect& r, const char* pal, int n) : QuietView(r), palette(pal, ushort(n)) {}
    TPalette& getPalette() const override { return const_cast<TPalette&>(palette); }
    TPalette palette;
};

class PalGroup : public TGroup {
public:
    PalGroup(const TRect& r, const char* pal, int n) : TGroup(r), palette(pal, ushort(n)) {}
    TPalette& getPalette() const override { return const_cast<TPalette&>(palette); }
    TPalette palette;
};

struct ColorCase {
    const char* name;
    const char* viewPal;
    int viewLen;
    ushort request;
    ushort expected;
};

// Chain: view -> group (palette 0x03 0x01 0x05 0x00) -> top (palette 0x1E 0x70 0x4F 0x2A 0x5B).
const ColorCase colorCases[] = {
    {"own entry maps through owners", "\x02", 1, 1, 0x1E},
    {"empty palette passes through", "", 0, 2, 0x1E},
    {"index beyond the palette", "\x02", 1, 2, 0xCF},
    {"index beyond an owner's palette", "", 0, 5, 0xCF},
    {"zero entry on the way", "\x04", 1, 1, 0xCF},
    {"zero index", "\x01", 1, 0, 0xCF},
    {"pair: both bytes mapped", "\x01\x03", 2, 0x0201, 0x5B4F},
    {"pair with a zero high byte stays zero", "\x01\x03", 2, 0x0002, 0x005B},
};

// Example of a pair request, 0x0201: the low byte 1 maps through view entry 1 (0x01), group entry
// 1 (0x03) and top entry 3 (0x4F). The high byte 2 maps through 0x03, then 0x05, then 0x5B, giving
// 0x5B4F. An index past a palette, or a zero index or entry on the way, yields 0xCF.
class ColorMapping : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorMapping, MapsThroughOwners) {
    const ColorCase& c = GetParam();
    // The outer screen group is built without a palette, so the chain of mappings ends at the top
    // PalGroup.
    Screen s(20, 6, Screen::noPalette);
    PalGroup* top = new PalGroup(TRect(0, 0, 20, 6), "\x1E\x70\x4F\x2A\x5B", 5);
    s.top->insert(top);
    PalGroup* g = new PalGroup(TRect(0, 0, 10, 4), "\x03\x01\x05\x00", 4);
    top->insert(g);
    PalView* v = new PalView(TRect(0, 0, 5, 1), c.viewPal, c.viewLen);
    g->insert(v);
    EXPECT_EQ(v->getColor(c.request), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Palettes, ColorMapping, testing::ValuesIn(colorCases));

// Colours passed to writeStr and writeChar are indexes into the view's palette chain, not
// attributes. Index 2 maps through the group to 0x70, and index 1 maps to 0x1E.
TEST(Views, WriteCharAndWriteStrTakePaletteIndexes) {
    Screen s(20, 3, Screen::noPalette);
    PalGroup* g = new PalGroup(TRect(0, 0, 20, 3), "\x1E\x70", 2);
    // With the group's buffer turned off, writes go straight to the screen, so row 1 can be read
    // back at once.
    g->options &= ushort(~ofBuffered);
    s.top->insert(g);
    QuietView* v = new QuietView(TRect(2, 1, 12, 2));
    g->insert(v);
    v->writeStr(0, 0, "abc", 2);
    // Writes '-' twice with colour index 1, starting at view column 3, which is screen column 5.
    v->writeChar(3, 0, '-', 1, 2);
    EXPECT_EQ(s.row(1), "  abc--             ");
    EXPECT_EQ(s.term->attr(2, 1), 0x70);
    EXPECT_EQ(s.term->attr(5, 1), 0x1E);
}

// Records which views saw which events, in order.
std::vector<std::string> seen;

// Logs its name for each event still alive after the base handler, and with eats set it clears the
// event so no later view sees it. Adding evBroadcast to the mask lets broadcasts reach it.
class Recorder : public QuietView {
public:
    Recorder(const TRect& r, const char* n, ushort opts, bool eat = false)
        : QuietView(r), name(n), eats(eat) {
        options |= opts;
        eventMask |= evBroadcast;
    }
    void handleEvent(TEvent& e) override {
        QuietView::handleEvent(e);
        // An event the base handler already cleared is not logged.
        if (e.what == evNothing) return;
        seen.push_back(name);
        if (eats) clearEvent(e);
    }
    std::string name;
    bool eats;
};

// Insert puts each view in front, so both (inserted last) comes before pre in every front-to-back
// walk.
TEST(Views, FocusedEventsRunPreFocusedPost) {
    Screen s(20, 6);
    TGroup* g = new TGroup(TRect(0, 0, 20, 6));
    s.top->insert(g);
    Recorder* a = new Recorder(TRect(0, 0, 5, 1), "a", ofSelectable);
    Recorder* pre = new Recorder(TRect(0, 1, 5, 2), "pre", ofPreProcess);
    Recorder* b = new Recorder(TRect(0, 2, 5, 3), "b", ofSelectable);
    Recorder* post = new Recorder(TRect(0, 3, 5, 4), "post", ofPostProcess);
    Recorder* both = new Recorder(TRect(0, 4, 5, 5), "both", ofPreProcess | ofPostProcess);
    g->insert(a);
    g->insert(pre);
    g->insert(b);
    g->insert(post);
    g->insert(both);
    a->select();
    ASSERT_EQ(g->current, a);

    seen.clear();
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = 'x';
    g->handleEvent(e);
    // A focused event visits pre-process views front to back, then the current view a, then
    // post-process views. A view flagged for both phases sees the event twice.
    EXPECT_EQ(seen, (std::vector<std::string>{"both", "pre", "a", "both", "post"}));

    seen.clear();
    e.what = evBroadcast;
    e.message.command = 1000;
    g->handleEvent(e);
    // A broadcast goes to every view, from the front view to the back one, whatever its flags.
    EXPECT_EQ(seen, (std::vector<std::string>{"both", "post", "b", "pre", "a"}));  // front to back

    pre->eats = true;  // a pre-process view that handles the event stops it
    seen.clear();
    e.what = evCommand;
    e.message.command = 1000;
    g->handleEvent(e);
    // pre clears the command during the pre-process phase, so a and the post-process views never
    // see it, and the caller gets the event back cleared.
    EXPECT_EQ(seen, (std::vector<std::string>{"both", "pre"}));
    EXPECT_EQ(e.what, evNothing);

    pre->eats = false;
    // b is not the current view, so marking it disabled leaves the order the same as before.
    b->state |= sfDisabled;  // disabled views get no focused events
    seen.clear();
    e.what = evKeyDown;
    g->handleEvent(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"both", "pre", "a", "both", "post"}));
}

TEST(Views, PhaseIsVisibleToTheHandlers) {
    Screen s(20, 6);
    struct PhaseView : QuietView {
        PhaseView(const TRect& r) : QuietView(r) { options |= ofPreProcess | ofPostProcess | ofSelectable; }
        // Records the owner's phase field at each call, showing that the group sets the phase
        // before each visit.
        void handleEvent(TEvent&) override { phases.push_back(owner->phase); }
        std::vector<int> phases;
    };
    PhaseView* v = new PhaseView(TRect(0, 0, 1, 1));
    s.top->insert(v);
    v->select();
    TEvent e = commandEvent(1000);
    s.top->handleEvent(e);
    EXPECT_EQ(v->phases, (std::vector<int>{TView::phPreProcess, TView::phFocused, TView::phPostProcess}));
}

TEST(Views, InsertOrderZOrderAndSelectNext) {
    Screen s(20, 6);
    TGroup* g = new TGroup(TRect(0, 0, 20, 6));
    s.top->insert(g);
    g->select();
    Recorder* a = new Recorder(TRect(0, 0, 5, 1), "a", ofSelectable);
    Recorder* b = new Recorder(TRect(0, 1, 5, 2), "b", ofSelectable);
    Recorder* c = new Recorder(TRect(0, 2, 5, 3), "c", ofSelectable);
    g->insert(a);
    g->insert(b);
    g->insert(c);
    // first() is the front view and last is the back one. nextView walks from front to back and
    // returns null after last; indexOf counts from the front, so a, inserted first, is 3.
    EXPECT_EQ(g->first(), c);  // each insert goes in front
    EXPECT_EQ(g->last, a);
    EXPECT_EQ(c->nextView(), b);
    EXPECT_EQ(a->nextView(), nullptr);
    EXPECT_EQ(a->prevView(), b);
    EXPECT_EQ(g->indexOf(a), 3);

    // selectNext follows insertion order, back to front, and wraps around; True walks the other
    // way.
    g->selectNext(False);  // as a dialog does after building: the first inserted view
    EXPECT_EQ(g->current, a);
    EXPECT_TRUE(a->getState(sfSelected | sfFocused));
    g->selectNext(False);  // Tab: insertion order
    EXPECT_EQ(g->current, b);
    EXPECT_FALSE(a->getState(sfFocused));
    g->selectNext(False);
    EXPECT_EQ(g->current, c);
    g->selectNext(False);  // wraps
    EXPECT_EQ(g->current, a);
    g->selectNext(True);  // Shift-Tab
    EXPECT_EQ(g->current, c);

    // From c, a backward step would reach b, but disabled views are skipped, so a is chosen.
    b->state |= sfDisabled;  // skipped
    g->selectNext(True);
    EXPECT_EQ(g->current, a);

    a->makeFirst();
    EXPECT_EQ(g->first(), a);
    // remove clears owner and moves current away from a. The group no longer owns a, so the test
    // deletes it.
    g->remove(a);
    EXPECT_EQ(a->owner, nullptr);
    EXPECT_NE(g->current, a);
    delete a;
}

// Moving the focus from a to b broadcasts cmReleasedFocus first, then cmReceivedFocus, and both
// broadcasts reach the spy through the shared owner.
TEST(Views, FocusBroadcastsReachTheOwner) {
    Screen s(20, 6);
    Recorder* watcher = new Recorder(TRect(0, 5, 1, 6), "w", 0);
    s.top->insert(watcher);
    struct Sel : QuietView {
        Sel(const TRect& r) : QuietView(r) { options |= ofSelectable; }
    };
    Sel* a = new Sel(TRect(0, 0, 1, 1));
    Sel* b = new Sel(TRect(1, 0, 2, 1));
    s.top->insert(a);
    s.top->insert(b);
    a->select();
    struct Spy : QuietView {
        Spy() : QuietView(TRect(0, 0, 1, 1)) { eventMask = evBroadcast; }
        void handleEvent(TEvent& e) override {
            // Records whether the broadcast's infoPtr is the spy itself; "+0" shows it points at
            // another view.
            if (e.message.command == cmReceivedFocus) got.push_back("+" + std::to_string(e.message.infoPtr == this));
            if (e.message.command == cmReleasedFocus) got.push_back("-");
        }
        std::vector<std::string> got;
    };
    Spy* spy = new Spy;
    s.top->insert(spy);
    b->focus();
    EXPECT_EQ(s.top->current, b);
    EXPECT_EQ(spy->got, (std::vector<std::string>{"-", "+0"}));
}

// A view holding a 16-bit value.
class DataView : public QuietView {
public:
    // Carries a 2-byte record, copied byte for byte in both directions.
    DataView(const TRect& r, ushort v) : QuietView(r), value(v) {}
    ushort dataSize() override { return sizeof(ushort); }
    void getData(void* rec) override { memcpy(rec, &value, sizeof value); }
    void setData(void* rec) override { memcpy(&value, rec, sizeof value); }
    ushort value;
};

// The group's data size is the sum of its views' sizes, 2 + 0 + 2 = 4. The record is laid out in
// insertion order, a then b, and views without data add nothing.
TEST(Views, GroupDataGoesInInsertionOrder) {
    Screen s(20, 6);
    TGroup* g = new TGroup(TRect(0, 0, 20, 6));
    s.top->insert(g);
    DataView* a = new DataView(TRect(0, 0, 1, 1), 1);
    DataView* b = new DataView(TRect(0, 1, 1, 2), 2);
    g->insert(a);
    g->insert(new QuietView(TRect(0, 2, 1, 3)));  // no data
    g->insert(b);
    EXPECT_EQ(g->dataSize(), 4);
    ushort rec[2] = {0, 0};
    g->getData(rec);
    EXPECT_EQ(rec[0], 1);
    EXPECT_EQ(rec[1], 2);
    ushort in[2] = {7, 9};
    g->setData(in);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(b->value, 9);
}

// The group grows from 20x10 to 30x12, a change of (10,2). A view without grow flags keeps its
// bounds, and the hi flags move only the bottom right corner, (5,3) to (15,5). gfGrowAll moves
// both corners by the change. The relative flag scales instead: column 10 of 20 becomes 15 of 30,
// and row 10 of 10 becomes 12 of 12.
TEST(Views, ChangeBoundsFollowsGrowModes) {
    Screen s(40, 20);
    TGroup* g = new TGroup(TRect(0, 0, 20, 10));
    s.top->insert(g);
    QuietView* fixed = new QuietView(TRect(1, 1, 5, 3));
    QuietView* hi = new QuietView(TRect(1, 1, 5, 3));
    hi->growMode = gfGrowHiX | gfGrowHiY;
    QuietView* all = new QuietView(TRect(1, 1, 5, 3));
    all->growMode = gfGrowAll;
    QuietView* rel = new QuietView(TRect(10, 0, 20, 10));
    rel->growMode = gfGrowAll | gfGrowRel;
    g->insert(fixed);
    g->insert(hi);
    g->insert(all);
    g->insert(rel);
    g->changeBounds(TRect(0, 0, 30, 12));
    EXPECT_EQ(g->size.x, 30);
    EXPECT_EQ(fixed->getBounds(), TRect(1, 1, 5, 3));
    EXPECT_EQ(hi->getBounds(), TRect(1, 1, 15, 5));
    EXPECT_EQ(all->getBounds(), TRect(11, 3, 15, 5));
    EXPECT_EQ(rel->getBounds(), TRect(15, 0, 30, 12));
    EXPECT_EQ(g->clip, TRect(0, 0, 30, 12));
}

TEST(Views, MakeGlobalAndLocal) {
    Screen s(40, 20);
    TGroup* g = new TGroup(TRect(3, 2, 20, 10));
    s.top->insert(g);
    QuietView* v = new QuietView(TRect(4, 1, 8, 3));
    g->insert(v);
    // Local (1,1) plus the view's origin (4,1) plus the group's (3,2) gives global (8,4). Global
    // (11,3) is local column 4, one past the view's width of 4.
    EXPECT_EQ(v->makeGlobal(TPoint{1, 1}), (TPoint{8, 4}));
    EXPECT_EQ(v->makeLocal(TPoint{8, 4}), (TPoint{1, 1}));
    EXPECT_TRUE(v->mouseInView(TPoint{7, 3}));
    EXPECT_FALSE(v->mouseInView(TPoint{11, 3}));
}

// front has a shadow, so on row 1 (its first row) nothing is shaded. Row 2 shades columns 6 and 7,
// and row 3 shades columns 4 to 7, the band below starting two columns in.
TEST(Views, ShowAndHideRedrawWhatLiesUnder) {
    Screen s(12, 4);
    FillView* back = new FillView(TRect(0, 0, 12, 4), '.');
    s.top->insert(back);
    FillView* front = new FillView(TRect(2, 1, 6, 3), '#');
    front->state |= sfShadow;
    s.top->insert(front);
    EXPECT_EQ(s.row(1), "..####......");
    EXPECT_EQ(s.marks(1), "nnnnnnnnnnnn");
    EXPECT_EQ(s.marks(2), "nnnnnnssnnnn");
    EXPECT_EQ(s.marks(3), "nnnnssssnnnn");
    // Hiding and moving must redraw what lay under the old place, shadow included.
    front->hide();
    EXPECT_EQ(s.row(1), "............");
    EXPECT_EQ(s.marks(3), "nnnnnnnnnnnn");
    front->show();
    EXPECT_EQ(s.row(2), "..####......");
    front->moveTo(6, 0);
    EXPECT_EQ(s.row(1), "......####..");
    // At (6,0) the view covers columns 6 to 9 of rows 0 and 1. Its right shadow band is columns 10
    // and 11 from row 1, and its bottom band is now row 2, so row 3 is clear again.
    EXPECT_EQ(s.marks(1), "nnnnnnnnnnss");
    EXPECT_EQ(s.marks(3), "nnnnnnnnnnnn");
}

TEST(Views, ViewsOfABufferedOrLockedGroupCountAsExposed) {
    Screen s(20, 6);
    QuietView* under = new QuietView(TRect(0, 0, 5, 2));
    s.top->insert(under);
    QuietView* over = new QuietView(TRect(0, 0, 5, 2));
    s.top->insert(over);
    under->state |= sfExposed;
    over->state |= sfExposed;
    // Without a buffer or lock on the top group, a view hidden behind another is not exposed.
    // Either a lock or a buffer makes it count as exposed, and without sfExposed it never is.
    s.top->buffer = nullptr;  // a plain group: the covered view is not exposed
    EXPECT_FALSE(under->exposed());
    EXPECT_TRUE(over->exposed());
    s.top->lockFlag = 1;
    EXPECT_TRUE(under->exposed());
    s.top->lockFlag = 0;
    s.top->buffer = TScreen::screenBuffer;
    EXPECT_TRUE(under->exposed());
    under->state &= ushort(~sfExposed);
    EXPECT_FALSE(under->exposed());
}

// The cursor cell is the view's (4,0) plus the view's origin (3,1) plus the group's (2,1), giving
// screen (9,2).
TEST(Views, CursorOfTheFocusedViewReachesTheTerminal) {
    Screen s(20, 6);
    TGroup* g = new TGroup(TRect(2, 1, 18, 5));
    s.top->insert(g);
    g->select();
    QuietView* v = new QuietView(TRect(3, 1, 10, 2));
    v->options |= ofSelectable;
    g->insert(v);
    v->select();
    v->showCursor();
    v->setCursor(4, 0);
    TScreen::flush();
    EXPECT_TRUE(s.term->cursorVisible());
    EXPECT_EQ(s.term->cursorPos(), (TPoint{9, 2}));
    // The cover spans group columns 6 to 8, which includes the cursor's group column 7, so
    // resetCursor must hide the cursor.
    QuietView* cover = new QuietView(TRect(6, 1, 9, 2));  // over the cursor cell
    g->insert(cover);
    v->resetCursor();
    TScreen::flush();
    EXPECT_FALSE(s.term->cursorVisible());
    g->remove(cover);
    delete cover;
    v->hideCursor();
    TScreen::flush();
    EXPECT_FALSE(s.term->cursorVisible());
}

TEST(Views, OnlyTheViewThatHoldsTheFocusPlacesTheCursor) {
    Screen s(20, 6);
    TGroup* g = new TGroup(TRect(2, 1, 18, 5));
    s.top->insert(g);
    QuietView* v = new QuietView(TRect(3, 1, 10, 2));
    v->options |= ofSelectable;
    g->insert(v);
    v->select();
    v->showCursor();
    v->setCursor(4, 0);
    // A view given the focus state by hand (as a default button is) and a
    // group's current view that keeps it once its group lost the focus do
    // not hold the focus: drawing them leaves the cursor alone.
    QuietView* marked = new QuietView(TRect(0, 3, 5, 4));
    // Sets sfFocused on a view that never took the focus through its group; drawing it must leave
    // the terminal's cursor where v put it.
    marked->setState(sfFocused, True);
    s.top->insert(marked);
    TScreen::flush();
    ASSERT_TRUE(s.term->cursorVisible());
    marked->drawView();
    TScreen::flush();
    EXPECT_TRUE(s.term->cursorVisible());
    EXPECT_EQ(s.term->cursorPos(), (TPoint{9, 2}));
    // Once the group loses sfFocused, v keeps its own state but no longer holds the focus, so its
    // cursor is hidden. Even a later draw of v leaves the cursor at (1,1), where it was placed by
    // hand.
    g->state &= ushort(~sfFocused);
    v->resetCursor();
    TScreen::flush();
    EXPECT_FALSE(s.term->cursorVisible());
    s.term->setCursor(1, 1, true);
    v->drawView();
    TScreen::flush();
    EXPECT_EQ(s.term->cursorPos(), (TPoint{1, 1}));
}

// The command set belongs to TView as a whole, so it is saved first and restored at the end.
// Commands above 255 cannot be disabled, and disabling one sets commandSetChanged.
TEST(Views, CommandSets) {
    TCommandSet saved;
    TView::getCommands(saved);
    EXPECT_TRUE(TView::commandEnabled(cmQuit));
    EXPECT_TRUE(TView::commandEnabled(0x8011));  // above 255: always
    TView::commandSetChanged = False;
    TView::disableCommand(cmQuit);
    EXPECT_FALSE(TView::commandEnabled(cmQuit));
    EXPECT_TRUE(TView::commandSetChanged);
    TView::enableCommand(cmQuit);
    EXPECT_TRUE(TView::commandEnabled(cmQuit));
    TView::setCommands(saved);
}

TEST(Views, MessageReturnsTheHandlersInfo) {
    struct Answer : QuietView {
        Answer() : QuietView(TRect(0, 0, 1, 1)) { eventMask |= evBroadcast; }
        void handleEvent(TEvent& e) override {
            // Clearing sets the event's infoPtr to this view, which is what message returns. An
            // unhandled command or a null receiver gives nullptr.
            if (e.what == evBroadcast && e.message.command == 1234) clearEvent(e);
        }
    } a;
    EXPECT_EQ(message(&a, evBroadcast, 1234, nullptr), &a);
    EXPECT_EQ(message(&a, evBroadcast, 1235, nullptr), nullptr);
    EXPECT_EQ(message(nullptr, evBroadcast, 1234, nullptr), nullptr);
}

}  // namespace
