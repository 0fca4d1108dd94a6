/*
 * Scroll bars, a list viewer, and list boxes built on it. A scroll bar keeps its value clamped to
 * min..max, and whenever setParams changes that value it broadcasts cmScrollBarChanged to its
 * owner. A list viewer linked to the bar answers by focusing that value, and focusItem sets the
 * bar's value back; the exchange stops because focus and value then agree. TListBox shows, and
 * owns, a collection of strings. TSortedListBox adds type-ahead search through a sorted
 * collection. Items are laid out column by column, with item = column × rows + row + topItem.
 */
#include "tv/lists.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "tv/glyphs.h"

// The arrows at the ends, the medium shade of the track, the square thumb,
// and the dark shade of a bar with nothing to scroll.
TScrollChars TScrollBar::vChars = {triangleUp, triangleDown, mediumShade, smallSquare, darkShade};
// Index 0 and 1 are the first and second arrows, 2 the track, 3 the thumb, and 4 the track of a
// bar whose min equals its max. drawPos reads them by these indexes.
TScrollChars TScrollBar::hChars = {triangleLeft, triangleRight, mediumShade, smallSquare, darkShade};

// ---- TScrollBar ----

TScrollBar::TScrollBar(const TRect& bounds)
    : TView(bounds), value(0), minVal(0), maxVal(0), pgStep(1), arStep(1) {
    // A bar one column wide is vertical. Its growMode keeps it on the owner's right edge and
    // stretches it down; a horizontal bar stays on the bottom edge.
    if (size.x == 1) {
        growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
        std::memcpy(chars, vChars, sizeof(TScrollChars));
    } else {
        growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
        std::memcpy(chars, hChars, sizeof(TScrollChars));
    }
}

void TScrollBar::draw() {
    drawPos(getPos());
}

void TScrollBar::drawPos(int pos) {
    TDrawBuffer b;
    // s is the index of the last cell. For a bar 10 cells long, the arrows sit at 0 and 9 and the
    // track fills 1..8.
    const int s = std::min(getSize(), maxViewWidth) - 1;
    b.moveChar(0, chars[0], getColor(2), 1);
    if (maxVal == minVal) {
        b.moveChar(1, chars[4], getColor(1), s - 1);
    } else {
        b.moveChar(1, chars[2], getColor(1), s - 1);
        // The thumb is drawn only when pos falls on a track cell.
        if (pos >= 1 && pos < s)
            b.moveChar(pos, chars[3], getColor(3), 1);
    }
    b.moveChar(s, chars[1], getColor(2), 1);
    writeBuf(0, 0, size.x, size.y, b);
}

TPalette& TScrollBar::getPalette() const {
    static TPalette palette(cpScrollBar, sizeof(cpScrollBar) - 1);
    return palette;
}

int TScrollBar::getSize() {
    int s = size.x == 1 ? size.y : size.x;
    // The size never drops below 3, which leaves room for two arrows and one track cell.
    return std::max(3, s);
}

int TScrollBar::getPos() {
    long long r = (long long)maxVal - minVal;
    if (r == 0)
        return 1;
    // Scales value - minVal onto getSize() - 3 steps, rounding to nearest, then adds 1 to skip the
    // arrow. With range 0..10 and a bar 10 long, value 5 gives (35 + 5) / 10 + 1 = 5, and value 10
    // gives 8, the last track cell.
    return (int)((((long long)value - minVal) * (getSize() - 3) + (r >> 1)) / r) + 1;
}

int TScrollBar::getPartCode(TPoint mouse) {
    TRect extent = getExtent();
    if (!extent.contains(mouse))
        return -1;
    const int mark = size.x == 1 ? mouse.y : mouse.x;
    const int p = getPos(), s = getSize() - 1;
    int part;
    // A press on the thumb itself scrolls nothing.
    if (mark == p)
        return sbIndicator;
    if (mark < 1)
        part = sbLeftArrow;
    else if (mark < p)
        part = sbPageLeft;
    else if (mark < s)
        part = sbPageRight;
    else
        part = sbRightArrow;
    // Vertical part codes are the horizontal ones plus 4. scrollStep reads only bit 1 (page or
    // arrow) and bit 0 (direction) of a part.
    if (size.x == 1)
        part += 4;
    return part;
}

