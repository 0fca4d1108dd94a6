// Bytes the terminal receives per key on the settings pages (toggle a check
// box, move in a radio list, switch a page), beside the cheapest update of
// the cells that changed, counted in the terminal's own sequences: from where
// the cursor is, the shortest way to every run of changed cells (an absolute
// or a row or column move, a relative move, carriage return and line feeds,
// backspaces, or the unchanged cells between two runs written again with
// their colours), the shortest colour change where the colour changes (the
// colours the terminal has from the last update count), runs of blanks
// erased in one sequence where that is shorter, the characters in UTF-8, and
// the cursor put where the focused control wants it (shown or hidden as it
// wants). Also a menu opened and closed, and what one idle second sends.
// The terminal is an xterm-256color of 80 x 25 writing into a file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/clock.h"
#include "app/pages.h"
#include "base/startup.h"
#include "controls/clusters.h"
#include "controls/notebook.h"
#include "terminal_session.h"
#include "tv/menus.h"
#include "tv/ncterm.h"
#include "tv/screen.h"

namespace {

long digits(int n) { return long(std::to_string(n).size()); }

// A sequence ESC [ n <final>, n left out when it is 1.
long countedBytes(int n) { return n == 1 ? 3 : 3 + digits(n); }

// Bytes of the shortest cursor move along a row (to column tx) or a column
// (to row ty); the other coordinate stays.
long columnMove(int from, int to) {
    if (from == to) return 0;
    long best = 3 + digits(to + 1);  // ESC [ col G
    if (to == 0) best = 1;           // carriage return
    if (to > from) best = std::min(best, countedBytes(to - from));                      // ESC [ n C
    if (to < from) best = std::min({best, long(from - to), countedBytes(from - to)});  // backspaces, ESC [ n D
    return best;
}
long rowMove(int from, int to) {
    if (from == to) return 0;
    long best = 3 + digits(to + 1);  // ESC [ row d
    if (to > from) best = std::min(best, long(to - from));    // line feeds
    if (to < from) best = std::min(best, countedBytes(from - to));  // ESC [ n A
    return best;
}
// The shortest move from (fx, fy) to (tx, ty); fx < 0: the cursor is where
// nothing can be said about it.
long moveBytes(int fx, int fy, int tx, int ty) {
    long best = 4 + digits(ty + 1) + digits(tx + 1);  // ESC [ row ; col H
    if (tx == 0 && ty == 0) best = 3;                   // ESC [ H
    if (fx < 0) return best;
    best = std::min(best, rowMove(fy, ty) + columnMove(fx, tx));
    best = std::min(best, 1 + rowMove(fy, ty) + columnMove(0, tx));  // carriage return first
    return best;
}

// Bytes of the shortest colour change from one attribute to another: the
// foreground alone (ESC [ 3f m, or 9f for a bright one), the background alone
// (ESC [ 4b m, or 10b), or both in one (ESC [ 3f ; 4b m).
long colourBytes(int from, uchar to) {
    if (from == to) return 0;
    bool fg = from < 0 || ((from ^ to) & 0x0F) != 0;
    bool bg = from < 0 || ((from ^ to) & 0xF0) != 0;
    long bytes = fg && bg ? 8 : 5;
    if (bg && (to & 0x80)) ++bytes;
    return bytes;
}

long charBytes(uchar c) {
    unsigned u = c < 0x80 ? c : TNcursesTerminal::koi8ToUnicode(c);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

// What the terminal holds between updates: the cursor and the colours.
struct TerminalState {
    int x = -1, y = -1;  // x < 0: unknown
    int attr = -1;       // -1: unknown
    bool cursorShown = false;
};

// The cheapest update from before to after (cells as the framework holds
// them), ending with the cursor at (cx, cy), shown or not.
long minimalBytes(const std::vector<TScreenCell>& before, const std::vector<TScreenCell>& after, int width,
                  TerminalState& t, int cx, int cy, bool cursorShown) {
    auto cell = [&](int x, int y) { return after[std::size_t(y * width + x)]; };
    auto changed = [&](int x, int y) { return after[std::size_t(y * width + x)] != before[std::size_t(y * width + x)]; };
    long bytes = 0;
    int height = int(after.size()) / width;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            if (!changed(x, y)) {
                ++x;
                continue;
            }
            int end = x;  // the run of changed cells [x, end)
            while (end < width && changed(end, y)) ++end;
            // Reach x: a move, or the unchanged cells since the cursor again.
            long move = moveBytes(t.x, t.y, x, y) + colourBytes(t.attr, uchar(cell(x, y) >> 8));
            if (t.y == y && t.x >= 0 && t.x < x) {
                long again = 0;
                int attr = t.attr;
                for (int g = t.x; g < x; ++g) {
                    again += colourBytes(attr, uchar(cell(g, y) >> 8)) + charBytes(uchar(cell(g, y)));
                    attr = uchar(cell(g, y) >> 8);
                }
                again += colourBytes(attr, uchar(cell(x, y) >> 8));
                move = std::min(move, again);
            }
            bytes += move;
            t.x = x;
            t.y = y;
            t.attr = uchar(cell(x, y) >> 8);
            while (x < end) {
                TScreenCell c = cell(x, y);
                bytes += colourBytes(t.attr, uchar(c >> 8));
                t.attr = uchar(c >> 8);
                int blanks = 0;
                while (x + blanks < end && cell(x + blanks, y) == ((c & 0xFF00) | ' ')) ++blanks;
                // Blanks: erased in one sequence (ESC [ n X, the cursor stays),
                // then a move past them where more follows.
                long erase = blanks > 0 ? countedBytes(blanks) + (x + blanks < end ? countedBytes(blanks) : 0) : 0;
                if (blanks > 1 && erase < blanks) {
                    bytes += erase;
                    if (x + blanks < end) t.x = x + blanks;
                    x += blanks;
                    continue;
                }
                bytes += charBytes(uchar(c));
                ++x;
                t.x = x < width ? x : -1;  // past the last column the cursor waits for a wrap
            }
        }
    }
    if (cursorShown != t.cursorShown) bytes += 6;  // ESC [ ? 25 h or l
    t.cursorShown = cursorShown;
    if (cursorShown) {
        bytes += moveBytes(t.x, t.y, cx, cy);
        t.x = cx;
        t.y = cy;
    }
    return bytes;
}

