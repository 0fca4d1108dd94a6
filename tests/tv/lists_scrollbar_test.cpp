// Scroll bars: clamping, the broadcasts, page and arrow steps, drawing; and
// the line:column indicator.
#include "lists_fixture.h"

#include "tv/indicator.h"

TEST_F(ListScreen, ScrollBarClampsAndBroadcastsOnlyValueChanges) {
    TScrollBar* bar = new TScrollBar(TRect(50, 2, 51, 8));
    dialog->insert(bar);
    show(nullptr);
    struct Step { int value, min, max, pg, ar; int wantValue, wantMax; int broadcasts; };
    // Each step calls setParams. The value is clamped to min..max, a maximum below the minimum is
    // raised to it, and cmScrollBarChanged goes out only when the value itself changes.
    const Step steps[] = {
        {5, 0, 10, 4, 1, 5, 10, 1},
        {5, 0, 10, 4, 1, 5, 10, 0},     // nothing changed
        {5, 0, 20, 4, 1, 5, 20, 0},     // only the range changed
        {50, 0, 10, 4, 1, 10, 10, 1},   // above the range: the maximum
        {-3, 0, 10, 4, 1, 0, 10, 1},    // below: the minimum
        {7, 12, 3, 4, 1, 12, 12, 1},    // maximum below minimum: raised to it
        {0, 0, -1, 4, 1, 0, 0, 1},      // an empty list's bar: 0..0
    };
    for (const Step& s : steps) {
        dialog->broadcasts.clear();
        bar->setParams(s.value, s.min, s.max, s.pg, s.ar);
        EXPECT_EQ(bar->value, s.wantValue);
        EXPECT_EQ(bar->maxVal, s.wantMax);
        EXPECT_EQ(bar->pgStep, s.pg);
        EXPECT_EQ(dialog->count(cmScrollBarChanged, bar), s.broadcasts) << s.value << " " << s.max;
    }
    // setValue clamps to the current range, and shrinking the range pulls a larger value down to
    // the new maximum.
    bar->setRange(0, 100);
    bar->setStep(10, 2);
    bar->setValue(1000);
    EXPECT_EQ(bar->value, 100);
    bar->setRange(0, 40);
    EXPECT_EQ(bar->value, 40);
}

TEST_F(ListScreen, ScrollBarKeysStepAndStayInRange) {
    TScrollBar* v = new TScrollBar(TRect(50, 2, 51, 8));
    TScrollBar* h = new TScrollBar(TRect(2, 15, 30, 16));
    dialog->insert(v);
    dialog->insert(h);
    show(nullptr);
    // The vertical bar steps 6 per page and 1 per arrow; the horizontal bar steps 5 and 2.
    v->setParams(0, 0, 20, 6, 1);
    h->setParams(0, 0, 20, 5, 2);
    struct Step { TScrollBar* bar; ushort key; int value; };
    const Step steps[] = {
        {v, kbDown, 1}, {v, kbPgDn, 7}, {v, kbPgDn, 13}, {v, kbPgDn, 19}, {v, kbPgDn, 20}, {v, kbUp, 19},
        {v, kbCtrlPgUp, 0}, {v, kbPgUp, 0}, {v, kbCtrlPgDn, 20},
        {h, kbRight, 2}, {h, kbCtrlRight, 7}, {h, kbLeft, 5}, {h, kbEnd, 20}, {h, kbRight, 20},
        {h, kbHome, 0}, {h, kbCtrlLeft, 0},
    };
    for (const Step& s : steps) {
        TEvent e = key(s.key);
        s.bar->handleEvent(e);
        EXPECT_EQ(s.bar->value, s.value) << std::hex << s.key;
        // A key the bar handles is cleared, so the owner does not process it again.
        EXPECT_EQ(e.what, evNothing);
    }
    TEvent other = key(kbUp);  // not a horizontal bar's key
    h->handleEvent(other);
    EXPECT_EQ(other.what, evKeyDown);
}

