// The notebook, its pages and their tab captions.
#include "controls/notebook.h"

#include <algorithm>
#include <cstring>

#include "controls/selection.h"
#include "tv/glyphs.h"
#include "tv/util.h"

namespace {

const char cpPanel[] =
    "\x20\x02\x22\x23\x24\x25\x02\x02\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3E\x3B\x3C\x3D\x3E\x3F";
// The caption's palette; TPanelTitle::draw reads its entries 1 to 5.
const char cpPanelTitle[] = "\x07\x08\x09\x09\x22\x26";

// Cells of the notebook's buffer by row and column; writes outside a row of
// the buffer are dropped.
struct Canvas {
    TCellSpan cells;
    int width;
    // Writes below row 0 or right of the width are dropped, and a negative column is clipped. For
    // example, col -3 with n 5 writes 2 cells from column 0.
    void fill(int row, int col, char c, ushort attr, int n) {
        if (row < 0 || col >= width || n <= 0) return;
        if (col < 0) {
            n += col;
            col = 0;
        }
        n = std::min(n, width - col);
        if (n > 0) fillCells(size_t(row) * size_t(width) + size_t(col), c, attr, size_t(n), cells);
    }
    void put(int row, int col, char c, ushort attr = 0) { fill(row, col, c, attr, 1); }
    void paint(int row, int col, ushort attr) { fill(row, col, 0, attr, 1); }
};

}  // namespace

// ---------------------------------------------------------------- TNotebook

TNotebook::TNotebook(const TRect& bounds)
    : TGroup(bounds), sel(0), firstTab(0), count(0), pages{}, tabWidth(16), stripHeight(2), value(0) {
    state |= sfVisible | sfExposed;
    options |= ofSelectable | ofFirstClick | ofBuffered;
    // Fields: tabs are 16 columns wide and the tab strip is 2 rows high.
    growMode = 0;
    clip = getExtent();
    // The notebook receives every event class.
    eventMask = 0xFFFF;
}

void TNotebook::addPage(TPanel* page, const char* title) {
    if (!page) return;
    // The page is inserted even when the tab table is full; it then has no tab.
    insert(page);
    if (count >= maxNotebookTabs) return;
    TNotebookTab& tab = pages[count];
    // The title is cut to fit tab.title with its NUL.
    const size_t n = title ? std::min(strlen(title), sizeof tab.title - 1) : 0;
    if (n) memcpy(tab.title, title, n);
    tab.title[n] = '\0';
    tab.page = page;
    ++count;
    // Page sel is re-selected after each insertion, so the chosen page stays current rather than
    // the newest.
    if (sel >= 0 && sel < count && pages[sel].page) pages[sel].page->select();
}

// Only the tab strip's rows count. For example, with firstTab 2 and a tabWidth of 16, x 35 gives
// tab 2 + 2 = 4, or -1 when there are fewer tabs.
int TNotebook::findTab(TPoint p) {
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y || p.y > stripHeight - 1 || tabWidth == 0)
        return -1;
    const int t = firstTab + p.x / tabWidth;
    return t < count ? t : -1;
}

void TNotebook::focusTab(int i) {
    // A closed page leaves a null in its tab, and that tab can no longer be focused.
    if (i < 0 || i >= count || !pages[i].page) return;
    // One redraw of the whole notebook at the end instead of one per step.
    lock();
    sel = i;
    // The strip scrolls so that sel lies within the visibleTabs shown from firstTab.
    if (i < firstTab) firstTab = ushort(i);
    if (sel >= firstTab + visibleTabs) firstTab = ushort(sel - (visibleTabs - 1));
    TPanel* page = pages[sel].page;
    // The chosen page moves to the front of the notebook's views, so it is drawn over the others.
    page->makeFirst();
    // Also a page that was current already when the notebook got the focus
    // (the first page after start-up) takes the focus here: the notebook
    // does not pass its own on.
    setCurrent(page, normalSelect);
    // The page's current control keeps sfFocused but loses sfSelected, so it does not act on keys
    // until it is chosen again.
    if (page->current) page->current->setState(sfSelected, False);
    unlock();
}

