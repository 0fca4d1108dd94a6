// Views on the headless screen, for the tests of every layer that draws: a
// top group standing where the program's group stands (its buffer is the
// screen buffer), views that draw nothing or fill themselves, the events
// the tests send, and readers of the rendered rows, text and attributes.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "tv/headless.h"
#include "tv/ncterm.h"
#include "tv/program.h"
#include "tv/screen.h"
#include "tv/views.h"

// A key press as the program's loop delivers it.
inline TEvent keyEvent(ushort keyCode, ushort shift = 0) {
    TEvent e;
    std::memset(&e, 0, sizeof e);
    e.what = evKeyDown;
    e.keyDown.keyCode = keyCode;
    e.keyDown.controlKeyState = shift;
    return e;
}

// A command (or, with what, a broadcast) carrying info.
inline TEvent commandEvent(ushort command, ushort what = evCommand, void* info = nullptr) {
    TEvent e;
    std::memset(&e, 0, sizeof e);
    e.what = what;
    e.message.command = command;
    e.message.infoPtr = info;
    return e;
}

// The top group: the program's colour palette (or none, so that colours
// reach the screen as the views below map them), its own event queue (an
// empty queue gives a mouse release, so mouse loops end) and a record of
// what views put back with putEvent.
class TopGroup : public TGroup {
public:
    TopGroup(const TRect& r, bool program) : TGroup(r), programColours(program) {}
    TPalette& getPalette() const override {
        static TPalette program(cpAppColor, sizeof cpAppColor - 1);
        return programColours ? program : TGroup::getPalette();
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

    bool programColours;
    std::deque<TEvent> queue;
    std::vector<TEvent> put;
    TPoint lastWhere{0, 0};
};

// The top of a view tree on a headless screen of w x h, like the program's
// group: active, focused, in the program's colours unless asked otherwise.
struct Screen {
    enum Colours { programColours, noPalette };

    THeadlessTerminal* term;
    TopGroup* top;

    Screen(int w, int h, Colours colours = programColours) {
        term = openHeadless(w, h);
        top = new TopGroup(TRect(0, 0, w, h), colours == programColours);
        top->options = 0;
        top->buffer = TScreen::screenBuffer;
        top->state |= sfExposed | sfFocused | sfSelected | sfActive;
    }
    ~Screen() { delete top; }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The row as the terminal shows it (after a flush); x and n cut it.
    std::string row(int y, int x = 0, int n = -1) {
        TScreen::flush();
        std::string r = term->rowText(y);
        return r.substr(size_t(x), n < 0 ? std::string::npos : size_t(n));
    }
    // A screen row with the frame and block characters as UTF-8.
    std::string utf8(int y, int x = 0, int n = -1);
    std::vector<uchar> attrs(int y) {
        TScreen::flush();
        return term->rowAttrs(y);
    }
    uchar attr(int x, int y) {
        TScreen::flush();
        return term->attr(x, y);
    }
    // One mark per column: '.' for the untouched blank (attribute 0x07),
    // 's' for the shadow attribute, 'n' for any other attribute.
    std::string marks(int y) {
        std::string m;
        for (uchar a : attrs(y)) m += a == 0x07 ? '.' : a == shadowAttr ? 's' : 'n';
        return m;
    }

    // Dispatches a key press from the top, as the program's loop does.
    void key(ushort keyCode, ushort shift = 0) {
        TEvent e = keyEvent(keyCode, shift);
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
};

// A screen cell's character as UTF-8: line and block bytes as the
// box-drawing characters they stand for, other bytes as they are.
inline std::string cellText(uchar c) {
    unsigned code = c < 0x80 ? c : TNcursesTerminal::koi8ToUnicode(c);
    std::string s;
    if (code < 0x80) {
        s += char(code);
    } else if (code < 0x800) {
        s += char(0xC0 | (code >> 6));
        s += char(0x80 | (code & 0x3F));
    } else {
        s += char(0xE0 | (code >> 12));
        s += char(0x80 | ((code >> 6) & 0x3F));
        s += char(0x80 | (code & 0x3F));
    }
    return s;
}

inline std::string Screen::utf8(int y, int x, int n) {
    std::string out;
    for (char c : row(y, x, n)) out += cellText(uchar(c));
    return out;
}

// s n times over (rows of frame characters).
inline std::string repeated(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// A view whose draw does nothing, so tests decide every cell written.
class QuietView : public TView {
public:
    explicit QuietView(const TRect& r) : TView(r) {}
    void draw() override {}
};

// A view that fills itself with one character in its palette's entry 1.
class FillView : public TView {
public:
    FillView(const TRect& r, char c) : TView(r), ch(c) {}
    void draw() override {
        TDrawBuffer b;
        b.moveChar(0, ch, getColor(1), ushort(size.x));
        writeLine(0, 0, size.x, size.y, b);
    }
    char ch;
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
