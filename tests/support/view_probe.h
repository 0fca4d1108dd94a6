// What the view tests send to views and read back from the headless screen:
// a key event, and a view's row or cell as the terminal shows it.
#pragma once

#include <cstring>
#include <string>

#include "tv/headless.h"
#include "tv/screen.h"
#include "tv/views.h"

namespace viewprobe {

inline TEvent keyEvent(ushort code) {
    TEvent e;
    std::memset(&e, 0, sizeof e);
    e.what = evKeyDown;
    e.keyDown.keyCode = code;
    return e;
}

// Row y of view v as shown, width columns from its left edge.
inline std::string rowOf(THeadlessTerminal* term, TView* v, int y, int width) {
    TScreen::flush();
    TPoint g = v->makeGlobal(TPoint{0, y});
    return term->rowText(g.y).substr(size_t(g.x), size_t(width));
}

// The attribute of the cell at (x, y) of view v as shown.
inline uchar attrOf(THeadlessTerminal* term, TView* v, int x, int y) {
    TScreen::flush();
    TPoint g = v->makeGlobal(TPoint{x, y});
    return term->attr(g.x, g.y);
}

}  // namespace viewprobe
