// The program: event source with the pending event, idle, the run loop,
// the desktop and the application palette.
#include "tv/program.h"

#include <algorithm>
#include <vector>

#include "tv/memmgr.h"
#include "tv/screen.h"

// The constructor sets application; the destructor clears it only while it still names that
// program.
TProgram* TProgram::application = nullptr;
TStatusLine* TProgram::statusLine = nullptr;
TMenuBar* TProgram::menuBar = nullptr;
TView* TProgram::menuBarView = nullptr;
TDeskTop* TProgram::deskTop = nullptr;
int TProgram::appPalette = apColor;
// This is the single pending-event slot. The lambda gives it a known empty state before the first
// putEvent.
TEvent TProgram::pending = [] {
    TEvent e;
    e.what = evNothing;
    e.message.command = 0;
    e.message.infoPtr = nullptr;
    return e;
}();

TStatusLine::TStatusLine(const TRect& bounds) : TView(bounds) {
    options |= ofPreProcess;
    eventMask |= evBroadcast;
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

TProgInit::TProgInit()
    : createStatusLine(nullptr), createMenuBar(nullptr), createDeskTop(&TProgram::initDeskTop),
      menuBarAsView(nullptr) {}

namespace {
// This runs before the TGroup base is built. When no screen buffer exists yet, resize creates one,
// so the program's bounds and its buffer always have the same size.
TRect programBounds() {
    if (!TScreen::screenBuffer) TScreen::resize();
    return TRect(0, 0, TScreen::screenWidth, TScreen::screenHeight);
}
}  // namespace

// The statics are reset first, so views of an earlier program are not seen. A menu bar is inserted
// only when menuBarAsView is set. The default TProgInit leaves it null, so a menu bar made without
// it is kept in menuBar but never inserted.
TProgram::TProgram() : TGroup(programBounds()) {
    application = this;
    statusLine = nullptr;
    menuBar = nullptr;
    menuBarView = nullptr;
    deskTop = nullptr;
    pending.what = evNothing;
    state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
    options = 0;
    // buffer points into the screen's cell vector. Every TScreen::resize reallocates that vector,
    // which is why cmSysResize loads the pointer again.
    buffer = TScreen::screenBuffer;
    if (createDeskTop && (deskTop = createDeskTop(getExtent())) != nullptr) insert(deskTop);
    if (createStatusLine && (statusLine = createStatusLine(getExtent())) != nullptr) insert(statusLine);
    if (createMenuBar && (menuBar = createMenuBar(getExtent())) != nullptr && menuBarAsView) {
        menuBarView = menuBarAsView(menuBar);
        insert(menuBarView);
    }
}

TProgram::~TProgram() {
    if (application == this) {
        application = nullptr;
        statusLine = nullptr;
        menuBar = nullptr;
        menuBarView = nullptr;
        deskTop = nullptr;
        pending.what = evNothing;
    }
}

// The statics are cleared before TGroup::shutDown tears the subviews down. This way no code
// reaching them through the statics sees views that are being destroyed.
void TProgram::shutDown() {
    statusLine = nullptr;
    menuBar = nullptr;
    menuBarView = nullptr;
    deskTop = nullptr;
    TGroup::shutDown();
}

// A pending event comes first and is taken only once. A key press then goes to the status line
// before anyone else, even while a modal view runs.
void TProgram::getEvent(TEvent& event) {
    if (pending.what != evNothing) {
        event = pending;
        pending.what = evNothing;
    } else {
        readTerminalEvent(event);
    }
    if (statusLine && (event.what & evKeyDown)) statusLine->handleEvent(event);
}

namespace {

// The background work started and not yet stopped, in the order started.
std::vector<TBackgroundWork*>& backgroundWork() {
    // A function-local static is built on first use, so it is ready even when background work
    // starts during another file's static initialisation.
    static std::vector<TBackgroundWork*> work;
    return work;
}

}  // namespace

TBackgroundWork::~TBackgroundWork() { stop(); }

bool TBackgroundWork::running() const {
    const auto& work = backgroundWork();
    return std::find(work.begin(), work.end(), this) != work.end();
}

void TBackgroundWork::start() {
    // A work is never listed twice, so it gets at most one slice per turn.
    if (!running()) backgroundWork().push_back(this);
}

void TBackgroundWork::stop() {
    auto& work = backgroundWork();
    // Erase-remove does nothing when the work is not listed. That lets the destructor call it on
    // work that was never started.
    work.erase(std::remove(work.begin(), work.end(), this), work.end());
}

void TProgram::runBackgroundSlices() {
    // A copy: a slice may stop (or destroy) its own or another work.
    const std::vector<TBackgroundWork*> work = backgroundWork();
    for (TBackgroundWork* w : work) {
        const auto& now = backgroundWork();
        // Each work is looked up again in the live list before its slice runs. A work stopped or
        // destroyed by an earlier slice in this turn is therefore skipped. A work started during
        // the turn waits for the next one.
        if (std::find(now.begin(), now.end(), w) != now.end() && !w->runSlice()) w->stop();
    }
}

void TProgram::readTerminalEvent(TEvent& event) {
    TTerminal* t = TScreen::terminal();
    if (!t) {
        runBackgroundSlices();
        event.what = evNothing;
        idle();
        return;
    }
    const bool working = !backgroundWork().empty();
    // The idle step comes before the first wait, and on every turn while work runs. Otherwise idle
    // runs only on the terminal's wake-up command.
    if (!hasWaited || working) {
        hasWaited = True;
        idle();
    }
    // What the last turn drew goes out before a slice of work holds the
    // program up; what the slice draws goes out with the next turn.
    TScreen::flush();
    // With work running, the terminal is only polled, so the loop keeps coming back to run slices.
    // Without work, getEvent waits for input.
    if (working) {
        runBackgroundSlices();
        t->pollEvent(event);
    } else {
        t->getEvent(event);
    }
    handleSystemEvent(event);
}

void TProgram::handleSystemEvent(TEvent& event) {
    if (event.what != evCommand) return;
    switch (event.message.command) {
    case cmSysRepaint:
        redraw();
        clearEvent(event);
        break;
    case cmSysResize:
        TScreen::resize();
        // The new screen buffer must be loaded before changeBounds redraws, or drawing would go
        // into the old cells.
        buffer = TScreen::screenBuffer;
        changeBounds(TRect(0, 0, TScreen::screenWidth, TScreen::screenHeight));
        setState(sfExposed, False);
        setState(sfExposed, True);
        redraw();
        clearEvent(event);
        break;
    case cmSysWakeup:
        idle();
        clearEvent(event);
        break;
    default:
        break;
    }
}

void TProgram::putEvent(TEvent& event) { pending = event; }

void TProgram::handleEvent(TEvent& event) {
    if (event.what == evKeyDown) {
        char c = getAltChar(event.keyDown.keyCode);
        if (c >= '1' && c <= '9') {
            // Alt-3 gives c == '3', so the number 3 travels as the info pointer. The key is
            // cleared only when message returns non-null, that is, when some window cleared the
            // broadcast.
            if (message(deskTop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(size_t(c - '0'))))
                clearEvent(event);
        }
    }
    TGroup::handleEvent(event);
    // cmQuit is checked after the group has run, so a subview may take it first and keep the
    // program running.
    if (event.what == evCommand && event.message.command == cmQuit) {
        endModal(cmQuit);
        clearEvent(event);
    }
}

void TProgram::eventError(TEvent& event) {
    // A modal view (a dialog) runs its own loop and does not reach the menu
    // bar; the menu command goes to the program, whose menu bar takes it.
    if (event.what == evCommand && event.message.command == cmMenu && TheTopView && TheTopView != this)
        handleEvent(event);
}

TPalette& TProgram::getPalette() const {
    // sizeof minus one leaves out the literal's terminating NUL byte. All three palettes use the
    // same colour table.
    static TPalette palettes[] = {TPalette(cpAppColor, sizeof(cpAppColor) - 1),
                                  TPalette(cpAppColor, sizeof(cpAppColor) - 1),
                                  TPalette(cpAppColor, sizeof(cpAppColor) - 1)};
    // An out-of-range appPalette falls back to apColor; for example, appPalette == 7 selects
    // palettes[0].
    int i = appPalette >= apColor && appPalette <= apMonochrome ? appPalette : apColor;
    return palettes[i];
}

void TProgram::idle() {
    if (statusLine) statusLine->update();
    // Several command-set changes between idle steps produce a single cmCommandSetChanged
    // broadcast.
    if (commandSetChanged) {
        message(this, evBroadcast, cmCommandSetChanged, nullptr);
        commandSetChanged = False;
    }
}

void TProgram::run() { execute(); }

void TProgram::setScreenMode(ushort) { redraw(); }

// On low memory or a failed valid(cmValid), p is destroyed. After a null return the caller must
// not touch p.
TView* TProgram::validView(TView* p) {
    if (!p) return nullptr;
    if (lowMemory()) {
        destroy(p);
        outOfMemory();
        return nullptr;
    }
    if (!p->valid(cmValid)) {
        destroy(p);
        return nullptr;
    }
    return p;
}

Boolean TProgram::canMoveFocus() { return deskTop ? deskTop->valid(cmReleasedFocus) : True; }

// The window is destroyed when the desktop refuses to release focus or there is no desktop. Null
// then means the window no longer exists.
TWindow* TProgram::insertWindow(TWindow* pWin) {
    if (validView(pWin)) {
        if (canMoveFocus() && deskTop) {
            deskTop->insert(pWin);
            return pWin;
        }
        destroy(pWin);
    }
    return nullptr;
}

// The dialog runs modally in the desktop, or in the program when there is none. data is copied
// back only when the result is not cmCancel. The dialog is always destroyed before the result is
// returned.
ushort TProgram::executeDialog(TDialog* pD, void* data) {
    ushort c = cmCancel;
    if (validView(pD)) {
        if (data) pD->setData(data);
        c = (deskTop ? static_cast<TGroup*>(deskTop) : this)->execView(pD);
        if (c != cmCancel && data) pD->getData(data);
        destroy(pD);
    }
    return c;
}

TStatusLine* TProgram::initStatusLine(TRect) { return nullptr; }

TMenuBar* TProgram::initMenuBar(TRect) { return nullptr; }

// One row is left at the top and one at the bottom; for example, (0,0,80,25) becomes (0,1,80,24).
TDeskTop* TProgram::initDeskTop(TRect r) {
    r.a.y++;
    r.b.y--;
    return new TDeskTop(r);
}

TApplication::TApplication() {}

// Closing the screen gives the terminal back when the application ends.
TApplication::~TApplication() { TScreen::close(); }

void TApplication::suspend() { TScreen::suspend(); }

void TApplication::resume() {
    TScreen::resume();
    redraw();
}