// The settings editor whose keys inside a modal loop (a menu's) come from
// a list; before each, waiting() runs, as the loop's update before it waits.
class ScriptedEditor : public TRUX32TVPrg {
public:
    ScriptedEditor()
        : TProgInit(&TRUX32TVPrg::initStatusLine, &TRUX32TVPrg::initMenuBar, &TRUX32TVPrg::initDeskTop),
          TRUX32TVPrg("", "") {}
    void getEvent(TEvent& event) override {
        if (pending.what != evNothing || keys.empty()) {
            TRUX32TVPrg::getEvent(event);
            return;
        }
        if (waiting) waiting();
        event = TEvent{};
        event.what = evKeyDown;
        event.keyDown.keyCode = keys.front();
        keys.erase(keys.begin());
    }
    std::vector<ushort> keys;
    std::function<void()> waiting;
};

// The settings editor on a terminal that writes into a file.
class Session {
public:
    Session() {
        homeDir = "/nonexistent";  // no per-user profile
        if (!terminal.ok()) return;
        app = new ScriptedEditor;
        app->redraw();
        terminal.flush();
        shown.assign(TScreen::screenBuffer, TScreen::screenBuffer + TScreen::screenWidth * TScreen::screenHeight);
        int x, y;
        state.cursorShown = terminal.terminal()->shownCursor(x, y);
        if (state.cursorShown) {
            state.x = x;
            state.y = y;
        }
    }
    ~Session() {
        if (app) TObject::destroy(app);
    }
    bool ok() const { return app != nullptr; }

