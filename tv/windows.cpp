// Frames, windows, dialogs, the background and the desktop.
#include <algorithm>
#include <cstring>

#include "tv/glyphs.h"
#include "tv/views.h"

// ---- TFrame

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
    // The frame keeps its top-left corner and changes with its owner's right and bottom edges; it
    // also asks for broadcast events on top of the default mask.
    growMode = gfGrowHiX | gfGrowHiY;
    eventMask |= evBroadcast;
}

void TFrame::draw() {
    ushort cFrame, cTitle;
    const TFrameChars* f;
    // Picks colours and line style from the state, dragging first: 0x0505 maps palette entry 5
    // into both bytes, an inactive frame uses entry 1, and an active one maps 3 into the low byte
    // and 5 into the high byte. A title's 0 high byte stays 0 through getColor.
    if (state & sfDragging) {
        cFrame = 0x0505;
        cTitle = 0x0005;
        f = &singleFrame;
    } else if (!(state & sfActive)) {
        cFrame = 0x0101;
        cTitle = 0x0002;
        f = &singleFrame;
    } else {
        cFrame = 0x0503;
        cTitle = 0x0004;
        f = &doubleFrame;
    }
    cFrame = getColor(cFrame);
    cTitle = getColor(cTitle);
    // Wider frames are drawn only up to maxViewWidth columns; a frame with no width or no rows
    // draws nothing.
    const int width = std::min(int(size.x), maxViewWidth);
    if (width <= 0 || size.y <= 0) return;

    TDrawBuffer b;
    b.moveChar(0, f->horizontal, cFrame, ushort(width));
    b.putChar(0, uchar(f->topLeft));
    b.putChar(ushort(width - 1), uchar(f->topRight));
    // Only a TWindow owner supplies a title and number. getTitle is offered width - 10 columns, so
    // at least five columns stay free on each side of the title.
    TWindow* w = dynamic_cast<TWindow*>(owner);
    if (w) {
        const char* title = w->getTitle(short(width - 10));
        if (title && *title) {
            // Centres the title with one blank on each side. Example: width 30 and title "Edit"
            // give l = 4 and i = 13, so the title fills columns 13 to 16, with blanks at 12 and
            // 17.
            int l = std::min(int(strlen(title)), width - 10);
            if (l > 0) {
                int i = (width - l) / 2;
                b.putChar(ushort(i - 1), ' ');
                b.moveBuf(ushort(i), title, cTitle, ushort(l));
                b.putChar(ushort(i + l), ' ');
            }
        }
        // Only a nonzero number below 10 is shown, as one digit four columns from the right edge.
        if (w->number != wnNoNumber && w->number < 10 && width > 5) {
            int i = width - 4;
            b.putChar(ushort(i), ushort('0' + w->number));
        }
    }
    writeLine(0, 0, width, 1, b);

    // All middle rows come from one buffer written with height size.y - 2. A one-row frame gets
    // only its top line, and a two-row frame gets a top and a bottom line.
    if (size.y > 2) {
        b.moveChar(0, ' ', cFrame, ushort(width));
        b.putChar(0, uchar(f->vertical));
        b.putChar(ushort(width - 1), uchar(f->vertical));
        writeLine(0, 1, width, size.y - 2, b);
    }
    if (size.y > 1) {
        b.moveChar(0, f->horizontal, cFrame, ushort(width));
        b.putChar(0, uchar(f->bottomLeft));
        b.putChar(ushort(width - 1), uchar(f->bottomRight));
        writeLine(0, size.y - 1, width, 1, b);
    }
}

TPalette& TFrame::getPalette() const {
    static TPalette palette(cpFrame, sizeof(cpFrame) - 1);
    return palette;
}

void TFrame::handleEvent(TEvent& event) { TView::handleEvent(event); }

void TFrame::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // draw chooses its style from sfActive and sfDragging, so a change in either repaints the
    // frame.
    if (aState & (sfActive | sfDragging)) drawView();
}

// ---- TWindow

TWindowInit::TWindowInit() : createFrame(&TWindow::initFrame) {}

// TWindowInit is a virtual base, so the most-derived class sets createFrame; TDialog passes its
// own. zoomRect starts at the first bounds, and the title is a copy that the destructor frees.
TWindow::TWindow(const TRect& bounds, const char* aTitle, short aNumber)
    : TWindowInit(&TWindow::initFrame), TGroup(bounds), flags(wfMove | wfGrow | wfClose | wfZoom),
      zoomRect(getBounds()), number(aNumber), palette(wpBlueWindow), frame(nullptr), title(newStr(aTitle)) {
    state |= sfShadow;
    options |= ofSelectable | ofTopSelect;
    growMode = gfGrowAll | gfGrowRel;
    // The frame covers the whole extent. If createFrame is null or returns null, frame stays null
    // and nothing is inserted.
    if (createFrame && (frame = createFrame(getExtent())) != nullptr) insert(frame);
}

TWindow::~TWindow() { delete[] title; }

// When valid(cmClose) is False, the window stays as it is.
void TWindow::close() {
    if (valid(cmClose)) {
        frame = nullptr;
        destroy(this);
    }
}

TPalette& TWindow::getPalette() const {
    static TPalette blue(cpBlueWindow, sizeof(cpBlueWindow) - 1);
    static TPalette cyan(cpCyanWindow, sizeof(cpCyanWindow) - 1);
    static TPalette gray(cpGrayWindow, sizeof(cpGrayWindow) - 1);
    switch (palette) {
    case wpCyanWindow:
        return cyan;
    case wpGrayWindow:
        return gray;
    default:
        return blue;
    }
}

