// Check-box and radio-button lists.
#include "controls/clusters.h"

#include <algorithm>
#include <cstring>

#include "base/modified.h"
#include "controls/selection.h"
#include "tv/util.h"

// ---------------------------------------------------------------- shared

TClusterList::TClusterList(const TRect& bounds, short aRowStep, const char* aMarker, char aMarkChar,
                           bool aNeedsSelectable)
    : TView(bounds),
      palette(cpCluster, sizeof cpCluster - 1),
      count(0),
      rowStep(aRowStep),
      value(0),
      sel(0),
      marker(aMarker),
      markChar(aMarkChar),
      needsSelectable(aNeedsSelectable) {
    // Visible and exposed from the start; column 2 is the mark column inside the five-cell marker,
    // so the cursor begins on the first item's mark.
    state |= sfVisible | sfExposed;
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess | ofBuffered;
    setCursor(2, 0);
    showCursor();
}

void TClusterList::addItemText(const char* text, ushort aHelpCtx, int flag, ushort extraRows) {
    // Items past maxClusterItems are dropped without notice, and count never exceeds that limit.
    if (count >= maxClusterItems) return;
    TClusterItem& item = items[count];
    item.text = text ? text : "";
    // The text is cut to the room right of the marker ("~" marks counted).
    if (size.x > 5 && item.text.size() > size_t(size.x - 5)) item.text.resize(size_t(size.x - 5));
    item.helpCtx = aHelpCtx;
    item.flag = flag;
    item.extraRows = extraRows;
    ++count;
}

int TClusterList::itemRow(int i) const {
    int row = 0;
    // Each earlier item takes rowStep plus its own extraRows; with rowStep 1 and item 0 having
    // extraRows 2, item 1 starts on row 3.
    for (int k = 0; k < i && k < count; ++k) row += rowStep + items[k].extraRows;
    return row;
}

// Each item gets its own help context, counted on from the view's: the base plus the index of the
// current item.
ushort TClusterList::getHelpCtx() { return helpCtx == hcNoContext ? hcNoContext : ushort(helpCtx + sel); }

TPalette& TClusterList::getPalette() const { return palette; }

ushort TClusterList::dataSize() { return sizeof(ushort); }
// The whole data record is the one ushort value: the bit set for check boxes, the chosen index for
// radio buttons.
void TClusterList::getData(void* rec) { memcpy(rec, &value, sizeof value); }
void TClusterList::setData(void* rec) { memcpy(&value, rec, sizeof value); }

void TClusterList::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // Redrawn on a change of focus so the highlight and cursor of the current item follow it.
    if (aState == sfSelected) drawView();
}

void TClusterList::draw() {
    allocCellBuffer(cells, this);
    if (!cells) return;
    const int w = size.x, h = size.y;
    fillCells(0, ' ', getColor(1) & 0xFF, cells.size, cells);
    const size_t markerLen = strlen(marker);
    for (int i = 0; i < count; ++i) {
        const int r = itemRow(i);
        // Rows only grow with the item index, so once one falls below the view no later item can
        // be seen.
        if (r >= h) break;
        if (r < 0) continue;
        const size_t at = size_t(r) * size_t(w);
        ushort pair;
        // Only the current item of a focused list gets the highlighted colour pair and the cursor
        // on its mark column.
        if (i == sel && (state & sfSelected)) {
            pair = getColor(0x0402);
            setCursor(2, r);
        } else {
            pair = getColor(0x0301);
        }
        writeCStrN(at, marker, pair, std::min(markerLen, size_t(w)), cells);
        if (w > 5) fillCells(at + 5, ' ', pair, size_t(w - 5), cells);
        if (mark(i) && w > 2) fillCells(at + 2, markChar, 0, 1, cells);
        if (w > 5) {
            const char* text = items[i].text.c_str();
            writeCStrN(at + 5, text, pair, cstrReadFor(text, size_t(w - 5)), cells);
        }
    }
    writeCells(0, 0, w, h, cells, this);
}

void TClusterList::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // Only radio buttons are built with needsSelectable, so only they ignore input once
    // ofSelectable is cleared.
    if (needsSelectable && !(options & ofSelectable)) return;
    switch (event.what) {
    case evMouseDown: {
        select();
        int i = findSel(makeLocal(event.mouse.where));
        if (i != -1) sel = i;
        // While the button is held the cursor shows only over the item first hit; releasing
        // elsewhere presses nothing.
        while (mouseEvent(event, evMouseMove)) {
            if (findSel(makeLocal(event.mouse.where)) == sel)
                showCursor();
            else
                hideCursor();
        }
        showCursor();
        if (findSel(makeLocal(event.mouse.where)) == sel) press(sel);
        drawView();
        clearEvent(event);
        break;
    }
    case evKeyDown: {
        const bool focused = hasKeyFocus(this);
        // Keys are taken when focused or in the post-process pass; the text getter lets
        // selectionKey match hot keys against the item texts.
        const SelectionKey k = selectionKey(event, sel, count, focused, inPostProcess(this) || focused,
                                            [this](int i) { return items[i].text.c_str(); });
        switch (k.action) {
        // movedTo lets a radio button take the choice as the selection moves; check boxes change
        // nothing on a move.
        case SelectionKey::move:
            sel = k.index;
            movedTo(sel);
            break;
        case SelectionKey::hotKeyPress:
            select();
            sel = k.index;
            movedTo(sel);
            press(sel);
            break;
        case SelectionKey::space:
            press(sel);
            break;
        case SelectionKey::none:
            // The event is left uncleared so other views can still handle the key.
            return;
        }
        drawView();
        clearEvent(event);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(const TRect& bounds, int aReserved, short aRowStep)
    : TClusterList(bounds, aRowStep, " [ ] ", 'X', false), reserved(aReserved) {}

void TCheckBox::addItem(const char* text, ushort aHelpCtx, int flag, ushort extraRows) {
    addItemText(text, aHelpCtx, flag, extraRows);
}

// Only items 0 to 15 have a bit in value; later items never show a mark.
bool TCheckBox::mark(int i) { return i >= 0 && i < 16 && (value & (1u << i)) != 0; }

void TCheckBox::press(int i) {
    settingsModified = 1;
    if (i >= 0 && i < count && i < 16) value ^= ushort(1u << i);
}

void TCheckBox::movedTo(int) {}

int TCheckBox::findSel(TPoint p) {
    if (!getExtent().contains(p)) return -1;
    // Only an item's first row answers a click; its extra rows map to no item.
    for (int i = 0; i < count; ++i)
        if (itemRow(i) == p.y) return i;
    return -1;
}

// ---------------------------------------------------------------- TRadioBattons

TRadioBattons::TRadioBattons(const TRect& bounds, short aRowStep)
    : TClusterList(bounds, aRowStep, " ( ) ", 'o', true) {}

void TRadioBattons::addItem(const char* text, ushort aHelpCtx, int flag) { addItemText(text, aHelpCtx, flag, 0); }

bool TRadioBattons::mark(int i) { return i == value; }

void TRadioBattons::press(int i) { value = ushort(i); }

void TRadioBattons::movedTo(int i) {
    // A move by keys changes the choice, so it marks the settings as changed.
    settingsModified = 1;
    value = ushort(i);
}

int TRadioBattons::findSel(TPoint p) {
    if (!getExtent().contains(p)) return -1;
    // A blank row between items belongs to the item above it.
    const int i = p.y / std::max<int>(rowStep, 1);
    return i < count ? i : -1;
}

void TRadioBattons::setData(void* rec) {
    TClusterList::setData(rec);
    // The focus starts on the chosen button.
    sel = value;
}
