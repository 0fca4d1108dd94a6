// Shared pieces of the framework-core tests: a headless screen with a top
// group that stands where the program's group stands (its buffer is the
// screen buffer), and views that draw nothing or fill themselves.
#pragma once

#include <string>

#include "tv/headless.h"
#include "tv/screen.h"
#include "tv/views.h"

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

// The top of a view tree on the headless screen, like the program's group.
struct Screen {
    THeadlessTerminal* term;
    TGroup* top;

    Screen(int w, int h) {
        term = openHeadless(w, h);
        top = new TGroup(TRect(0, 0, w, h));
        top->options = 0;
        top->buffer = TScreen::screenBuffer;
        top->state |= sfExposed | sfFocused | sfSelected;
    }
    ~Screen() { delete top; }

    std::string row(int y) {
        TScreen::flush();
        return term->rowText(y);
    }
    // One mark per column: '.' for the untouched blank (attribute 0x07),
    // 's' for the shadow attribute, 'n' for any other attribute.
    std::string marks(int y) {
        TScreen::flush();
        std::string m;
        for (uchar a : term->rowAttrs(y)) m += a == 0x07 ? '.' : a == shadowAttr ? 's' : 'n';
        return m;
    }
};
