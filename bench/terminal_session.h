// The ncurses terminal writing into a file, for the benchmarks that count
// what goes to the terminal: an xterm-256color of 80 x 25 on UTF-8, opened as
// TScreen's terminal. Build the application after it; the application's end
// closes the terminal.
#pragma once

#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "tv/ncterm.h"
#include "tv/screen.h"

class TerminalSession {
public:
    TerminalSession() {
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
        term_ = new TNcursesTerminal(o);
        if (!TScreen::open(term_)) term_ = nullptr;
    }
    ~TerminalSession() {
        TScreen::close();
        if (out_) std::fclose(out_);
        if (in_) std::fclose(in_);
    }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool ok() const { return term_ != nullptr; }
    const TNcursesTerminal* terminal() const { return term_; }
    // Bytes written to the terminal so far.
    long written() {
        std::fflush(out_);
        struct stat st;
        fstat(fileno(out_), &st);
        return static_cast<long>(st.st_size);
    }
    // One update, as the program loop makes before it waits for input; the
    // cells that changed.
    long flush() {
        TScreen::flush();
        return term_ ? term_->lastFlushCells() : 0;
    }

private:
    TNcursesTerminal* term_ = nullptr;
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
};

// The bytes sent and the cells changed, as averages per iteration.
inline void reportBytesAndCells(benchmark::State& state, long bytes, long cells) {
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kAvgIterations);
}
