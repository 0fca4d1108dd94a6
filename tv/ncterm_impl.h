// Inside the ncursesw terminal: what its source files share. ncterm.cpp opens
// and draws, ncterm_chars.cpp shows cells as characters and colours,
// ncterm_write.cpp sends the changed cells, ncterm_keys.cpp reads keys,
// ncterm_signals.cpp owns the process's signals.
#pragma once

// The framework's headers first: the curses macros would clash with them.
#include "tv/ncterm.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <csignal>
#include <string>
#include <termios.h>
#include <unordered_map>
#include <vector>

namespace ncterm {

constexpr int kEscDelayMs = 40;

// ---------------------------------------------------------------------------
// Signals. One terminal owns the process's signals at a time; the handlers
// only raise these flags, which the terminal looks at between reads.

extern volatile sig_atomic_t gTicks;  // interval-timer ticks (100 ms)
extern volatile sig_atomic_t gWinch;
extern volatile sig_atomic_t gTstp;
extern volatile sig_atomic_t gCont;
extern volatile sig_atomic_t gQuit;

// The handlers that were in place before ours.
struct SavedSignals {
    struct Entry {
        int sig;
        struct sigaction action;
    };
    std::vector<Entry> old;
    bool tstpIgnored = false;  // no job control: a stop request is ignored
};

// Puts our handlers in: the timer, resize, stop and continue, interrupt and
// quit, and every signal that ends the process by default. A signal the
// program was told to ignore stays ignored.
void takeSignals(SavedSignals& saved);
// Puts back what takeSignals found.
void giveBackSignals(SavedSignals& saved);

// Holds the signals that come from outside (and the stop of a background
// terminal write) for a scope: what is written to the terminal then goes
// out whole before a handler writes.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t old_;
};

// The terminal that a stop and a fatal signal give back: leaveModes and
// leaveScreen are written and the shell's modes put back; enter and the
// program's modes take it again. fd < 0: no terminal to give back.
void armTerminal(int fd, const struct termios* shellModes, const struct termios* progModes,
                 const std::string& leaveModes, const std::string& leaveScreen, const std::string& enter);
void disarmTerminal();
// Gives the terminal back (once; async-signal-safe). It never stops the
// process, also when the job is no longer in the foreground; then the shell
// owns the terminal's modes and they are left alone.
void giveBack();
// Gives the terminal back and ends the process as sig does by default, also
// when the program was told to ignore sig (async-signal-safe): the way every
// signal that ends the process goes, and the end of the terminal (SIGHUP).
[[noreturn]] void endBySignal(int sig);
// A stop request, from the stop signal or the keyboard's suspend character:
// gives the terminal back and raises the flag on which the event loop stops
// the job (async-signal-safe).
void requestStop();
// Takes the terminal given back again (program modes, enter sequence).
void takeBack();
bool givenBack();
// Whether our job owns the terminal (true when there is no terminal).
bool inForeground();
// Puts back the shell's modes (when our job owns the terminal).
void restoreShellModes();

// Stops the whole job (a wrapper that started us included) and returns when
// it is continued, at once where job control is off or the job was already
// continued.
void stopJob(bool tstpIgnored);
// Sleeps until one of our signals comes or timeoutMs have passed (not at
// all when a stop or continue is already waiting to be handled).
void waitForSignal(int timeoutMs);

// The 100 ms interval timer on or off.
void startTimer(bool on);
// Tenths of a second: timer ticks while it runs, else the monotonic clock.
unsigned nowTicks(bool timerRunning);

}  // namespace ncterm

struct TNcursesTerminal::Glyph {
    wchar_t ch;
    attr_t extra;
};

// The terminal's sequences for screen updates, and what the terminal holds:
// the cursor, the attribute of the last cell written, the line set.
struct TNcursesTerminal::Writer {
    const char *cup = nullptr, *hpa = nullptr, *vpa = nullptr, *cuf = nullptr;
    std::string cuf1, cub1, cuu1, cud1, cr;  // without delays; empty: the terminal has none
    std::vector<std::string> hpaSeqs, vpaSeqs, cufSeqs;  // hpa, vpa and cuf by their parameter, once made
    const char *ech = nullptr, *sgr0 = nullptr, *setaf = nullptr, *setab = nullptr;
    const char *bold = nullptr, *dim = nullptr, *smul = nullptr, *rev = nullptr;
    const char *smacs = nullptr, *rmacs = nullptr, *civis = nullptr, *cnorm = nullptr, *op = nullptr;
    bool bce = false;              // erased cells take the colour in use
    bool lastCellScrolls = false;  // writing the bottom right cell scrolls
    bool joinColours = false;      // both colours in one ESC [ f ; b m
    int x = -1, y = -1;            // the cursor; x < 0: not known
    int attr = -1;                 // -1: not known
    bool acs = false;
    int cursorShown = -1;
    std::string buf;  // what goes out at the end of the update
};

struct TNcursesTerminal::Impl {
    SCREEN* screen = nullptr;
    FILE* out = nullptr;
    FILE* in = nullptr;
    Glyph glyphs[256];
    attr_t colorAttr[256];
    short colorFg[256];  // curses colour numbers; -1: the terminal's own
    short colorBg[256];
    Writer writer;
    std::unordered_map<int, ushort> keys;  // curses key code -> key code
    ncterm::SavedSignals signals;
    bool signalsOwned = false;
    bool haveShellModes = false;
    struct termios shellModes;  // as the terminal was found
    bool haveProgModes = false;
    struct termios progModes;  // as the program set it up
    // The keyboard's suspend character, read as a key while the program
    // owns the terminal (_POSIX_VDISABLE: none).
    cc_t suspendChar = _POSIX_VDISABLE;
};