void TScrollBar::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        // One step for each press (the terminal delivers no drags).
        message(owner, evBroadcast, cmScrollBarClicked, this);
        const int part = getPartCode(makeLocal(event.mouse.where));
        if (part >= 0 && part != sbIndicator)
            setValue(value + scrollStep(part));
        clearEvent(event);
    } else if (event.what == evKeyDown && (state & sfVisible) != 0) {
        int part = sbIndicator;
        int i = value;
        // A bar one row high takes the left/right keys; any other bar takes up/down and the page
        // keys.
        if (size.y == 1) {
            switch (ctrlToArrow(event.keyDown.keyCode)) {
            case kbLeft: part = sbLeftArrow; break;
            case kbRight: part = sbRightArrow; break;
            case kbCtrlLeft: part = sbPageLeft; break;
            case kbCtrlRight: part = sbPageRight; break;
            case kbHome: i = minVal; break;
            case kbEnd: i = maxVal; break;
            default: return;
            }
        } else {
            switch (ctrlToArrow(event.keyDown.keyCode)) {
            case kbUp: part = sbUpArrow; break;
            case kbDown: part = sbDownArrow; break;
            case kbPgUp: part = sbPageUp; break;
            case kbPgDn: part = sbPageDown; break;
            case kbCtrlPgUp: i = minVal; break;
            case kbCtrlPgDn: i = maxVal; break;
            default: return;
            }
        }
        clearEvent(event);
        if (part != sbIndicator)
            i = value + scrollStep(part);
        setValue(i);
    }
}

void TScrollBar::scrollDraw() {
    message(owner, evBroadcast, cmScrollBarChanged, this);
}

int TScrollBar::scrollStep(int part) {
    // Bit 1 clear means an arrow step and set means a page step. Bit 0 clear makes the step
    // negative.
    int step = (part & 2) == 0 ? arStep : pgStep;
    return (part & 1) == 0 ? -step : step;
}

void TScrollBar::setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
    // Forces max ≥ min and then the value into min..max. An empty list's setRange passes max -1,
    // which becomes 0, with value 0.
    if (aMax < aMin)
        aMax = aMin;
    if (aValue < aMin)
        aValue = aMin;
    if (aValue > aMax)
        aValue = aMax;
    const int sValue = value;
    // Redraws only when the value or the range changes. cmScrollBarChanged goes out only when the
    // value changes, so a change of range or step alone sends nothing.
    if (sValue != aValue || minVal != aMin || maxVal != aMax) {
        value = aValue;
        minVal = aMin;
        maxVal = aMax;
        drawView();
        if (sValue != aValue)
            scrollDraw();
    }
    // The steps are stored even when nothing is redrawn.
    pgStep = aPgStep;
    arStep = aArStep;
}

void TScrollBar::setRange(int aMin, int aMax) {
    setParams(value, aMin, aMax, pgStep, arStep);
}

void TScrollBar::setStep(int aPgStep, int aArStep) {
    setParams(value, minVal, maxVal, aPgStep, aArStep);
}

void TScrollBar::setValue(int aValue) {
    setParams(aValue, minVal, maxVal, pgStep, arStep);
}

// ---- TListViewer ----

const char* TListViewer::emptyText = "<empty>";

