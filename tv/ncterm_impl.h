// Inside the ncursesw terminal: what its source files share. ncterm.cpp opens
// and draws, ncterm_chars.cpp shows cells as characters and colours,
// ncterm_keys.cpp reads keys, ncterm_signals.cpp owns the process's signals.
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

constexpr int kOwnSignalCount = 13;

// The handlers that were in place before ours.
struct SavedSignals {
    struct sigaction oldActions[kOwnSignalCount];
    bool installed[kOwnSignalCount] = {};
    bool tstpIgnored = false;  // no job control: a stop request is ignored
};

// Puts our handlers in; a signal the program was told to ignore stays ignored.
void takeSignals(SavedSignals& saved);
// Puts back what takeSignals found.
void giveBackSignals(SavedSignals& saved);

// What a fatal signal does to the terminal before the process dies: write
// seq to fd and put back the shell's modes (when known).
void armRestore(int fd, const struct termios* shellModes, const std::string& seq);
void disarmRestore();
// Puts back the shell's modes now (when a terminal is armed).
void restoreShellModes();

// The 100 ms interval timer on or off.
void startTimer(bool on);
// Tenths of a second: timer ticks while it runs, else the monotonic clock.
unsigned nowTicks(bool timerRunning);

}  // namespace ncterm

struct TNcursesTerminal::Glyph {
    wchar_t ch;
    attr_t extra;
};

struct TNcursesTerminal::Impl {
    SCREEN* screen = nullptr;
    FILE* out = nullptr;
    FILE* in = nullptr;
    Glyph glyphs[256];
    attr_t colorAttr[256];
    short colorPair[256];
    std::unordered_map<int, ushort> keys;  // curses key code -> key code
    ncterm::SavedSignals signals;
    bool signalsOwned = false;
};
