// Bytes the terminal receives per key on the settings pages (toggle a check
// box, move in a radio list, switch a page), beside the cheapest update of
// the cells that changed: for each row, a cursor move to every run of
// changed cells (or the cells between two runs again, when cheaper), the
// shortest colour change where the colour changes, the characters in UTF-8,
// and a cursor move back to the focused control. Also what one idle second
// sends.
// The terminal is an xterm-256color of 80 x 25 writing into a file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/clock.h"
#include "app/pages.h"
#include "controls/clusters.h"
#include "controls/notebook.h"
#include "controls/selection.h"
#include "store/startup.h"
#include "terminal_session.h"
#include "tv/ncterm.h"
#include "tv/screen.h"

namespace {

// Bytes of a cursor move to (x, y): ESC [ row ; col H.
long cursorMoveBytes(int x, int y) { return 4 + long(std::to_string(y + 1).size() + std::to_string(x + 1).size()); }

// Bytes of the shortest colour change from one attribute to another: the
// foreground alone (ESC [ 3f m, or 9f for a bright one), the background alone
// (ESC [ 4b m), or both in one (ESC [ 3f ; 4b m).
long colourBytes(int from, uchar to) {
    bool fg = from < 0 || ((from ^ to) & 0x0F) != 0;
    bool bg = from < 0 || ((from ^ to) & 0xF0) != 0;
    long bytes = fg && bg ? 8 : 5;
    if (bg && (to & 0x80)) ++bytes;  // a bright background: 10b
    return bytes;
}

long charBytes(uchar c) {
    unsigned u = c < 0x80 ? c : TNcursesTerminal::koi8ToUnicode(c);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

// The cheapest update from before to after (cells as the framework holds them).
long minimalBytes(const std::vector<TScreenCell>& before, const std::vector<TScreenCell>& after, int width) {
    long bytes = 0;
    int height = int(after.size()) / width;
    int lastAttr = -1;
    for (int y = 0; y < height; ++y) {
        int x = 0, written = -1;  // written: column after the last cell written on this row
        while (x < width) {
            const TScreenCell& a = after[std::size_t(y * width + x)];
            if (a == before[std::size_t(y * width + x)]) {
                ++x;
                continue;
            }
            // Reach x: a cursor move, or the unchanged cells since the last run again.
            long move = cursorMoveBytes(x, y);
            if (written >= 0) {
                long again = 0;
                for (int g = written; g < x; ++g) again += charBytes(uchar(after[std::size_t(y * width + g)]));
                if (again < move) move = again;
            }
            bytes += move;
            for (; x < width && !(after[std::size_t(y * width + x)] == before[std::size_t(y * width + x)]); ++x) {
                const TScreenCell& c = after[std::size_t(y * width + x)];
                uchar attr = uchar(c >> 8);
                if (attr != lastAttr) {
                    bytes += colourBytes(lastAttr, attr);
                    lastAttr = attr;
                }
                bytes += charBytes(uchar(c));
            }
            written = x;
        }
    }
    // The cursor goes back to where the focused control wants it.
    if (bytes > 0) bytes += cursorMoveBytes(40, 12);
    return bytes;
}

// The settings editor on a terminal that writes into a file.
class Session {
public:
    Session() {
        homeDir = "/nonexistent";  // no per-user profile
        if (!terminal.ok()) return;
        app = new TRUX32TVPrg("", "");
        app->redraw();
        terminal.flush();
        shown.assign(TScreen::screenBuffer, TScreen::screenBuffer + TScreen::screenWidth * TScreen::screenHeight);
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
    // Adds the bytes sent, the cells changed and the cheapest cost of them.
    void update() {
        long start = terminal.written();
        cells += terminal.flush();
        bytes += terminal.written() - start;
        std::vector<TScreenCell> now(TScreen::screenBuffer,
                                     TScreen::screenBuffer + TScreen::screenWidth * TScreen::screenHeight);
        minimal += minimalBytes(shown, now, TScreen::screenWidth);
        shown = now;
    }
    void restartCounts() { bytes = cells = minimal = 0; }

    TerminalSession terminal;
    TRUX32TVPrg* app = nullptr;
    long bytes = 0, cells = 0, minimal = 0;
    std::vector<TScreenCell> shown;  // what the terminal shows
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
    selectControl(optScanChecks);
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
    selectControl(symlinksRadio);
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