// numCols is kept at least 1, because draw, itemAt and the step settings divide by it.
TListViewer::TListViewer(const TRect& bounds, ushort aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(nullptr), vScrollBar(nullptr), numCols(aNumCols < 1 ? 1 : aNumCols), topItem(0),
      focused(0), range(0) {
    options |= ofFirstClick | ofSelectable;
    eventMask |= evBroadcast;
    if (aVScrollBar != nullptr) {
        int pgStep, arStep;
        // With one column, a page is rows - 1, which keeps one line of the old page in view. With
        // several columns, a page is every visible item and an arrow step is one column of size.y
        // items.
        if (numCols == 1) {
            pgStep = size.y - 1;
            arStep = 1;
        } else {
            pgStep = size.y * numCols;
            arStep = size.y;
        }
        aVScrollBar->setStep(pgStep, arStep);
    }
    // Sideways, a page is one column's width and an arrow step is one cell.
    if (aHScrollBar != nullptr)
        aHScrollBar->setStep(size.x / numCols, 1);
    hScrollBar = aHScrollBar;
    vScrollBar = aVScrollBar;
}

void TListViewer::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    // After a resize, the page steps follow the new size, and the vertical page becomes the full
    // height.
    if (hScrollBar != nullptr)
        hScrollBar->setStep(size.x / numCols, hScrollBar->arStep);
    if (vScrollBar != nullptr)
        vScrollBar->setStep(size.y, vScrollBar->arStep);
}

void TListViewer::draw() {
    // Only a viewer that is both selected and active shows the focused color and sets the cursor.
    // Otherwise the focused item gets the selected color through isSelected.
    const bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
    ushort normalColor, selectedColor, focusedColor = 0;
    if (active) {
        normalColor = getColor(1);
        focusedColor = getColor(3);
        selectedColor = getColor(4);
    } else {
        normalColor = getColor(2);
        selectedColor = getColor(4);
    }
    const int indent = hScrollBar != nullptr ? std::max(0, hScrollBar->value) : 0;
    // Each column takes size.x / numCols + 1 cells, so a width of 40 with 2 columns gives 21.
    const int colWidth = size.x / numCols + 1;
    // Asks for indent extra bytes, so a full column of text remains after skipping the horizontal
    // scroll offset. The request is capped at 255.
    const int maxLen = std::min(255, colWidth + indent);
    std::vector<char> text(maxLen + 2 + 16);  // room for a text one byte longer than asked

    for (int i = 0; i < size.y; ++i) {
        TDrawBuffer b;
        for (int j = 0; j < numCols; ++j) {
            // With 10 rows and topItem 0, row 2 of column 1 shows item 12. The value is clamped at
            // INT_MAX.
            const long long itemL = (long long)j * size.y + i + topItem;
            const int item = itemL > INT_MAX ? INT_MAX : (int)itemL;
            const int curCol = j * colWidth;
            // Columns that would start at or beyond maxViewWidth are not drawn.
            if (curCol >= maxViewWidth)
                break;
            ushort color;
            if (active && focused == item && range > 0) {
                color = focusedColor;
                setCursor(curCol + 1, i);
            } else if (item < range && isSelected(item)) {
                color = selectedColor;
            } else {
                color = normalColor;
            }
            b.moveChar(curCol, ' ', color, colWidth);
            if (item < range) {
                text[0] = '\0';
                getText(text.data(), item, maxLen);
                // Forcing a terminator at maxLen + 1 keeps strlen inside the buffer even if
                // getText writes one byte more than asked.
                text[maxLen + 1] = '\0';
                const size_t len = std::strlen(text.data());
                std::string shown;
                if ((size_t)indent < len)
                    shown.assign(text.data() + indent, std::min((size_t)colWidth, len - indent));
                b.moveStr(curCol + 1, shown.c_str(), color);
            } else if (i == 0 && j == 0) {
                b.moveStr(curCol + 1, emptyText, getColor(1));
            }
            // The separator is drawn last, on the column's final cell, so it covers any text that
            // runs into it.
            b.moveChar(curCol + colWidth - 1, singleFrame.vertical, getColor(5), 1);
        }
        writeLine(0, i, size.x, 1, b);
    }
}

