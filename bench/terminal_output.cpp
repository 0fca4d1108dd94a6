// Bytes the ncurses terminal writes for typical screen updates of a small
// application (desktop, two windows, a clock on the top line, a dialog with
// a text, an input line and two buttons), beside the
// number of cells that changed. The terminal writes into a file as an
// xterm-256color of 80 x 25 on UTF-8; counters are per iteration.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "terminal_session.h"
#include "tv/controls.h"
#include "tv/drawbuf.h"
#include "tv/program.h"
#include "tv/screen.h"
#include "tv/views.h"

namespace {

// Eight cells of time on the top line, as the settings editor's clock.
class TickView : public TView {
public:
    explicit TickView(const TRect& r) : TView(r) {}
    void draw() override {
        TDrawBuffer b;
        char text[16];
        std::snprintf(text, sizeof text, "12:00:%02d", seconds % 60);
        b.moveChar(0, ' ', getColor(2), static_cast<ushort>(size.x));
        b.moveStr(0, text, getColor(2));
        writeLine(0, 0, size.x, 1, b);
    }
    int seconds = 0;
};

class BenchApp : public TApplication {
public:
    BenchApp() {
        deskTop->insert(new TWindow(TRect(2, 1, 40, 12), "Location", 1));
        deskTop->insert(new TWindow(TRect(20, 5, 60, 18), "Options", 2));
        TRect r = getExtent();
        r.a.x = r.b.x - 9;
        r.b.y = r.a.y + 1;
        clock = new TickView(r);
        insert(clock);
    }
    TickView* clock;
};

TDialog* makeDialog() {
    TDialog* d = new TDialog(TRect(15, 6, 65, 18), "Property");
    d->insert(new TStaticText(TRect(3, 2, 47, 3), "Quit program without saving?"));
    d->insert(new TInputLine(TRect(3, 4, 47, 5), 64));
    d->insert(new TButton(TRect(10, 8, 22, 10), "~Y~es", cmYes, bfDefault));
    d->insert(new TButton(TRect(26, 8, 38, 10), "~N~o", cmNo, bfNormal));
    d->selectNext(False);
    return d;
}

class Session {
public:
    Session() {
        if (term.ok()) app = new BenchApp;
    }
    ~Session() { TObject::destroy(app); }
    bool ok() const { return app != nullptr; }
    long written() { return term.written(); }
    long flush() { return term.flush(); }
    TerminalSession term;
    BenchApp* app = nullptr;
};

void BM_FirstPaint(benchmark::State& state) {
    long bytes = 0, cells = 0;
    for (auto _ : state) {
        Session s;
        if (!s.ok()) {
            state.SkipWithError("terminal did not open");
            return;
        }
        long before = s.written();
        s.app->redraw();
        cells += s.flush();
        bytes += s.written() - before;
    }
    reportBytesAndCells(state, bytes, cells);
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMicrosecond);

// The focus moves to the other window (which comes to the front).
void BM_WindowFocusMove(benchmark::State& state) {
    Session s;
    if (!s.ok()) {
        state.SkipWithError("terminal did not open");
        return;
    }
    s.app->redraw();
    s.flush();
    long bytes = 0, cells = 0;
    for (auto _ : state) {
        long before = s.written();
        TProgram::deskTop->selectNext(False);
        cells += s.flush();
        bytes += s.written() - before;
    }
    reportBytesAndCells(state, bytes, cells);
}
BENCHMARK(BM_WindowFocusMove)->Unit(benchmark::kMicrosecond);

// Tab in a dialog: the focus moves from one control to the next.
void BM_DialogFocusMove(benchmark::State& state) {
    Session s;
    if (!s.ok()) {
        state.SkipWithError("terminal did not open");
        return;
    }
    s.app->redraw();
    TDialog* d = makeDialog();
    TProgram::deskTop->insert(d);
    s.flush();
    long bytes = 0, cells = 0;
    for (auto _ : state) {
        long before = s.written();
        d->selectNext(False);
        cells += s.flush();
        bytes += s.written() - before;
    }
    reportBytesAndCells(state, bytes, cells);
}
BENCHMARK(BM_DialogFocusMove)->Unit(benchmark::kMicrosecond);

void BM_DialogOpenClose(benchmark::State& state) {
    Session s;
    if (!s.ok()) {
        state.SkipWithError("terminal did not open");
        return;
    }
    s.app->redraw();
    s.flush();
    long bytes = 0, cells = 0;
    for (auto _ : state) {
        long before = s.written();
        TDialog* d = makeDialog();
        TProgram::deskTop->insert(d);
        cells += s.flush();
        TObject::destroy(d);
        cells += s.flush();
        bytes += s.written() - before;
    }
    reportBytesAndCells(state, bytes, cells);
}
BENCHMARK(BM_DialogOpenClose)->Unit(benchmark::kMicrosecond);

// One second without input: five wake-ups, each running idle and an update;
// the clock's seconds change once.
void BM_IdleSecond(benchmark::State& state) {
    Session s;
    if (!s.ok()) {
        state.SkipWithError("terminal did not open");
        return;
    }
    s.app->redraw();
    s.flush();
    long bytes = 0, cells = 0;
    for (auto _ : state) {
        long before = s.written();
        for (int wake = 0; wake < 5; ++wake) {
            if (wake == 0) {
                ++s.app->clock->seconds;
                s.app->clock->drawView();
            }
            s.app->idle();
            cells += s.flush();
        }
        bytes += s.written() - before;
    }
    reportBytesAndCells(state, bytes, cells);
}
BENCHMARK(BM_IdleSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
