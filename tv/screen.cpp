// The screen: the current terminal and the screen buffer it shows.
#include "tv/screen.h"

ushort TScreen::screenWidth = 80;
ushort TScreen::screenHeight = 25;
TScreenCell* TScreen::screenBuffer = nullptr;
TTerminal* TScreen::current = nullptr;
std::vector<TScreenCell> TScreen::cells;

// The previous terminal is closed first. When t fails to open, no terminal remains current, and t
// has been deleted.
bool TScreen::open(TTerminal* t) {
    if (!t) return false;
    close();
    if (!t->open()) {
        delete t;
        return false;
    }
    current = t;
    resize();
    return true;
}

void TScreen::close() {
    if (current) {
        current->close();
        delete current;
        current = nullptr;
    }
}

// Without a terminal the current width and height are kept. With one, a reported size of 0 or less
// becomes 1. The cells are reassigned, so anyone holding screenBuffer must load it again.
void TScreen::resize() {
    if (current) {
        int w = current->columns(), h = current->rows();
        screenWidth = ushort(w > 0 ? w : 1);
        screenHeight = ushort(h > 0 ? h : 1);
    }
    cells.assign(size_t(screenWidth) * size_t(screenHeight), TScreenCell(0x0720));
    screenBuffer = cells.data();
}

void TScreen::flush() {
    if (current) current->flush();
}

void TScreen::putCells(int x, int y, const TScreenCell* c, int count) {
    // Rows outside the screen are dropped here. Columns are passed on unchecked.
    if (current && count > 0 && y >= 0 && y < screenHeight) current->putCells(x, y, c, count);
}

void TScreen::setCursor(int x, int y, bool visible) {
    if (current) current->setCursor(x, y, visible);
}

void TScreen::suspend() {
    if (current) current->suspend();
}

void TScreen::resume() {
    if (current) current->resume();
}
