// Shared pieces of the controls' tests: a headless screen with a top group
// standing where the program's group stands (its buffer is the screen
// buffer), and readers of the rendered rows.
#pragma once

#include <string>
#include <vector>

#include "tv/headless.h"
#include "tv/screen.h"
#include "tv/views.h"

namespace ctltest {

// The top of a view tree on the headless screen, like the program's group.
struct Screen {
    THeadlessTerminal* term;
    TGroup* top;

    Screen(int w, int h) {
        term = openHeadless(w, h);
        top = new TGroup(TRect(0, 0, w, h));
        top->options = 0;
        top->buffer = TScreen::screenBuffer;
        top->state |= sfExposed | sfFocused | sfSelected | sfActive;
    }
    ~Screen() { delete top; }

    // The row as the terminal shows it (after a flush); x and n cut it.
    std::string row(int y, int x = 0, int n = -1) {
        TScreen::flush();
        std::string r = term->rowText(y);
        return r.substr(size_t(x), n < 0 ? std::string::npos : size_t(n));
    }
    std::vector<uchar> attrs(int y) {
        TScreen::flush();
        return term->rowAttrs(y);
    }
    uchar attr(int x, int y) {
        TScreen::flush();
        return term->attr(x, y);
    }
};

// A view whose draw does nothing, so tests decide every cell written.
class QuietView : public TView {
public:
    explicit QuietView(const TRect& r) : TView(r) {}
    void draw() override {}
};

// Cells of text in attribute attr.
inline std::vector<TScreenCell> cellsOf(const std::string& text, uchar attr) {
    std::vector<TScreenCell> v;
    for (char c : text) v.push_back(TScreenCell(attr << 8 | uchar(c)));
    return v;
}

// The characters of cells [from, from + n) as a string.
inline std::string textOf(const TScreenCell* cells, size_t from, size_t n) {
    std::string s;
    for (size_t i = from; i < from + n; ++i) s += char(cells[i] & 0xFF);
    return s;
}

}  // namespace ctltest
