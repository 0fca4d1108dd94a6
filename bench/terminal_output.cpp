// Bytes the ncurses terminal writes for typical screen updates, beside the
// number of cells that changed. The terminal writes into a file (an
// xterm-256color on UTF-8); counters are per iteration.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tv/ncterm.h"

namespace {

class FileTerminal {
public:
    FileTerminal() {
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        out_ = std::tmpfile();
        in_ = std::fopen("/dev/null", "r");
        TNcursesTerminal::Options o;
        o.out = out_;
        o.in = in_;
        o.termType = "xterm-256color";
        o.handleSignals = false;
        o.requireTty = false;
        term.reset(new TNcursesTerminal(o));
        ok = term->open();
    }
    ~FileTerminal() {
        term.reset();
        std::fclose(out_);
        std::fclose(in_);
    }
    long written() {
        std::fflush(out_);
        struct stat st;
        fstat(fileno(out_), &st);
        return static_cast<long>(st.st_size);
    }
    void fill(int x, int y, int w, int h, uchar ch, uchar attr) {
        std::vector<TScreenCell> row(static_cast<size_t>(w), static_cast<TScreenCell>((attr << 8) | ch));
        for (int i = 0; i < h; ++i)
            term->putCells(x, y + i, row.data(), w);
    }
    void text(int x, int y, const char* s, uchar attr) {
        std::vector<TScreenCell> row;
        for (; *s; ++s)
            row.push_back(static_cast<TScreenCell>((attr << 8) | static_cast<uchar>(*s)));
        term->putCells(x, y, row.data(), static_cast<int>(row.size()));
    }
    void frame(int x, int y, int w, int h, uchar attr) {
        fill(x, y, w, h, ' ', attr);
        fill(x + 1, y, w - 2, 1, 0xA0, attr);
        fill(x + 1, y + h - 1, w - 2, 1, 0xA0, attr);
        fill(x, y + 1, 1, h - 2, 0xA1, attr);
        fill(x + w - 1, y + 1, 1, h - 2, 0xA1, attr);
        fill(x, y, 1, 1, 0xA5, attr);
        fill(x + w - 1, y, 1, 1, 0xA8, attr);
        fill(x, y + h - 1, 1, 1, 0xAB, attr);
        fill(x + w - 1, y + h - 1, 1, 1, 0xAE, attr);
    }
    // The settings editor's main screen: menu line, desktop, a notebook
    // window with a list and two buttons.
    void mainScreen() {
        fill(0, 0, 80, 1, ' ', 0x70);
        text(2, 0, "Profile  View  Options  Help", 0x70);
        fill(0, 1, 80, 24, 0x91, 0x77);
        frame(1, 2, 78, 22, 0x7F);
        text(3, 3, "Location  Options  Report  ActionWith  Customize  Mail", 0x70);
        fill(3, 5, 36, 11, ' ', 0x30);
        text(4, 5, "/home", 0x3F);
        text(4, 6, "/usr", 0x30);
        button(45, 5, "Property", false);
        button(45, 8, "Add folder", false);
    }
    void button(int x, int y, const char* label, bool focused) {
        fill(x, y, 14, 1, ' ', focused ? 0x2F : 0x20);
        text(x + 2, y, label, focused ? 0x2F : 0x20);
        fill(x + 14, y, 1, 1, 0x8C, 0x70);
        fill(x + 1, y + 1, 14, 1, 0x8B, 0x70);
    }
    std::unique_ptr<TNcursesTerminal> term;
    bool ok = false;

private:
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
};

void report(benchmark::State& state, long bytes, long cells) {
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kAvgIterations);
}

void BM_FirstPaint(benchmark::State& state) {
    long bytes = 0, cells = 0;
    for (auto _ : state) {
        FileTerminal t;
        if (!t.ok) {
            state.SkipWithError("terminal did not open");
            return;
        }
        long before = t.written();
        t.mainScreen();
        t.term->flush();
        bytes += t.written() - before;
        cells += t.term->lastFlushCells();
    }
    report(state, bytes, cells);
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMicrosecond);

void BM_FocusMove(benchmark::State& state) {
    FileTerminal t;
    if (!t.ok) {
        state.SkipWithError("terminal did not open");
        return;
    }
    t.mainScreen();
    t.term->flush();
    long bytes = 0, cells = 0;
    bool first = true;
    for (auto _ : state) {
        t.button(45, 5, "Property", first);
        t.button(45, 8, "Add folder", !first);
        t.term->setCursor(first ? 47 : 47, first ? 5 : 8, false);
        first = !first;
        long before = t.written();
        t.term->flush();
        bytes += t.written() - before;
        cells += t.term->lastFlushCells();
    }
    report(state, bytes, cells);
}
BENCHMARK(BM_FocusMove)->Unit(benchmark::kMicrosecond);

void BM_DialogOpenClose(benchmark::State& state) {
    FileTerminal t;
    if (!t.ok) {
        state.SkipWithError("terminal did not open");
        return;
    }
    t.mainScreen();
    t.term->flush();
    long bytes = 0, cells = 0;
    for (auto _ : state) {
        long before = t.written();
        t.frame(20, 7, 40, 10, 0x7F);
        t.text(30, 7, " Property ", 0x7F);
        t.text(23, 9, "Quit program without saving?", 0x70);
        t.button(25, 13, "Yes", true);
        t.button(42, 13, "No", false);
        t.fill(22, 17, 40, 1, 0x8B, 0x08);
        t.fill(60, 8, 2, 9, 0x91, 0x08);
        t.term->flush();
        cells += t.term->lastFlushCells();
        t.mainScreen();
        t.term->flush();
        cells += t.term->lastFlushCells();
        bytes += t.written() - before;
    }
    report(state, bytes, cells);
}
BENCHMARK(BM_DialogOpenClose)->Unit(benchmark::kMicrosecond);

// One second without input: five wake-ups, the clock's seconds change once.
void BM_IdleSecond(benchmark::State& state) {
    FileTerminal t;
    if (!t.ok) {
        state.SkipWithError("terminal did not open");
        return;
    }
    t.mainScreen();
    t.term->flush();
    long bytes = 0, cells = 0;
    int sec = 0;
    for (auto _ : state) {
        long before = t.written();
        for (int wake = 0; wake < 5; ++wake) {
            if (wake == 0) {
                char clock[9];
                std::snprintf(clock, sizeof clock, "12:00:%02d", sec++ % 60);
                t.text(71, 0, clock, 0x70);
            }
            t.term->flush();
            cells += t.term->lastFlushCells();
        }
        bytes += t.written() - before;
    }
    report(state, bytes, cells);
}
BENCHMARK(BM_IdleSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
