// Keystrokes in the system's own controls on the ncurses terminal: moving
// the focus and cycling a kind in the location list of 10,000 names (beside
// a list of 10 names measured in the same run, the baseline), moving near
// the head and far down a list of 100,000 names in turns, and switching
// notebook pages. Time per key, and the bytes sent to the terminal per key
// beside the cells that changed on the screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "terminal_session.h"
#include "tests/controls/tools/demo_book.h"
#include "tv/program.h"

namespace {

// Replaces the profile by n records of one name each, "/srv/data/00000" on.
void loadNumberedPlaces(int n) {
    DemoProfile profile;
    char name[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "/srv/data/%05d", i);
        profile.record();
        profile.name(name, 0);
    }
}

class ControlsApp : public TApplication {
public:
    ControlsApp() {
        deskTop->insert(d.book);
        d.book->focusTab(0);
    }
    void key(ushort code) {
        TEvent e{};
        e.what = evKeyDown;
        e.keyDown.keyCode = code;
        handleEvent(e);
    }
    DemoBook d;
};

struct Bench {
    TerminalSession term;
    ControlsApp* app = nullptr;
    explicit Bench(int places) {
        loadNumberedPlaces(places);
        if (term.ok()) app = new ControlsApp;
    }
    ~Bench() { TObject::destroy(app); }
};

// Presses keyAt(i) for iteration i over a notebook whose location list holds
// state.range(0) names; with inList the focus is first moved into the list
// (past the caption) and onto its middle entry.
void pressKeys(benchmark::State& state, bool inList, ushort (*keyAt)(long)) {
    Bench b(int(state.range(0)));
    if (!b.app) {
        state.SkipWithError("terminal did not open");
        return;
    }
    if (inList) {
        b.app->key(kbTab);
        b.app->key(kbTab);
        b.app->d.list->focusItemNum(short(state.range(0) / 2));
    }
    b.term.flush();
    long bytes = 0, cells = 0, keys = 0;
    for (auto _ : state) {
        long before = b.term.written();
        b.app->key(keyAt(keys++));
        cells += b.term.flush();
        bytes += b.term.written() - before;
    }
    reportBytesAndCells(state, bytes, cells);
}

// The focus moves down and up again in the middle of the list.
void BM_LocationListMove(benchmark::State& state) {
    pressKeys(state, true, [](long i) { return i % 2 ? kbUp : kbDown; });
}
BENCHMARK(BM_LocationListMove)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Down and Up at entry 10 and at entry 30,000 of a profile of 100,000
// places, in turns in each iteration: the time per key near the head
// (near_us, the baseline), far from it (far_us) and their ratio.
void BM_LocationListNearAndFar(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Bench b(100000);
    if (!b.app) {
        state.SkipWithError("terminal did not open");
        return;
    }
    b.app->key(kbTab);
    b.app->key(kbTab);
    const short places[2] = {10, 30000};
    Clock::duration spent[2] = {};
    for (auto _ : state) {
        for (int p = 0; p < 2; ++p) {
            b.app->d.list->focusItemNum(places[p]);
            b.term.flush();
            const Clock::time_point start = Clock::now();
            b.app->key(kbDown);
            b.term.flush();
            b.app->key(kbUp);
            b.term.flush();
            spent[p] += Clock::now() - start;
        }
    }
    const double keys = 2.0 * double(state.iterations());
    const double near = std::chrono::duration<double, std::micro>(spent[0]).count() / keys;
    const double far = std::chrono::duration<double, std::micro>(spent[1]).count() / keys;
    state.counters["near_us"] = near;
    state.counters["far_us"] = far;
    state.counters["ratio"] = near > 0 ? far / near : 0;
}
BENCHMARK(BM_LocationListNearAndFar)->Unit(benchmark::kMicrosecond);

// Space cycles the focused location: plain, selected, excluded, plain.
void BM_LocationListSpace(benchmark::State& state) {
    pressKeys(state, true, [](long) { return ushort(' '); });
}
BENCHMARK(BM_LocationListSpace)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The right arrow moves to the next page (and from the last to the first).
void BM_PageSwitch(benchmark::State& state) {
    pressKeys(state, false, [](long) { return kbRight; });
}
BENCHMARK(BM_PageSwitch)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