TEST_F(ListScreen, ScrollBarPressBroadcastsClickAndSteps) {
    TScrollBar* v = new TScrollBar(TRect(50, 2, 51, 8));  // 6 rows: arrows at 0 and 5
    dialog->insert(v);
    show(nullptr);
    // Starting at 10, an arrow press moves by 1 and a track press by the page step of 4.
    v->setParams(10, 0, 20, 4, 1);
    auto pressAt = [&](int y) {
        TEvent e;
        std::memset(&e, 0, sizeof e);
        e.what = evMouseDown;
        e.mouse.buttons = mbLeftButton;
        e.mouse.where = v->makeGlobal(TPoint{0, y});
        v->handleEvent(e);
    };
    dialog->broadcasts.clear();
    pressAt(0);  // up arrow
    EXPECT_EQ(v->value, 9);
    pressAt(5);  // down arrow
    EXPECT_EQ(v->value, 10);
    pressAt(4);  // the track below the thumb: a page
    EXPECT_EQ(v->value, 14);
    pressAt(1);  // above the thumb
    EXPECT_EQ(v->value, 10);
    // Each of the four presses sends one click broadcast and one change broadcast.
    EXPECT_EQ(dialog->count(cmScrollBarClicked, v), 4);
    EXPECT_EQ(dialog->count(cmScrollBarChanged, v), 4);
}

TEST_F(ListScreen, ScrollBarDrawing) {
    TScrollBar* v = new TScrollBar(TRect(50, 2, 51, 8));
    TScrollBar* h = new TScrollBar(TRect(2, 15, 12, 16));
    dialog->insert(v);
    dialog->insert(h);
    show(nullptr);
    auto column = [&](TScrollBar* b) {
        std::string s;
        for (int y = 0; y < b->size.y; ++y)
            s += row(b, y, 1);
        return s;
    };
    EXPECT_EQ(column(v), "\x1E\x92\x92\x92\x92\x1F");  // nothing to scroll
    v->setParams(0, 0, 30, 5, 1);
    // The track is rows 1 to 4; the thumb sits on the first track cell at value 0, on the third at
    // 15 of 30, and on the last at 30.
    EXPECT_EQ(column(v), "\x1E\x94\x91\x91\x91\x1F");
    v->setValue(15);
    EXPECT_EQ(column(v), "\x1E\x91\x91\x94\x91\x1F");
    v->setValue(30);
    EXPECT_EQ(column(v), "\x1E\x91\x91\x91\x94\x1F");
    // The arrows use palette entry 2, the track entry 1 and the thumb entry 3.
    EXPECT_EQ(attrAt(v, 0, 0), v->getColor(2) & 0xFF);
    EXPECT_EQ(attrAt(v, 0, 1), v->getColor(1) & 0xFF);
    EXPECT_EQ(attrAt(v, 0, 4), v->getColor(3) & 0xFF);
    // Ten cells leave eight for the track; value 3, half of 0..6, puts the thumb on the fifth of
    // them.
    h->setParams(3, 0, 6, 2, 1);
    EXPECT_EQ(row(h, 0, 10), "\x11\x91\x91\x91\x91\x94\x91\x91\x91\x10");
}

TEST_F(ListScreen, IndicatorShowsLineAndColumn) {
    TIndicator* ind = new TIndicator(TRect(2, 19, 16, 20));
    dialog->insert(ind);
    show(nullptr);
    ind->setValue(TPoint{4, 9}, True);
    std::string r = row(ind, 0, 14);
    EXPECT_EQ((uchar)r[0], 0x0F);  // the modified mark
    EXPECT_EQ(r.substr(5, 6), " 10:5 ");
    EXPECT_EQ((uchar)r[1], 0xA0);
    EXPECT_EQ((uchar)r[13], 0xA0);
    ind->setValue(TPoint{123456, 99999999}, False);
    r = row(ind, 0, 14);
    EXPECT_EQ(r, " 100000000:123");  // cut at the view's edge
    // While dragged, the indicator draws with its second palette entry instead of its first.
    ind->setState(sfDragging, True);
    r = row(ind, 0, 14);
    EXPECT_EQ(attrAt(ind, 0, 0), ind->getColor(2) & 0xFF);
}
