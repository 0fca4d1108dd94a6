// The viewer on the screen: its lines drawn, its keys and events, and its
// window, which reads the rest of a large file between events.
#include "controls/viewer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/i18n.h"
#include "tv/util.h"

namespace {

// Key maps: a count, then (key code, command) pairs. A command whose high
// byte is 0xFF is a prefix: its low byte becomes the key state.
const ushort firstKeys[] = {
    37,
    kbCtrlA, cmWordLeft,      kbCtrlC, cmPageDown,   kbCtrlD, cmCharRight,  kbCtrlE, cmLineUp,
    kbCtrlF, cmWordRight,     kbCtrlG, cmDelChar,    kbCtrlH, cmBackSpace,  kbCtrlK, 0xFF02,
    kbCtrlL, cmSearchAgain,   kbCtrlM, cmNewLine,    kbCtrlO, cmIndentMode, kbCtrlQ, 0xFF01,
    kbCtrlR, cmPageUp,        kbCtrlS, cmCharLeft,   kbCtrlT, cmDelWord,    kbCtrlU, cmUndo,
    kbCtrlV, cmInsMode,       kbCtrlX, cmLineDown,   kbCtrlY, cmDelLine,    kbLeft, cmCharLeft,
    kbRight, cmCharRight,     kbCtrlLeft, cmWordLeft, kbCtrlRight, cmWordRight, kbHome, cmLineStart,
    kbEnd, cmLineEnd,         kbUp, cmLineUp,        kbDown, cmLineDown,    kbPgUp, cmPageUp,
    kbPgDn, cmPageDown,       kbCtrlPgUp, cmTextStart, kbCtrlPgDn, cmTextEnd, kbIns, cmInsMode,
    kbDel, cmDelChar,         kbShiftIns, cmPaste,   kbShiftDel, cmCut,     kbCtrlIns, cmCopy,
    kbCtrlDel, cmClear,
};

// After Ctrl-Q, the second key is looked up here. convertEvent has already turned a Ctrl letter or
// a lowercase letter into its capital, so Ctrl-Q F, Ctrl-Q f and Ctrl-Q Ctrl-F all give cmFind.
const ushort quickKeys[] = {
    8,
    'A', cmReplace, 'C', cmTextEnd, 'D', cmLineEnd, 'F', cmFind,
    'H', cmDelStart, 'R', cmTextStart, 'S', cmLineStart, 'Y', cmDelEnd,
};

// By key state: no map after Ctrl-K.
const ushort* const keyMap[] = {firstKeys, quickKeys, nullptr};

// Returns 0 when there is no map or no match. An entry whose high byte is 0 matches any key with
// the same low byte; any other entry needs both bytes to match.
ushort scanKeyMap(const ushort* map, ushort key) {
    if (map == nullptr)
        return 0;
    const ushort n = map[0];
    for (ushort i = 0; i < n; ++i) {
        const ushort k = map[1 + 2 * i];
        if ((k & 0xFF) == (key & 0xFF) && ((k >> 8) == 0 || (k >> 8) == (key >> 8)))
            return map[2 + 2 * i];
    }
    return 0;
}

// What a byte of the text shows as.
uchar shownByte(char c) {
    // The byte is taken as unsigned, so bytes from 0x80 up compare as large values rather than
    // negative ones.
    const uchar u = (uchar)c;
    if (u == '\r')
        return ' ';
    if (u < 0x20 || u >= 0x80)
        return '.';
    return u;
}

// A size in the largest unit that divides it: "1 GiB", "3 MiB", "100 bytes".
std::string sizeText(size_t n) {
    static const char* const units[] = {" bytes", " KiB", " MiB", " GiB"};
    int unit = 0;
    // Only exact multiples move up a unit, and GiB is the largest unit. For example, 3145728 gives
    // "3 MiB", while 1536 stays "1536 bytes" because 1536 % 1024 is 512.
    while (unit < 3 && n >= 1024 && n % 1024 == 0) {
        n /= 1024;
        ++unit;
    }
    return std::to_string(n) + units[unit];
}

// Enables or disables the commands of a read-only view.
void setViewerCommands(Boolean enable) {
    for (ushort cmd : {ushort(32), ushort(33)}) {
        TCommandSet s;
        s += cmd;
        TView::setCmdState(s, enable);
    }
}

}  // namespace