void TListViewer::focusItem(int item) {
    focused = item;
    if (size.y > 0) {
        // Scrolls only as far as needed to bring the item into view. In one column, an item above
        // the view becomes the top row and one below becomes the bottom row; with 10 rows, topItem
        // 0 and item 15, topItem becomes 6.
        if (item < topItem) {
            if (numCols == 1)
                topItem = item;
            else
                topItem = item - item % size.y;
        } else if ((long long)item >= (long long)topItem + (long long)size.y * numCols) {
            if (numCols == 1)
                topItem = item - size.y + 1;
            else
                topItem = item - item % size.y - size.y * (numCols - 1);
        }
        if (topItem < 0)
            topItem = 0;
    }
    // Setting the bar's value can broadcast cmScrollBarChanged, which handleEvent meets with
    // focused already equal to the value.
    if (vScrollBar != nullptr)
        vScrollBar->setValue(item);
    drawView();
}

void TListViewer::focusItemNum(int item) {
    // Clamps the item into 0..range-1. For an empty list, nothing changes.
    if (item < 0)
        item = 0;
    else if (item >= range && range > 0)
        item = range - 1;
    if (range != 0)
        focusItem(item);
}

TPalette& TListViewer::getPalette() const {
    static TPalette palette(cpListViewer, sizeof(cpListViewer) - 1);
    return palette;
}

void TListViewer::getText(char* dest, int, int) {
    *dest = '\0';
}

Boolean TListViewer::isSelected(int item) {
    // By default, only the focused item counts as selected.
    return item == focused;
}

int TListViewer::itemAt(TPoint local) {
    const int colWidth = size.x / numCols + 1;
    // Reverses draw's layout: row + rows × column + topItem.
    return local.y + size.y * (local.x / colWidth) + topItem;
}

void TListViewer::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        // One press focuses the item under it; a double click selects it.
        int newItem = focused;
        // A press outside the view keeps the current focus.
        if (mouseInView(event.mouse.where))
            newItem = itemAt(makeLocal(event.mouse.where));
        focusItemNum(newItem);
        drawView();
        // A double click selects only when the focused index lies inside the list.
        if ((event.mouse.eventFlags & meDoubleClick) && range > focused)
            selectItem(focused);
        clearEvent(event);
    } else if (event.what == evKeyDown) {
        int newItem;
        const long long page = (long long)size.y * numCols;
        // Space selects the focused item and leaves the focus where it is.
        if (event.keyDown.charScan.charCode == ' ' && focused < range) {
            selectItem(focused);
            newItem = focused;
        } else {
            long long n;
            switch (ctrlToArrow(event.keyDown.keyCode)) {
            case kbUp: n = (long long)focused - 1; break;
            case kbDown: n = (long long)focused + 1; break;
            case kbRight:
                // Left and right move by one column only in multi-column lists. In a single column
                // they return uncleared for other views.
                if (numCols > 1)
                    n = (long long)focused + size.y;
                else
                    return;
                break;
            case kbLeft:
                if (numCols > 1)
                    n = (long long)focused - size.y;
                else
                    return;
                break;
            case kbPgDn: n = focused + page; break;
            case kbPgUp: n = focused - page; break;
            case kbHome: n = topItem; break;
            // Home goes to the top visible item, and End to the last visible one.
            case kbEnd: n = topItem + page - 1; break;
            case kbCtrlPgDn: n = (long long)range - 1; break;
            case kbCtrlPgUp: n = 0; break;
            default: return;
            }
            // The target is computed in long long and clamped to int range; focusItemNum then
            // clamps it to the list.
            newItem = (int)std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, n));
        }
        focusItemNum(newItem);
        drawView();
        clearEvent(event);
    } else if (event.what == evBroadcast) {
        // Broadcasts are acted on only while the viewer can be selected.
        if ((options & ofSelectable) != 0) {
            if (event.message.command == cmScrollBarClicked &&
                (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar)) {
                // A press on either linked bar selects this viewer. The bar sends this message
                // before it scrolls.
                select();
            } else if (event.message.command == cmScrollBarChanged) {
                if (vScrollBar != nullptr && event.message.infoPtr == vScrollBar) {
                    // Follows a change of the vertical bar by focusing its value. The refocus is
                    // skipped when the two already agree, as after focusItem's own setValue.
                    if (vScrollBar->value != focused)
                        focusItemNum(vScrollBar->value);
                    drawView();
                } else if (hScrollBar != nullptr && event.message.infoPtr == hScrollBar) {
                    drawView();
                }
            }
        }
    }
}