// value is the pressed tab, which is what getData and setData carry; sel is the tab shown in
// front.
bool TNotebook::mark(int i) { return i == value; }
void TNotebook::press(int i) { value = ushort(i); }
void TNotebook::movedTo(int i) { value = ushort(i); }

// Each page has its own help context: helpCtx plus the index of the front tab.
ushort TNotebook::getHelpCtx() { return helpCtx == hcNoContext ? hcNoContext : ushort(helpCtx + sel); }

void TNotebook::draw() {
    if (!buffer) getBuffer();
    TCellSpan cells = groupCells(this);
    if (!cells.data) return;
    // Raised while the pages draw, so their drawing collects in the notebook's buffer. The screen
    // then gets a single writeCells at the end.
    ++lockFlag;
    fillCells(0, ' ', getColor(1) & 0xFF, cells.size, cells);
    for (TView* p = first(); p; p = p->nextView()) p->drawView();
    --lockFlag;
    writeCells(0, 0, size.x, size.y, cells, this);
}

ushort TNotebook::dataSize() { return sizeof(ushort); }
void TNotebook::getData(void* rec) { memcpy(rec, &value, sizeof value); }
void TNotebook::setData(void* rec) {
    memcpy(&value, rec, sizeof value);
    // sel follows the new value without focusTab, so the page order is not changed here.
    sel = value;
}

void TNotebook::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // Selecting the notebook also makes it active.
    if (aState & sfSelected) setState(sfActive, enable);
}

