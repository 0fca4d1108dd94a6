// Keystrokes in the system's own controls on the ncurses terminal: moving
// the focus and cycling a kind in the location list of 10,000 names (beside
// a list of 10 names measured in the same run, the baseline), and switching
// notebook pages. Time per key, and the bytes sent to the terminal per key
// beside the cells that changed on the screen.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "controls/clusters.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "store/profile.h"
#include "terminal_session.h"
#include "tv/program.h"

namespace {

void loadNumberedPlaces(int n) {
    setProfileDefaults();
    char name[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "/srv/data/%05d", i);
        ObjectRecord* r = i == 0 ? objectList : newObjectRecord();
        if (i != 0) appendObjectRecord(r);
        addPath(r, name, 0);
    }
}

// The settings notebook's shape: a location list on the first page, two
// selection lists on the second, one on the third.
class ControlsApp : public TApplication {
public:
    ControlsApp() {
        book = new TNotebook(TRect(1, 1, 74, 20));
        const TRect extent(0, 0, 73, 19);
        TPanel* location = new TPanel(extent, " Loca~t~ion ", 0);
        TScrollBar* bar = new TScrollBar(TRect(3, 15, 39, 16));
        location->insert(bar);
        list = new TListViews(TRect(3, 4, 39, 15), bar, 0, 0, 16);
        location->insert(list);
        list->addObject(0, nullptr, 0);
        book->addPage(location, " Loca~t~ion ");
        TPanel* options = new TPanel(extent, " ~O~ptions ", 1);
        TRadioBattons* radio = new TRadioBattons(TRect(4, 5, 36, 11), 2);
        for (const char* t : {"On the c~o~mmand line", "All s~y~mbolic links", "S~k~ip symbolic links"})
            radio->addItem(t, 0, 1);
        options->insert(radio);
        TCheckBox* checks = new TCheckBox(TRect(38, 3, 70, 13), 0, 2);
        checks->addItem("Scan sub~d~irectories at end", 0, 1, 0);
        checks->addItem("Scan removable", 0, 1, 0);
        options->insert(checks);
        book->addPage(options, " ~O~ptions ");
        TPanel* report = new TPanel(extent, " ~R~eport ", 2);
        TCheckBox* reportChecks = new TCheckBox(TRect(3, 3, 35, 17), 0, 2);
        for (const char* t : {"~R~eport file", "Use s~y~slog", "Appen~d~", "Extended re~p~ort"})
            reportChecks->addItem(t, 0, 1, 0);
        report->insert(reportChecks);
        book->addPage(report, " ~R~eport ");
        deskTop->insert(book);
        book->focusTab(0);
    }
    void key(ushort code) {
        TEvent e{};
        e.what = evKeyDown;
        e.keyDown.keyCode = code;
        handleEvent(e);
    }
    TNotebook* book;
    TListViews* list;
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

// The focus moves down and up again in the middle of the list.
void BM_LocationListMove(benchmark::State& state) {
    Bench b(int(state.range(0)));
    if (!b.app) {
        state.SkipWithError("terminal did not open");
        return;
    }
    b.app->key(kbTab);  // the caption, then the list
    b.app->key(kbTab);
    b.app->list->focusItemNum(short(state.range(0) / 2));
    b.term.flush();
    long bytes = 0, cells = 0, keys = 0;
    for (auto _ : state) {
        long before = b.term.written();
        b.app->key(keys % 2 ? kbUp : kbDown);
        cells += b.term.flush();
        bytes += b.term.written() - before;
        ++keys;
    }
    reportBytesAndCells(state, bytes, cells);
}
BENCHMARK(BM_LocationListMove)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Space cycles the focused location: plain, selected, excluded, plain.
void BM_LocationListSpace(benchmark::State& state) {
    Bench b(int(state.range(0)));
    if (!b.app) {
        state.SkipWithError("terminal did not open");
        return;
    }
    b.app->key(kbTab);
    b.app->key(kbTab);
    b.app->list->focusItemNum(short(state.range(0) / 2));
    b.term.flush();
    long bytes = 0, cells = 0;
    for (auto _ : state) {
        long before = b.term.written();
        b.app->key(' ');
        cells += b.term.flush();
        bytes += b.term.written() - before;
    }
    reportBytesAndCells(state, bytes, cells);
}
BENCHMARK(BM_LocationListSpace)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The right arrow moves to the next page (and from the last to the first).
void BM_PageSwitch(benchmark::State& state) {
    Bench b(int(state.range(0)));
    if (!b.app) {
        state.SkipWithError("terminal did not open");
        return;
    }
    b.term.flush();
    long bytes = 0, cells = 0;
    for (auto _ : state) {
        long before = b.term.written();
        b.app->key(kbRight);
        cells += b.term.flush();
        bytes += b.term.written() - before;
    }
    reportBytesAndCells(state, bytes, cells);
}
BENCHMARK(BM_PageSwitch)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
