// The history button and its drop-down list.
#include "tv/history.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tv/controls.h"
#include "tv/glyphs.h"

// ---- THistoryViewer ----

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                               ushort aHistoryId)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar), historyId(aHistoryId) {
    // Focuses index 1 when there are two or more entries. THistory::handleEvent records the input
    // line's text just before it opens this list, so that text is usually index 0 and index 1 is
    // the input before it.
    setRange(historyCount((uchar)aHistoryId));
    if (range > 1)
        focusItem(1);
    // Lets the list scroll sideways by how far the widest entry overhangs. A 30-byte widest entry
    // in a 20-column viewer gives the range 0..13, and a negative maximum is raised to 0 by
    // setParams.
    if (hScrollBar != nullptr)
        hScrollBar->setRange(0, historyWidth() - size.x + 3);
}

TPalette& THistoryViewer::getPalette() const {
    static TPalette palette(cpHistoryViewer, sizeof(cpHistoryViewer) - 1);
    return palette;
}

void THistoryViewer::getText(char* dest, int item, int maxLen) {
    *dest = '\0';
    const char* s = historyStr((uchar)historyId, item);
    if (s == nullptr || maxLen < 0)
        return;
    // Copies at most maxLen bytes, so dest must hold maxLen + 1. A missing entry or a negative
    // maxLen leaves dest empty.
    const size_t n = strnlen(s, (size_t)maxLen);
    std::memcpy(dest, s, n);
    dest[n] = '\0';
}

void THistoryViewer::handleEvent(TEvent& event) {
    // Enter or a double click accepts the focused entry, and Esc or a cmCancel command dismisses
    // the list. Either way the modal loop that runs the history window ends.
    if ((event.what == evMouseDown && (event.mouse.eventFlags & meDoubleClick)) ||
        (event.what == evKeyDown && event.keyDown.keyCode == kbEnter)) {
        endModal(cmOK);
        clearEvent(event);
    } else if ((event.what == evKeyDown && event.keyDown.keyCode == kbEsc) ||
               (event.what == evCommand && event.message.command == cmCancel)) {
        endModal(cmCancel);
        clearEvent(event);
    } else {
        TListViewer::handleEvent(event);
    }
}

// The widest entry of this id in bytes; the constructor uses it for the horizontal scroll range.
int THistoryViewer::historyWidth() {
    int width = 0;
    const int count = historyCount((uchar)historyId);
    for (int i = 0; i < count; ++i) {
        const char* s = historyStr((uchar)historyId, i);
        if (s != nullptr)
            width = std::max(width, (int)std::strlen(s));
    }
    return width;
}

// ---- THistoryWindow ----

THistoryWindow::THistoryWindow(const TRect& bounds, ushort historyId)
    : TWindowInit(&TWindow::initFrame), TWindow(bounds, nullptr, wnNoNumber), viewer(nullptr) {
    flags = wfClose;
    // The bars lie on the bottom and right frame edges. ofPostProcess lets them handle keys that
    // the focused viewer leaves uncleared.
    TScrollBar* hBar = new TScrollBar(TRect(2, size.y - 1, size.x - 2, size.y));
    hBar->options |= ofPostProcess;
    insert(hBar);
    TScrollBar* vBar = new TScrollBar(TRect(size.x - 1, 1, size.x, size.y - 1));
    vBar->options |= ofPostProcess;
    insert(vBar);
    // Shrinking the extent by one on each side makes the viewer fill the frame's interior.
    TRect r = getExtent();
    r.grow(-1, -1);
    viewer = new THistoryViewer(r, hBar, vBar, historyId);
    insert(viewer);
}

TPalette& THistoryWindow::getPalette() const {
    static TPalette historyPalette(cpHistoryWindow, sizeof(cpHistoryWindow) - 1);
    return historyPalette;
}

void THistoryWindow::getSelection(char* dest, int maxLen) {
    *dest = '\0';
    // With no entries, dest stays empty.
    if (viewer != nullptr && viewer->range > 0)
        viewer->getText(dest, viewer->focused, maxLen);
}

// ---- THistory ----

namespace {
// The button: the down arrow (highlighted) between two half blocks.
const char historyIcon[] = {rightHalfBlock, '~', arrowDown, '~', leftHalfBlock, '\0'};
}  // namespace
const char* THistory::icon = historyIcon;

THistory::THistory(const TRect& bounds, TInputLine* aLink, ushort aHistoryId)
    : TView(bounds), link(aLink), historyId(aHistoryId) {
    options |= ofPostProcess;
    eventMask |= evBroadcast;
}

void THistory::draw() {
    // The '~' marks in icon switch moveCStr to the second color of 0x0102, so only the arrow is
    // drawn highlighted.
    TDrawBuffer b;
    b.moveCStr(0, icon, getColor(0x0102));
    writeLine(0, 0, size.x, size.y, b);
}

TPalette& THistory::getPalette() const {
    static TPalette palette(cpHistory, sizeof(cpHistory) - 1);
    return palette;
}

void THistory::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // After shutDown, link is null and the button ignores all input.
    if (link == nullptr)
        return;
    if (event.what == evMouseDown ||
        (event.what == evKeyDown && ctrlToArrow(event.keyDown.keyCode) == kbDown && (link->state & sfFocused) != 0)) {
        // If the focus cannot be moved to the input line, the press is swallowed and no list
        // opens.
        if (!link->focus()) {
            clearEvent(event);
            return;
        }
        // The current text is recorded first, so it appears in the list as the newest entry.
        recordHistory(link->data);
        // The window spans the input line plus one column on each side and runs from one row above
        // it to seven rows below it. For link bounds (10,5)-(30,6) this gives (9,4)-(31,13); after
        // clipping to the owner it becomes (9,4)-(31,12).
        TRect r = link->getBounds();
        r.a.x--;
        r.b.x++;
        r.b.y += 7;
        r.a.y--;
        TRect p = owner->getExtent();
        r.intersect(p);
        r.b.y--;
        THistoryWindow* historyWindow = initHistoryWindow(r);
        if (historyWindow != nullptr) {
            const ushort c = owner->execView(historyWindow);
            if (c == cmOK && link != nullptr) {
                // The chosen text is cut to link->maxLen bytes before it replaces the line's data.
                // The line then selects all of it, so typing overwrites it.
                std::vector<char> chosen(link->maxLen + 1 + 16, '\0');
                historyWindow->getSelection(chosen.data(), link->maxLen);
                const size_t n = strnlen(chosen.data(), (size_t)link->maxLen);
                std::memcpy(link->data, chosen.data(), n);
                link->data[n] = '\0';
                link->selectAll(True);
                link->drawView();
            }
            // The window is destroyed whatever execView returned.
            TObject::destroy(historyWindow);
        }
        clearEvent(event);
    } else if (event.what == evBroadcast) {
        // The text is also recorded when the linked line releases the focus, or on any
        // cmRecordHistory broadcast.
        if ((event.message.command == cmReleasedFocus && event.message.infoPtr == link) ||
            event.message.command == cmRecordHistory)
            recordHistory(link->data);
    }
}

THistoryWindow* THistory::initHistoryWindow(const TRect& bounds) {
    THistoryWindow* p = new THistoryWindow(bounds, historyId);
    // The drop-down takes the input line's help context.
    p->helpCtx = link != nullptr ? link->helpCtx : hcNoContext;
    return p;
}

void THistory::recordHistory(const char* s) {
    historyAdd((uchar)historyId, s);
}

void THistory::shutDown() {
    // Clearing link before the base shutDown stops handleEvent from touching the input line from
    // then on.
    link = nullptr;
    TView::shutDown();
}