// ---- drawing ----

void TViewer::formatLine(TScreenCell* cells, size_t p, int firstColumn, int w, ushort color) const {
    // Each cell holds the attribute in its high byte and the character in its low byte.
    const TScreenCell attr = (TScreenCell)((color & 0xFF) << 8);
    // last is one past the final column shown. Doing this sum in long long keeps firstColumn + w
    // and the tab columns from overflowing int.
    const long long last = (long long)firstColumn + w;
    long long col = 0;
    for (; p < bufLen && col < last; ++p) {
        const char c = buffer[p];
        if (c == '\n')
            break;
        const long long nextCol = columnAfter(col, c);
        const uchar shown = c == '\t' ? ' ' : shownByte(c);
        // A byte that starts left of the view fills only the columns from firstColumn on. For
        // example, a tab at column 5 reaches column 8, so with firstColumn 6 it fills cells 0 and
        // 1 with blanks.
        for (long long x = std::max(col, (long long)firstColumn); x < nextCol && x < last; ++x)
            cells[x - firstColumn] = attr | shown;
        col = nextCol;
    }
    // Pads the rest of the row with blanks after the line's end. If the line already filled the
    // row, nothing is added.
    for (long long x = std::max(col, (long long)firstColumn); x < last; ++x)
        cells[x - firstColumn] = attr | ' ';
}

// Each screen row shows one line, starting at p and advancing by nextLine. At bufLen, nextChar
// does not move p and formatLine writes only blanks, so rows past the text come out empty.
void TViewer::drawLines(int y, int count, size_t p) {
    if (size.x <= 0)
        return;
    const ushort color = getColor(0x0201);
    std::vector<TScreenCell> cells((size_t)size.x);
    for (int i = 0; i < count; ++i) {
        formatLine(cells.data(), p, delta.x, size.x, color);
        writeLine(0, y + i, size.x, 1, cells.data());
        p = nextLine(p);
    }
}

void TViewer::draw() {
    if (drawLine != delta.y) {
        drawPtr = lineMove(drawPtr, (long)delta.y - drawLine);
        drawLine = delta.y;
    }
    drawLines(0, size.y, drawPtr);
}

TPalette& TViewer::getPalette() const {
    return palette;
}

// ---- events ----

void TViewer::convertEvent(TEvent& event) {
    if (event.what != evKeyDown)
        return;
    ushort key = event.keyDown.keyCode;
    // After a prefix, a Ctrl letter (low byte 0x01..0x1A) becomes its capital, and a lowercase
    // letter does too. For example, Ctrl-F is 0x06, and 0x06 + 0x40 gives 'F'.
    if (keyState != 0) {
        if ((key & 0xFF) >= 0x01 && (key & 0xFF) <= 0x1A)
            key += 0x40;
        if ((key & 0xFF) >= 'a' && (key & 0xFF) <= 'z')
            key -= 0x20;
    }
    // A keyState outside 0..2 uses the null map, so the key yields no command.
    const ushort command = scanKeyMap(keyMap[keyState < 0 || keyState > 2 ? 2 : keyState], key);
    // A prefix covers only the next key, whether or not that key matches.
    keyState = 0;
    if (command == 0)
        return;
    // Ctrl-Q gives 0xFF01, so the next key is looked up in quickKeys. Ctrl-K gives 0xFF02, which
    // selects the null map, so the key after it passes on unconverted.
    if ((command >> 8) == 0xFF) {
        keyState = command & 0xFF;
        clearEvent(event);
    } else {
        event.what = evCommand;
        event.message.command = command;
        event.message.infoPtr = nullptr;
    }
}

size_t TViewer::getMousePtr(TPoint m) {
    TPoint mouse = makeLocal(m);
    // Clamping makes a drag outside the viewer pick the nearest row and column on screen.
    mouse.x = std::max(0, std::min(mouse.x, size.x - 1));
    mouse.y = std::max(0, std::min(mouse.y, size.y - 1));
    // The row is counted from the cached drawPtr at line drawLine. The column is mouse.x + delta.x
    // in text columns, which charPtr turns into a position.
    return charPtr(lineMove(drawPtr, (long)mouse.y + delta.y - drawLine), mouse.x + delta.x);
}