void TListViewer::selectItem(int) {
    // The index is ignored. Listeners get the viewer as info and read its focus.
    message(owner, evBroadcast, cmListItemSelected, this);
}

void TListViewer::setRange(int aRange) {
    // A negative range counts as 0. Focus and top item fall back to 0 when they lie past the new
    // end.
    range = aRange < 0 ? 0 : aRange;
    if (focused >= range)
        focused = 0;
    if (topItem >= range)
        topItem = 0;
    if (vScrollBar != nullptr)
        vScrollBar->setParams(focused, 0, range - 1, vScrollBar->pgStep, vScrollBar->arStep);
    drawView();
}

void TListViewer::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if ((aState & (sfSelected | sfActive | sfVisible)) != 0) {
        // The bars are shown only while the viewer is both active and visible, and hidden
        // otherwise.
        const bool show = getState(sfActive) && getState(sfVisible);
        for (TScrollBar* bar : {hScrollBar, vScrollBar}) {
            if (bar == nullptr)
                continue;
            if (show)
                bar->show();
            else
                bar->hide();
        }
        drawView();
    }
}

void TListViewer::shutDown() {
    // Forgets the bars before shutting down, so later calls on this viewer leave them alone.
    hScrollBar = nullptr;
    vScrollBar = nullptr;
    TView::shutDown();
}

// ---- TListBox ----

TListBox::TListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aScrollBar), items(nullptr) {
    setRange(0);
}

TListBox::~TListBox() {
    // The list box owns its collection and shuts it down before deleting it.
    if (items != nullptr) {
        items->shutDown();
        delete items;
        items = nullptr;
    }
}

ushort TListBox::dataSize() {
    return sizeof(TListBoxRec);
}

void TListBox::getData(void* rec) {
    TListBoxRec* p = static_cast<TListBoxRec*>(rec);
    // The record receives the same collection pointer; the box keeps owning that collection.
    p->items = items;
    p->selection = focused;
}

void TListBox::setData(void* rec) {
    TListBoxRec* p = static_cast<TListBoxRec*>(rec);
    // Takes the record's collection through newList, which deletes the previous one unless it is
    // the same, and then restores the focus.
    newList(p->items);
    if (range > 0)
        focusItemNum(p->selection);
    drawView();
}

void TListBox::getText(char* dest, int item, int maxLen) {
    *dest = '\0';
    if (items == nullptr || maxLen < 0)
        return;
    // Each element is read as a C string; a null element yields empty text.
    const char* s = static_cast<const char*>(items->at(item));
    if (s == nullptr)
        return;
    const size_t n = strnlen(s, (size_t)maxLen);
    std::memcpy(dest, s, n);
    dest[n] = '\0';
}

void TListBox::newList(TCollection* aList) {
    // The old collection is deleted only when it differs, so passing the current list again keeps
    // it alive.
    if (items != nullptr && items != aList) {
        items->shutDown();
        delete items;
    }
    items = aList;
    setRange(aList != nullptr ? aList->getCount() : 0);
    // A new, non-empty list starts with its first item focused.
    if (range > 0)
        focusItem(0);
    drawView();
}

// ---- TSortedListBox ----

