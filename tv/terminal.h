// The terminal layer under TScreen: what the framework needs of a terminal.
// Two implementations: the ncursesw terminal and the headless in-memory
// screen that the tests drive.
#pragma once

#include <memory>

#include "tv/events.h"

class TTerminal {
public:
    virtual ~TTerminal() = default;

    // Takes over the terminal. Returns false (after printing why on standard
    // error, for a real terminal) when it cannot be opened.
    virtual bool open() = 0;
    // Gives the terminal back as it was found. Safe to call more than once.
    virtual void close() = 0;

    virtual int columns() const = 0;
    virtual int rows() const = 0;

    // Puts count cells (character low byte, attribute high byte) at row y
    // from column x. Nothing reaches the terminal before flush().
    virtual void putCells(int x, int y, const TScreenCell* cells, int count) = 0;
    // Cursor position in screen cells; visible false hides it.
    virtual void setCursor(int x, int y, bool visible) = 0;
    // Sends what changed since the last flush; nothing when nothing did.
    virtual void flush() = 0;

    // Next event: a key press, or evCommand with cmSysRepaint, cmSysResize or
    // cmSysWakeup (the wake-up comes every 200 ms while no input arrives).
    virtual void getEvent(TEvent& event) = 0;
    // The next event when one is ready (a key, a repaint, a resize), else
    // evNothing at once: never waits and never delivers the wake-up.
    virtual void pollEvent(TEvent& event) = 0;

    // Stop / continue under job control: give the terminal back, take it again.
    virtual void suspend() = 0;
    virtual void resume() = 0;
};