void TViewer::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    convertEvent(event);
    // This is decided before the command moves the cursor. A cursor whose line was off screen is
    // then centred by trackCursor, not just brought to an edge.
    const Boolean center = !cursorVisible();
    switch (event.what) {
    case evMouseDown: {
        const uchar mode = (event.mouse.eventFlags & meDoubleClick) != 0 ? smDouble : 0;
        // The cursor follows the mouse while the button is held; the view
        // itself does not scroll.
        do {
            lock();
            setCurPtr(getMousePtr(event.mouse.where), mode);
            unlock();
        } while (mouseEvent(event, evMouseMove | evMouseAuto));
        clearEvent(event);
        break;
    }
    case evKeyDown: {
        const uchar c = event.keyDown.charScan.charCode;
        // A tab and the printable characters are swallowed so that no other view takes them as
        // typing. Keys that did not become commands otherwise pass on.
        if (c == '\t' || (c >= 0x20 && c <= 0xFE)) {
            // Nothing can be typed into the text.
            lock();
            unlock();
            clearEvent(event);
        }
        break;
    }
    case evCommand: {
        lock();
        switch (event.message.command) {
        case cmCharLeft: setCurPtr(prevChar(curPtr), 0); break;
        case cmCharRight: setCurPtr(nextChar(curPtr), 0); break;
        case cmWordLeft: setCurPtr(prevWord(curPtr), 0); break;
        case cmWordRight: setCurPtr(nextWord(curPtr), 0); break;
        case cmLineStart: setCurPtr(lineStart(curPtr), 0); break;
        case cmLineEnd: setCurPtr(lineEnd(curPtr), 0); break;
        case cmLineUp: setCurPtr(lineMove(curPtr, -1), 0); break;
        case cmLineDown: setCurPtr(lineMove(curPtr, 1), 0); break;
        // A page is one line less than the view's height, so one line stays in sight: with 25
        // rows, the cursor moves 24 lines.
        case cmPageUp: setCurPtr(lineMove(curPtr, 1 - size.y), 0); break;
        case cmPageDown: setCurPtr(lineMove(curPtr, size.y - 1), 0); break;
        case cmTextStart: setCurPtr(0, 0); break;
        case cmTextEnd: setCurPtr(bufLen, 0); break;
        case cmInsMode:
            overwrite = !overwrite;
            // The cursor's shape follows the overwrite toggle.
            setState(sfCursorIns, !getState(sfCursorIns));
            break;
        case cmIndentMode: autoIndent = !autoIndent; break;
        default:
            // Commands that are not the viewer's undo the lock and leave the event for other
            // views, without tracking the cursor.
            unlock();
            return;
        }
        trackCursor(center);
        unlock();
        clearEvent(event);
        break;
    }
    case evBroadcast:
        // Only the viewer's own bars are heeded. The null test keeps a broadcast with a null
        // infoPtr from matching a bar that is already gone.
        if (event.message.command == cmScrollBarChanged &&
            (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar) &&
            event.message.infoPtr != nullptr) {
            if (event.message.infoPtr == hScrollBar && hScrollBar->value != delta.x) {
                delta.x = hScrollBar->value;
                update(ufView);
            } else if (event.message.infoPtr == vScrollBar && vScrollBar->value != delta.y) {
                delta.y = vScrollBar->value;
                update(ufView);
            }
            clearEvent(event);
        }
        break;
    default:
        break;
    }
}

// Skips null members, so after shutDown, which clears them, this touches no view.
void TViewer::setBarsVisible(Boolean visible) {
    for (TView* v : {static_cast<TView*>(hScrollBar), static_cast<TView*>(vScrollBar),
                     static_cast<TView*>(indicator)}) {
        if (v == nullptr)
            continue;
        if (visible)
            v->show();
        else
            v->hide();
    }
}

void TViewer::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // Gaining or losing sfActive shows or hides the bars and the indicator, and enables or
    // disables the viewer's commands.
    if ((aState & sfActive) != 0) {
        setBarsVisible(enable);
        updateCommands();
    }
    if ((aState & sfExposed) != 0 && enable)
        unlock();
}