    // One key through the application, then the update the loop sends before
    // it waits again.
    void key(ushort code) {
        TEvent e{};
        e.what = evKeyDown;
        e.keyDown.keyCode = code;
        app->handleEvent(e);
        update();
    }
    // One update; when counted, adds the bytes sent, the cells changed and
    // the cheapest cost of them.
    void update(bool counted = true) {
        long start = terminal.written();
        long changed = terminal.flush();
        std::vector<TScreenCell> now(TScreen::screenBuffer,
                                     TScreen::screenBuffer + TScreen::screenWidth * TScreen::screenHeight);
        int x, y;
        bool cursorShown = terminal.terminal()->shownCursor(x, y);
        long cheapest = minimalBytes(shown, now, TScreen::screenWidth, state, x, y, cursorShown);
        shown = now;
        if (!counted) return;
        cells += changed;
        bytes += terminal.written() - start;
        minimal += cheapest;
    }
    void restartCounts() { bytes = cells = minimal = 0; }

    TerminalSession terminal;
    ScriptedEditor* app = nullptr;
    long bytes = 0, cells = 0, minimal = 0;
    std::vector<TScreenCell> shown;  // what the terminal shows
    TerminalState state;              // its cursor and colours, for the cheapest update
};

void report(benchmark::State& state, const Session& s) {
    reportBytesAndCells(state, s.bytes, s.cells);
    state.counters["minimal_bytes"] =
        benchmark::Counter(static_cast<double>(s.minimal), benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = s.minimal > 0 ? double(s.bytes) / double(s.minimal) : 0;
}

// Space on the Options page's "Scan removable" check box.
void BM_ToggleCheckBox(benchmark::State& state) {
    Session s;
    if (!s.ok()) {
        state.SkipWithError("terminal did not open");
        return;
    }
    notebook->focusTab(1);
    optScanChecks->select();
    s.key(kbDown);
    s.restartCounts();
    for (auto _ : state) s.key(' ');
    report(state, s);
}
BENCHMARK(BM_ToggleCheckBox)->Unit(benchmark::kMicrosecond);

// Down in the symbolic-link radio list (the choice follows).
void BM_MoveInRadioList(benchmark::State& state) {
    Session s;
    if (!s.ok()) {
        state.SkipWithError("terminal did not open");
        return;
    }
    notebook->focusTab(1);
    symlinksRadio->select();
    s.update();
    s.restartCounts();
    for (auto _ : state) s.key(kbDown);
    report(state, s);
}
BENCHMARK(BM_MoveInRadioList)->Unit(benchmark::kMicrosecond);

// Alt with a tab's letter, between the Options and the Report page.
void BM_SwitchPage(benchmark::State& state) {
    Session s;
    if (!s.ok()) {
        state.SkipWithError("terminal did not open");
        return;
    }
    bool options = true;
    for (auto _ : state) {
        s.key(options ? kbAltO : kbAltR);
        options = !options;
    }
    report(state, s);
}
BENCHMARK(BM_SwitchPage)->Unit(benchmark::kMicrosecond);

// Alt with a menu's letter (state.range(0): 0 File, 1 Settings) opens it
// and Esc closes it; with state.range(1) 0 the opening update is counted,
// with 1 the closing one.
void BM_Menu(benchmark::State& state) {
    Session s;
    if (!s.ok()) {
        state.SkipWithError("terminal did not open");
        return;
    }
    const ushort open = state.range(0) == 0 ? kbAltF : kbAltE;
    const bool opening = state.range(1) == 0;
    s.app->waiting = [&] { s.update(opening); };
    for (auto _ : state) {
        s.app->keys = {kbEsc};
        TEvent e{};
        e.what = evKeyDown;
        e.keyDown.keyCode = open;
        s.app->handleEvent(e);
        s.update(!opening);
    }
    report(state, s);
}
BENCHMARK(BM_Menu)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// One second without input: five wake-ups, each the idle step and an
// update; the clock's changed digits are all that is sent.
void BM_IdleSecond(benchmark::State& state) {
    Session s;
    if (!s.ok()) {
        state.SkipWithError("terminal did not open");
        return;
    }
    for (auto _ : state) {
        for (int wake = 0; wake < 5; ++wake) {
            s.app->idle();
            s.update();
            usleep(200000);
        }
    }
    report(state, s);
}
BENCHMARK(BM_IdleSecond)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