TSortedListBox::TSortedListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar)
    : TListBox(bounds, aNumCols, aScrollBar), shiftState(0), searchPos(-1) {
    // The cursor starts on column 1, the first text column, and marks the end of the typed prefix.
    showCursor();
    setCursor(1, 0);
}

void TSortedListBox::newList(TCollection* aList) {
    TListBox::newList(aList);
    // A new list starts a new search.
    searchPos = -1;
}

void* TSortedListBox::getKey(const char* s) {
    // The search key is the text itself.
    return const_cast<char*>(s);
}

void TSortedListBox::handleEvent(TEvent& event) {
    constexpr int textMax = 255;  // the longest type-ahead text
    const int oldValue = focused;
    // The base class handles the event first. If that moved the focus (arrows, mouse), the typed
    // prefix no longer applies and the search restarts.
    TListBox::handleEvent(event);
    if (oldValue != focused)
        searchPos = -1;
    if (event.what != evKeyDown || event.keyDown.charScan.charCode == 0)
        return;
    TSortedCollection* sorted = list();
    if (sorted == nullptr)
        return;

    char curString[textMax + 2 + 16];
    // curString starts as the focused item's text. Its first searchPos + 1 bytes are the typed
    // prefix, since that prefix matched this item.
    int value = focused;
    curString[0] = '\0';
    if (value < range)
        getText(curString, value, textMax);
    curString[textMax] = '\0';
    const short oldPos = searchPos;
    const char ch = (char)event.keyDown.charScan.charCode;

    // Backspace shortens the prefix by one. With nothing typed, it returns and leaves the event
    // for others.
    if (event.keyDown.keyCode == kbBack) {
        if (searchPos == -1)
            return;
        curString[searchPos] = '\0';
        --searchPos;
        if (searchPos == -1)
            shiftState = (uchar)event.keyDown.controlKeyState;
    } else if (ch == '.') {
        // A dot extends the prefix through the first '.' in the focused text. With no dot there,
        // the search restarts at -1.
        const char* loc = std::strchr(curString, '.');
        searchPos = loc == nullptr ? -1 : (short)(loc - curString);
    } else {
        // The prefix cannot grow past textMax.
        if (searchPos + 1 >= textMax) {
            // The text cannot grow any longer: the character is dropped.
            if (std::isalpha((uchar)ch))
                clearEvent(event);
            return;
        }
        ++searchPos;
        if (searchPos == 0)
            shiftState = (uchar)event.keyDown.controlKeyState;
        // The typed character is appended after the prefix, overwriting the focused text from that
        // point on.
        curString[searchPos] = ch;
        curString[searchPos + 1] = '\0';
    }

    ccIndex found = 0;
    sorted->search(getKey(curString), found);
    if (found < range) {
        char newString[textMax + 2 + 16];
        newString[0] = '\0';
        getText(newString, found, textMax);
        newString[textMax] = '\0';
        // Accepts only when the found item begins with the prefix, ignoring case. With focus on
        // "apple" and nothing typed, typing 'b' searches "b"; if "banana" is found, the focus
        // moves there with searchPos 0. A following 'x' that finds no item starting with "bx"
        // restores searchPos 0 and keeps the focus.
        if (strncasecmp(curString, newString, (size_t)(searchPos + 1)) == 0) {
            if (found != oldValue) {
                focusItem(found);
                // On a new item, the cursor moves right past the prefix; on the same item, it
                // moves by the change in prefix length.
                setCursor(cursor.x + searchPos, cursor.y);
            } else {
                setCursor(cursor.x + (searchPos - oldPos), cursor.y);
            }
        } else {
            searchPos = oldPos;
        }
    } else {
        searchPos = oldPos;
    }
    // The key is consumed when the prefix changed or it is a letter. Other unmatched characters
    // stay uncleared for other views.
    if (searchPos != oldPos || std::isalpha((uchar)ch))
        clearEvent(event);
}