void TViewer::updateCommands() {
    setViewerCommands((state & sfActive) != 0);
}

Boolean TViewer::valid(ushort command) {
    return command == cmValid ? Boolean(isValid != 0) : True;
}

void TViewer::shutDown() {
    setViewerCommands(False);
    doneBuffer();
    // An empty text keeps the text model within the buffer, which is now gone.
    bufLen = 0;
    hScrollBar = nullptr;
    vScrollBar = nullptr;
    indicator = nullptr;
    TView::shutDown();
}

// ---- the window ----

TViewWindow::TViewWindow(const TRect& bounds, const char* fileName, short aNumber)
    : TWindowInit(&TWindow::initFrame), TWindow(bounds, nullptr, aNumber), viewer(nullptr) {
    state |= sfExposed;
    options |= ofSelectable | ofFirstClick | ofTileable;
    const int w = size.x, h = size.y;
    // The horizontal bar runs along the bottom frame row, right of the indicator at columns 2 to
    // 16, and stops short of the corner.
    TScrollBar* hBar = new TScrollBar(TRect(18, h - 1, w - 2, h));
    // The bars and indicator start hidden. The viewer's setState shows them only while it is
    // active.
    hBar->hide();
    insert(hBar);
    TScrollBar* vBar = new TScrollBar(TRect(w - 1, 1, w, h - 1));
    vBar->hide();
    insert(vBar);
    TIndicator* ind = new TIndicator(TRect(2, h - 1, 16, h));
    ind->hide();
    insert(ind);
    TRect r = getExtent();
    // The viewer fills the inside of the frame.
    r.grow(-1, -1);
    viewer = new TViewer(r, hBar, vBar, ind, 0x8000, fileName);
    insert(viewer);
    showReadTitle();
    // The background read starts only when the first read left part of the file unread.
    if (viewer->reading())
        start();
}

bool TViewWindow::runSlice() {
    const bool more = viewer->readSlice();
    // The title is refreshed after every slice, so the percentage keeps up, and the "read" part
    // goes once reading() turns false.
    showReadTitle();
    return more;
}

void TViewWindow::showReadTitle() {
    std::string text;
    if (viewer->showsPart)
        text = fillIn(tr("The view stops at %s"), "%s", sizeText(viewer->bufSize));
    if (viewer->reading() && viewer->bufSize > 0) {
        // The share of bufSize read so far, rounded down: 3 MiB of 12 MiB gives "25%". The bufSize
        // > 0 test above rules out a division by zero.
        const std::string percent = std::to_string(viewer->bufLen * 100 / viewer->bufSize) + "%";
        const std::string progress = fillIn(tr("%s read"), "%s", percent);
        text = text.empty() ? progress : text + ", " + progress;
    }
    // When the text is unchanged, the old title is neither replaced nor redrawn, which saves a
    // frame redraw on slices that do not change the percentage.
    if (text == (title != nullptr ? title : ""))
        return;
    delete[] title;
    title = text.empty() ? nullptr : newStr(text.c_str());
    if (frame != nullptr)
        frame->drawView();
}

void TViewWindow::sizeLimits(TPoint& min, TPoint& max) {
    TWindow::sizeLimits(min, max);
    // The fixed minimum replaces whatever minimum TWindow gave.
    min = TPoint{24, 6};
}

void TViewWindow::handleEvent(TEvent& event) {
    TWindow::handleEvent(event);
    if (event.what == evMouseDown) {
        // A press on no subview brings the window to the front.
        makeFirst();
        // Waits for the button's release, ignoring the moves.
        while (mouseEvent(event, evMouseMove)) {
        }
        clearEvent(event);
    } else if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc && (flags & wfClose) != 0) {
        if ((state & sfModal) != 0) {
            // A modal window turns Esc into cmCancel instead of closing itself.
            repostEvent(this, event, evCommand, cmCancel);
        } else {
            event.what = evNothing;
            close();  // the window is gone
        }
    } else if (event.what == evBroadcast && event.message.command == cmUpdateTitle) {
        // The cmUpdateTitle broadcast is consumed without changing the title, which only
        // showReadTitle sets.
        clearEvent(event);
    }
}

void TViewWindow::close() {
    TWindow::close();
}
