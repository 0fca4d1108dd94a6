// Shared pieces of the controls' tests: a headless screen with a top group
// standing where the program's group stands (its buffer is the screen
// buffer), and readers of the rendered rows.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "tv/headless.h"
#include "tv/program.h"
#include "tv/screen.h"
#include "tv/views.h"

namespace ctltest {

// The top group: the program's colour palette, its own event queue (an
// empty queue gives a mouse release, so mouse loops end) and a record of
// what views put back with putEvent.
class TopGroup : public TGroup {
public:
    explicit TopGroup(const TRect& r) : TGroup(r) {}
    TPalette& getPalette() const override {
        static TPalette p(cpAppColor, sizeof cpAppColor - 1);
        return p;
    }
    void getEvent(TEvent& e) override {
        if (queue.empty()) {
            e.what = evMouseUp;
            e.mouse.where = lastWhere;
            e.mouse.buttons = 0;
            e.mouse.eventFlags = 0;
            return;
        }
        e = queue.front();
        queue.pop_front();
        if (e.what & evMouse) lastWhere = e.mouse.where;
    }
    void putEvent(TEvent& e) override { put.push_back(e); }

    std::deque<TEvent> queue;
    std::vector<TEvent> put;
    TPoint lastWhere{0, 0};
};

// The top of a view tree on the headless screen, like the program's group.
struct Screen {
    THeadlessTerminal* term;
    TopGroup* top;

    Screen(int w, int h) {
        term = openHeadless(w, h);
        top = new TopGroup(TRect(0, 0, w, h));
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

    // Dispatches a key press from the top, as the program's loop does.
    void key(ushort keyCode, ushort shift = 0) {
        TEvent e{};
        e.what = evKeyDown;
        e.keyDown.keyCode = keyCode;
        e.keyDown.controlKeyState = shift;
        top->handleEvent(e);
    }
    // A mouse press at screen point (x, y), then the moves and the release
    // queued as further points (the last one is the release).
    void click(TPoint at, std::vector<TPoint> then = {}, ushort moveKind = evMouseMove) {
        TEvent e{};
        e.what = evMouseDown;
        e.mouse.buttons = mbLeftButton;
        e.mouse.where = at;
        top->lastWhere = at;
        for (size_t i = 0; i < then.size(); ++i) {
            TEvent m{};
            m.what = i + 1 == then.size() ? evMouseUp : moveKind;
            m.mouse.where = then[i];
            top->queue.push_back(m);
        }
        top->handleEvent(e);
    }
    // A screen row with the frame and block characters as UTF-8.
    std::string utf8(int y, int x = 0, int n = -1);
};

// The UTF-8 form of a KOI8-R byte of the frames and blocks (ASCII as it is).
inline std::string koi8Utf8(uchar c) {
    static const struct {
        uchar k;
        const char* u;
    } map[] = {{0xA0, "═"}, {0xA1, "║"}, {0xA5, "╔"}, {0xA8, "╗"}, {0xAB, "╚"}, {0xAE, "╝"}, {0x80, "─"},
               {0x81, "│"}, {0x82, "┌"}, {0x83, "┐"}, {0x84, "└"}, {0x85, "┘"}, {0x8B, "▀"}, {0x8C, "▄"},
               {0x8D, "█"}};
    for (const auto& m : map)
        if (m.k == c) return m.u;
    return std::string(1, char(c));
}

inline std::string Screen::utf8(int y, int x, int n) {
    std::string out;
    for (char c : row(y, x, n)) out += koi8Utf8(uchar(c));
    return out;
}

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
