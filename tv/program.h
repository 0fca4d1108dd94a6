// The program: TProgInit (the three factories), TProgram (event source with
// its pending event, idle, run loop, desktop/menu bar/status line globals,
// application palette) and TApplication.
#pragma once

#include "tv/views.h"

class TMenuBar;
class TDeskTop;

// The status line: the program has none; this minimal class lets a factory
// return one (or null, which is what the program's own factory returns).
class TStatusLine : public TView {
public:
    explicit TStatusLine(const TRect& bounds);
    virtual void update() {}
};

class TProgInit {
public:
    // The factories, called by the TProgram constructor; any may return null.
    // (A template only so that TMenuBar need be complete only where a program
    // passes its own menu-bar factory.)
    template <class M = TMenuBar>
    TProgInit(TStatusLine* (*cStatusLine)(TRect), M* (*cMenuBar)(TRect), TDeskTop* (*cDeskTop)(TRect))
        : createStatusLine(cStatusLine), createMenuBar(cMenuBar), createDeskTop(cDeskTop),
          menuBarAsView(&asView<M>) {}
    // The program's defaults: no status line, no menu bar, the standard desktop.
    TProgInit();

    TStatusLine* (*createStatusLine)(TRect);
    TMenuBar* (*createMenuBar)(TRect);
    TDeskTop* (*createDeskTop)(TRect);
    TView* (*menuBarAsView)(TMenuBar*);

private:
    template <class M>
    static TView* asView(TMenuBar* m) { return static_cast<M*>(m); }
};

// Work done between events, one bounded slice at a time (a log window
// reading a large file). While any is started, the program's event source
// does not wait for input: each turn runs a slice of each, takes an idle
// step and takes an event only when one is ready. Destroying it stops it.
class TBackgroundWork {
public:
    virtual ~TBackgroundWork();
    // One slice of a few dozen milliseconds at most; false when nothing is
    // left (the work is then stopped).
    virtual bool runSlice() = 0;
    // Whether it has been started and not stopped since.
    bool running() const;
    void start();
    void stop();
};

// Application palettes (TProgram::appPalette).
constexpr int apColor = 0, apBlackWhite = 1, apMonochrome = 2;

// The application colour palette: 63 entries.
#define cpAppColor                                                                                    \
    "\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x1F\x37\x3F\x3A\x13\x13\x3E\x21\x3F\x70" \
    "\x7F\x7A\x13\x13\x70\x7F\x7E\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30\x3F" \
    "\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38\x00"

class TProgram : public TGroup, public virtual TProgInit {
public:
    // Builds the program over the whole screen, then the desktop, status
    // line and menu bar from the factories. The terminal is opened first
    // (TScreen::open; tests open the headless one); without one the program
    // draws into a screen buffer that nothing shows.
    TProgram();
    ~TProgram() override;

    // The event source of every modal loop: the pending event when there is
    // one, else the terminal's next event (readTerminalEvent).
    void getEvent(TEvent& event) override;
    // Fills the single pending-event slot (a second put replaces the first).
    void putEvent(TEvent& event) override;
    // Alt-1..9 select windows; cmQuit ends the run.
    void handleEvent(TEvent& event) override;
    // A menu command (cmMenu) that the running modal view left unhandled is
    // given to the program, so the menu bar opens while a dialog runs.
    void eventError(TEvent& event) override;
    TPalette& getPalette() const override;
    virtual void idle();
    virtual void run();
    void setScreenMode(ushort mode);
    TView* validView(TView* p);
    TWindow* insertWindow(TWindow* pWin);
    ushort executeDialog(TDialog* pD, void* data = nullptr);
    virtual void outOfMemory() {}
    Boolean canMoveFocus();
    void shutDown() override;

    static TStatusLine* initStatusLine(TRect r);
    static TMenuBar* initMenuBar(TRect r);
    static TDeskTop* initDeskTop(TRect r);

    // Handles one of the terminal's system commands (38, 39, 40) in event and
    // clears it; any other event is left alone. getEvent calls it; a program
    // that replaces getEvent may call it too.
    void handleSystemEvent(TEvent& event);
    // The terminal's next event, whose system commands are handled here and
    // cleared (repaint 38: redraw; resize 39: new screen buffer and bounds,
    // re-exposed and redrawn; wake-up 40: idle). The screen is flushed before
    // the terminal is asked; before the first time, the program takes an
    // idle step, so that its first screen already shows what idle keeps
    // current. Without a terminal: evNothing, after a slice of background
    // work and an idle step. While background work runs, an idle step and
    // the flush come first, so that what the last turn drew is shown before
    // the work holds the program up, then a slice of it; the terminal is
    // then only polled (evNothing when no input is ready).
    // getEvent calls it; a program that replaces getEvent calls it too.
    void readTerminalEvent(TEvent& event);

    static TProgram* application;
    static TStatusLine* statusLine;
    static TMenuBar* menuBar;
    static TView* menuBarView;  // the menu bar as a view (null without one)
    static TDeskTop* deskTop;
    static int appPalette;
    static TEvent pending;

private:
    // A slice of each running background work.
    static void runBackgroundSlices();
    Boolean hasWaited = False;
};

class TApplication : public TProgram {
public:
    TApplication();
    ~TApplication() override;  // gives the terminal back (TScreen::close)
    virtual void suspend();
    virtual void resume();
};
