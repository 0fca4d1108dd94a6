// The screen: its size, the screen buffer (the top group's buffer, which the
// terminal shows) and the current terminal that cells and the cursor go to.
#pragma once

#include <vector>

#include "tv/terminal.h"
#include "tv/ttypes.h"

class TScreen {
public:
    // Installs t as the current terminal (taking ownership) and opens it;
    // sizes the screen and the screen buffer to it. Returns false, releasing
    // t, when the terminal cannot be opened (it has said why).
    static bool open(TTerminal* t);
    // Closes and releases the current terminal (the terminal is given back).
    static void close();
    // The current terminal; null before open().
    static TTerminal* terminal() { return current; }

    // Takes the terminal's new size: a new screen buffer (all blanks).
    static void resize();
    // Sends what changed to the terminal.
    static void flush();
    // Cells into the screen buffer's terminal (not into the buffer itself).
    static void putCells(int x, int y, const TScreenCell* c, int count);
    static void setCursor(int x, int y, bool visible);
    static void suspend();
    static void resume();

    static ushort screenWidth;
    static ushort screenHeight;
    static TScreenCell* screenBuffer;

private:
    static TTerminal* current;
    static std::vector<TScreenCell> cells;
};