const char* TWindow::getTitle(short) { return title; }

void TWindow::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    if (event.what == evCommand) {
        // A close command is taken only when it names no window or names this one. A modal window
        // is not destroyed here; it passes the event to repostEvent as cmCancel.
        if (event.message.command == cmClose && (flags & wfClose) &&
            (event.message.infoPtr == nullptr || event.message.infoPtr == this)) {
            clearEvent(event);
            if (!(state & sfModal))
                close();
            else
                repostEvent(this, event, evCommand, cmCancel);
        }
    } else if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbTab) {
            focusNext(False);
            clearEvent(event);
        } else if (event.keyDown.keyCode == kbShiftTab) {
            focusNext(True);
            clearEvent(event);
        }
    } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum &&
               event.message.infoInt == number && (options & ofSelectable)) {
        // Answers the cmSelectWindowNum broadcast whose number matches its own.
        select();
        clearEvent(event);
    }
}

TFrame* TWindow::initFrame(TRect r) { return new TFrame(r); }

void TWindow::setState(ushort aState, Boolean enable) {
    TGroup::setState(aState, enable);
    // Selection drives sfActive and the window commands. Example: a dialog's wfMove | wfClose
    // gives cmNext, cmPrev, cmResize and cmClose, but no cmZoom. The inner call passes only
    // sfActive, so it does not recurse again.
    if (aState & sfSelected) {
        setState(sfActive, enable);
        TCommandSet windowCommands;
        windowCommands += cmNext;
        windowCommands += cmPrev;
        if (flags & (wfGrow | wfMove)) windowCommands += cmResize;
        if (flags & wfClose) windowCommands += cmClose;
        if (flags & wfZoom) windowCommands += cmZoom;
        if (enable)
            enableCommands(windowCommands);
        else
            disableCommands(windowCommands);
    }
}

void TWindow::sizeLimits(TPoint& min, TPoint& max) {
    TView::sizeLimits(min, max);
    // Keeps TView's maximum but sets a minimum of 16 by 6.
    min.x = 16;
    min.y = 6;
}

void TWindow::shutDown() {
    frame = nullptr;
    TGroup::shutDown();
}

// ---- TDialog

TDialog::TDialog(const TRect& bounds, const char* aTitle)
    : TWindowInit(&TDialog::initFrame), TWindow(bounds, aTitle, wnNoNumber) {
    // A dialog does not resize with its owner and cannot grow or zoom.
    growMode = 0;
    flags = wfMove | wfClose;
    palette = dpGrayDialog;
}

TPalette& TDialog::getPalette() const {
    static TPalette gray(cpGrayDialog, sizeof(cpGrayDialog) - 1);
    return gray;
}

void TDialog::handleEvent(TEvent& event) {
    TWindow::handleEvent(event);
    // Runs after TWindow and its subviews have seen the event. Esc goes to repostEvent as a
    // cmCancel command, and Enter as a cmDefault broadcast.
    switch (event.what) {
    case evKeyDown:
        switch (event.keyDown.keyCode) {
        case kbEsc:
            repostEvent(this, event, evCommand, cmCancel);
            break;
        case kbEnter:
            repostEvent(this, event, evBroadcast, cmDefault);
            break;
        default:
            break;
        }
        break;
    case evCommand:
        switch (event.message.command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
            // A modal dialog ends with the command as its result. A modeless one leaves the event
            // for others.
            if (state & sfModal) {
                endModal(event.message.command);
                clearEvent(event);
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

Boolean TDialog::valid(ushort command) {
    // Cancel is always accepted, so cancelling skips the subviews' validation.
    if (command == cmCancel) return True;
    return TGroup::valid(command);
}

// ---- TBackground

TBackground::TBackground(const TRect& bounds, char aPattern) : TView(bounds), pattern(aPattern) {
    growMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::draw() {
    TDrawBuffer b;
    // One row of the pattern, capped at maxViewWidth, is repeated over all size.y rows.
    b.moveChar(0, pattern, getColor(0x01), ushort(std::max(0, std::min(int(size.x), maxViewWidth))));
    writeLine(0, 0, size.x, size.y, b);
}

TPalette& TBackground::getPalette() const {
    static TPalette palette(cpBackground, sizeof(cpBackground) - 1);
    return palette;
}

// ---- TDeskTop

TDeskTopInit::TDeskTopInit() : createBackground(&TDeskTop::initBackground) {}

TDeskTop::TDeskTop(const TRect& bounds)
    : TDeskTopInit(&TDeskTop::initBackground), TGroup(bounds), background(nullptr) {
    growMode = gfGrowHiX | gfGrowHiY;
    // Like the frame, the background fills the extent and is inserted first, so it stays behind
    // the later views.
    if (createBackground && (background = createBackground(getExtent())) != nullptr) insert(background);
}

void TDeskTop::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    if (event.what == evCommand) {
        switch (event.message.command) {
        case cmNext:
            // Both commands act only when the desk top allows cmReleasedFocus, and each is cleared
            // either way. cmPrev moves the current view to just in front of the background.
            if (valid(cmReleasedFocus)) selectNext(False);
            clearEvent(event);
            break;
        case cmPrev:
            if (valid(cmReleasedFocus) && current) current->putInFrontOf(background);
            clearEvent(event);
            break;
        default:
            break;
        }
    }
}

TBackground* TDeskTop::initBackground(TRect r) { return new TBackground(r, defaultBkgrnd); }

void TDeskTop::shutDown() {
    background = nullptr;
    TGroup::shutDown();
}