void TNotebook::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    if (!(options & ofSelectable)) return;
    switch (event.what) {
    case evMouseDown: {
        // A click outside the tabs keeps the current tab and only brings it forward.
        int t = findTab(makeLocal(event.mouse.where));
        if (t != -1) sel = t;
        makeFirst();
        focusTab(sel);
        // While the button is held, the cursor shows only when the pointer is over the chosen tab.
        while (mouseEvent(event, evMouseMove)) {
            if (findTab(makeLocal(event.mouse.where)) == sel)
                showCursor();
            else
                hideCursor();
        }
        showCursor();
        // Releasing the button over that same tab presses it, setting value.
        if (findTab(makeLocal(event.mouse.where)) == sel) {
            press(sel);
            drawView();
        }
        clearEvent(event);
        break;
    }
    case evKeyDown: {
        const bool focused = (state & sfFocused) != 0;
        const SelectionKey k = selectionKey(event, sel, count, focused, inPostProcess(this) || focused,
                                            [this](int i) { return pages[i].title; });
        // Moves and hot keys switch the page and record it through movedTo; Space presses the
        // front tab.
        switch (k.action) {
        case SelectionKey::move:
        case SelectionKey::hotKeyPress:
            focusTab(k.index);
            movedTo(sel);
            break;
        case SelectionKey::space:
            press(sel);
            drawView();
            break;
        case SelectionKey::none:
            // The key is left uncleared when it means nothing to the tabs.
            return;
        }
        clearEvent(event);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(const TRect& bounds, const char* title, ushort aIndex)
    : TGroup(bounds), palette(cpPanel, sizeof cpPanel - 1), titleView(nullptr), index(aIndex) {
    state |= sfVisible | sfShadow | sfExposed;
    options |= ofSelectable | ofFirstClick | ofBuffered;
    growMode = 0;
    // The tab's place comes from the index at 16 columns per tab, and the caption sits in row 1 of
    // it.
    const int x = 16 * index;
    titleView = new TPanelTitle(TRect(x + 2, 1, x + 15, 2), title);
    titleView->options |= ofSelectable;
    insert(titleView);
}

TNotebook* TPanel::notebook() const { return dynamic_cast<TNotebook*>(owner); }

void TPanel::close() {
    // A page whose valid() refuses cmClose stays open.
    if (!valid(cmClose)) return;
    // The notebook forgets the page, so no tab leads to it any more.
    if (TNotebook* nb = notebook())
        for (TNotebookTab& tab : nb->pages)
            if (tab.page == this) tab.page = nullptr;
    destroy(this);
}

void TPanel::sizeLimits(TPoint& min, TPoint& max) {
    TView::sizeLimits(min, max);
    min.x = 16;
    min.y = 6;
}

TPalette& TPanel::getPalette() const { return palette; }

// Sets the bits itself instead of calling TGroup::setState. Only sfActive and sfDragging reach the
// page's controls, and sfSelected brings sfActive with it.
void TPanel::setState(ushort aState, Boolean enable) {
    if (enable)
        state |= aState;
    else
        state &= ushort(~aState);
    if (aState & (sfActive | sfDragging)) setSubViewsState(aState, enable);
    if (aState & sfSelected) setState(sfActive, enable);
}

void TPanel::draw() {
    TNotebook* nb = notebook();
    // Only a page whose tab lies in the shown part of the strip is drawn. It draws into the
    // notebook's buffer, not its own.
    if (!nb || index < nb->firstTab || index >= nb->firstTab + visibleTabs) return;
    Canvas c{groupCells(nb), nb->size.x};
    if (!c.cells.data) return;
    clip = getExtent();
    const int w = std::min(int(size.x), nb->size.x), h = std::min(int(size.y), nb->size.y);
    const int t = (index - nb->firstTab) * nb->tabWidth;
    const bool isFront = nb->sel == index;
    // Each getColor call looks up two entries; only the low byte, entry 3 or entry 1, is kept.
    const ushort F = ((state & (sfActive | sfSelected)) == (sfActive | sfSelected) ? getColor(0x0703)
                                                                                    : getColor(0x0501)) &
                     0xFF;
    const ushort S = getColor(7) & 0xFF;
    const int tw = nb->tabWidth;

    // A back tab gets a single frame from t + 2 to t + 15, shaded at t and t + 1. The front tab
    // gets a double frame from t + 1 to t + 14 and a half or full block at t + 15.
    for (int r = 0; r < nb->stripHeight; ++r) {
        c.fill(r, t, ' ', F, tw);
        c.paint(r, t, S);
        if (!isFront) {
            if (r == 0) {
                c.put(r, t + 2, singleFrame.topLeft);
                c.fill(r, t + 3, singleFrame.horizontal, F, tw - 4);
                c.put(r, t + 15, singleFrame.topRight);
            } else {
                c.put(r, t + 2, singleFrame.vertical);
                c.put(r, t + 15, singleFrame.vertical);
            }
            c.paint(r, t + 1, S);
        } else {
            c.paint(r, t + 15, S);
            if (r == 0) {
                c.put(r, t + 1, doubleFrame.topLeft);
                c.fill(r, t + 2, doubleFrame.horizontal, F, 12);
                c.put(r, t + 14, doubleFrame.topRight);
                c.put(r, t + 15, lowerHalfBlock);
            } else {
                c.put(r, t + 1, doubleFrame.vertical);
                c.put(r, t + 14, doubleFrame.vertical);
                c.put(r, t + 15, fullBlock);
            }
        }
    }
    // Behind the front page only the tab and its caption are drawn.
    if (!isFront) {
        if (titleView) titleView->draw();
        return;
    }

    const char horizontal = doubleFrame.horizontal, vertical = doubleFrame.vertical;
    // Row 2 is the body's top edge. It opens under the front tab, from t + 2 to t + 13, and its
    // corners join the tab's sides.
    if (h > 2) {
        c.fill(2, 0, horizontal, F, w);
        c.put(2, t + 1, doubleFrame.bottomRight);
        c.put(2, t + 14, doubleFrame.bottomLeft);
        c.fill(2, t + 2, ' ', F, 12);
        c.put(2, 0, doubleFrame.topLeft);
        c.put(2, w - 2, doubleFrame.topRight);
        c.fill(2, w - 1, lowerHalfBlock, S, 1);
    }
    for (int r = 3; r <= h - 3; ++r) {
        c.fill(r, 0, ' ', F, w);
        c.put(r, 0, vertical);
        c.put(r, w - 2, vertical);
        c.fill(r, w - 1, fullBlock, S, 1);
    }
    if (h - 2 > 2) {
        c.fill(h - 2, 0, horizontal, F, w);
        c.put(h - 2, 0, doubleFrame.bottomLeft);
        c.put(h - 2, w - 2, doubleFrame.bottomRight);
        c.fill(h - 2, w - 1, fullBlock, S, 1);
    }
    // The last row is the shadow under the body.
    if (h - 1 > 2) {
        c.put(h - 1, 0, ' ');
        c.fill(h - 1, 1, upperHalfBlock, S, w - 1);
    }
    // The controls draw into the same buffer, through draw rather than drawView.
    for (TView* p = first(); p; p = p->nextView()) p->draw();
}

void TPanel::handleEvent(TEvent& event) {
    // The tab's own Alt key does nothing inside its page, wherever the focus
    // is: the title takes it before any control of the page could, so an
    // item sharing the letter is not pressed by it.
    if (event.what == evKeyDown && titleView && titleView->takesOwnAltKey(event)) {
        clearEvent(event);
        return;
    }
    TGroup::handleEvent(event);
    if (event.what == evKeyDown) {
        switch (event.keyDown.keyCode) {
        // Shift+Tab goes backwards, whether it comes as its own key code or as Tab with Shift
        // held.
        case kbTab:
        case kbShiftTab:
            selectNext(Boolean(event.keyDown.keyCode == kbShiftTab || (event.keyDown.controlKeyState & kbShift)));
            drawView();
            clearEvent(event);
            break;
        case kbEnter:
            repostEvent(this, event, evBroadcast, cmDefault);
            break;
        default:
            break;
        }
    } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum &&
               event.message.infoWord == index && (options & ofSelectable)) {
        select();
        clearEvent(event);
    }
}

// ---------------------------------------------------------------- TPanelTitle

TPanelTitle::TPanelTitle(const TRect& bounds, const char* title)
    : TView(bounds), palette(cpPanelTitle, sizeof cpPanelTitle - 1), text(title ? title : ""), focused(0) {
    state |= sfVisible | sfExposed;
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess | ofBuffered;
    eventMask |= evBroadcast;
    // The caption is cut to the view's width.
    if (size.x >= 0 && text.size() > size_t(size.x)) text.resize(size_t(size.x));
}

TPalette& TPanelTitle::getPalette() const { return palette; }

// dest must hold the caption and its NUL.
void TPanelTitle::getText(char* dest) {
    memcpy(dest, text.c_str(), text.size() + 1);
}

void TPanelTitle::draw() {
    TPanel* page = dynamic_cast<TPanel*>(owner);
    TNotebook* nb = page ? page->notebook() : nullptr;
    if (!nb || !nb->buffer) return;
    if (page->index < nb->firstTab || page->index >= nb->firstTab + visibleTabs) return;
    const bool isFront = nb->sel == page->index;
    ushort pair;
    if (!isFront) {
        // Back tabs use entries 1 and 3 of the palette, a focused front caption 4 and 5, and an
        // unfocused front caption 2 and 4.
        pair = getColor(0x0301);
    } else if (focused) {
        pair = getColor(0x0504);
        // The highlight entry lies beyond the page's palette; the hot letter
        // of the focused caption then takes the colour of a tab's hot letter.
        if ((pair >> 8) == errorAttr) pair = ushort((pair & 0xFF) | (getColor(3) << 8));
    } else {
        pair = getColor(0x0402);
    }
    if (text.empty()) return;
    const int t = (page->index - nb->firstTab) * nb->tabWidth;
    // The caption starts just inside the tab's frame: the front tab's double side is at t + 1 and
    // a back tab's single side at t + 2.
    const int col = t + (isFront ? 2 : 3);
    if (col >= nb->size.x || nb->size.y < 2) return;
    const size_t room = size_t(nb->size.x - col);
    // The caption goes into row 1 of the notebook's buffer, cut to the room left in that row.
    writeCStrN(size_t(nb->size.x) + size_t(col), text.c_str(), pair, cstrReadFor(text.c_str(), room),
               groupCells(nb));
}

bool TPanelTitle::takesOwnAltKey(const TEvent& event) const {
    return hotKeyMatches(event, hotKey(text.c_str()), False);
}

void TPanelTitle::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evKeyDown) {
        if (hotKeyMatches(event, hotKey(text.c_str()), inPostProcess(this))) clearEvent(event);
    } else if (event.what == evBroadcast &&
               (event.message.command == cmReceivedFocus || event.message.command == cmReleasedFocus)) {
        // The caption lives in the notebook's buffer, so the whole notebook is redrawn.
        focused = (state & sfFocused) ? 1 : 0;
        if (owner && owner->owner) owner->owner->drawView();
        clearEvent(event);
    }
}
