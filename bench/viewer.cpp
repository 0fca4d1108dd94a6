// The log viewer on a 100 MB log: from construction to the whole text read
// and drawn, beside reading the same file and counting its lines with a
// plain read + memchr loop in the same run (counter ratio_to_line_count,
// goal within 3); the peak memory of a child process that only opens the
// viewer, beside the file's size (counter peak_over_file_mb, goal a few MB);
// and moving to the end and back (Ctrl-PgDn, Ctrl-PgUp), which must cost far
// less than one walk over the text. The rest read between events, as the
// program does it, beside reading it at once, with the longest turn of the
// event loop meanwhile. In the built program in a pseudo-terminal: from
// Enter in the View log dialog to the log's first line on the terminal and
// to the whole text, beside `wc -l` on the same file in the same iterations
// (goal for the first line: within 2), and the program's peak memory beside
// the file's size (goal: within 16 MB).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/viewer.h"
#include "alternating.h"
#include "program_terminal.h"
#include "tests/support/files.h"
#include "tv/headless.h"
#include "tv/program.h"
#include "tv/screen.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t logBytes = 100u << 20;

// The text of line i of the log.
int logLine(char* line, size_t size, long i) {
    return std::snprintf(line, size, "2026-12-16 14:%02ld:%02ld\t/home/user/files/item%06ld.dat\t%s\n", i / 60 % 60,
                         i % 60, i, i % 7 == 0 ? "infected: Test.File.A" : "ok");
}

// The number and extension of the name in line i of the log: a text that
// the terminal receives whole when the line comes into view (the terminal
// is sent only what changed, and "item" stays where it was).
std::string itemName(long i) {
    char name[32];
    std::snprintf(name, sizeof name, "%06ld.dat", i);
    return name;
}

// A log of varied lines, some with tabs, made once per run and removed at
// the end; beside it an empty log.
struct LogFile {
    filetest::TempDir dir;
    std::string path = dir / "scan.log", empty = dir.put("empty.log");
    long lines = 0;
    LogFile() {
        FILE* f = std::fopen(path.c_str(), "w");
        if (f == nullptr)
            return;
        size_t written = 0;
        for (; written < logBytes; ++lines) {
            char line[200];
            const int n = logLine(line, sizeof line, lines);
            std::fwrite(line, 1, (size_t)n, f);
            written += (size_t)n;
        }
        std::fclose(f);
    }
};

const LogFile& logFiles() {
    static LogFile files;
    return files;
}
const std::string& logFile() { return logFiles().path; }

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The baseline: read the file in 1 MB pieces and count its "\n".
long countLines(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return -1;
    std::vector<char> piece(1 << 20);
    long lines = 0;
    ssize_t n;
    while ((n = ::read(fd, piece.data(), piece.size())) > 0) {
        const char* p = piece.data();
        const char* end = p + n;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', (size_t)(end - p)))) != nullptr) {
            ++lines;
            ++p;
        }
    }
    ::close(fd);
    return lines;
}

struct Desk {
    THeadlessTerminal* term;
    std::unique_ptr<TApplication> app;
    Desk() : term(openHeadless(80, 25)), app(std::make_unique<TApplication>()) {}
};

// Opens the viewer: its first screen out, then all the rest of the log read
// at once.
TViewWindow* openViewer(const std::string& path) {
    TRect r = TProgram::deskTop->getExtent();
    r.grow(-2, -1);
    TViewWindow* w = new TViewWindow(r, path.c_str(), 0);
    TProgram::deskTop->insert(w);
    TScreen::flush();
    w->viewer->readRest();
    TScreen::flush();
    return w;
}

void BM_ViewerOpenToWholeText(benchmark::State& state) {
    const std::string& path = logFile();
    Desk desk;
    double baseline = 0, viewer = 0;
    long lines = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        lines = countLines(path);
        const auto t1 = Clock::now();
        TViewWindow* w = openViewer(path);
        const auto t2 = Clock::now();
        if (w->viewer->limit.y != lines + 1)
            state.SkipWithError("the viewer counted other lines");
        TObject::destroy(w);
        baseline += seconds(t0, t1);
        viewer += seconds(t1, t2);
        state.SetIterationTime(seconds(t1, t2));
    }
    state.counters["line_count_ms"] = benchmark::Counter(baseline * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio_to_line_count"] = baseline > 0 ? viewer / baseline : 0;
    state.counters["lines"] = (double)lines;
}
BENCHMARK(BM_ViewerOpenToWholeText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A child that only opens the viewer: its peak resident memory against the file's size.
void BM_ViewerPeakMemory(benchmark::State& state) {
    const std::string& path = logFile();
    long peakKb = 0, baseKb = 0;
    for (auto _ : state) {
        for (int withFile = 0; withFile < 2; ++withFile) {
            const pid_t pid = fork();
            if (pid == 0) {
                Desk desk;
                // Without the file: the same program on an empty log.
                TViewWindow* w = openViewer(withFile ? path : logFiles().empty);
                (void)w;
                _exit(0);
            }
            int status = 0;
            rusage usage{};
            wait4(pid, &status, 0, &usage);
            (withFile ? peakKb : baseKb) = usage.ru_maxrss;
        }
    }
    state.counters["file_mb"] = (double)logBytes / (1 << 20);
    state.counters["peak_mb"] = peakKb / 1024.0;
    state.counters["peak_over_file_mb"] = (peakKb - baseKb) / 1024.0 - (double)logBytes / (1 << 20);
}
BENCHMARK(BM_ViewerPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ctrl-PgDn then Ctrl-PgUp on the open log, each drawn; the counter compares
// one such pair with one memchr walk over the whole text.
void BM_ViewerEndAndStart(benchmark::State& state) {
    const std::string& path = logFile();
    Desk desk;
    TViewWindow* w = openViewer(path);
    TViewer* v = w->viewer;
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(v->countLines(0, v->bufLen));
    const double walk = seconds(t0, Clock::now());
    double keys = 0;
    long pairs = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        for (ushort k : {kbCtrlPgDn, kbCtrlPgUp}) {
            TEvent e;
            std::memset(&e, 0, sizeof e);
            e.what = evKeyDown;
            e.keyDown.keyCode = k;
            w->handleEvent(e);
            TScreen::flush();
        }
        keys += seconds(a, Clock::now());
        ++pairs;
        if (v->curPtr != 0)
            state.SkipWithError("not back at the start");
    }
    state.counters["full_walk_ms"] = walk * 1000;
    state.counters["pair_over_walk"] = pairs > 0 && walk > 0 ? keys / pairs / walk : 0;
    TObject::destroy(w);
}
BENCHMARK(BM_ViewerEndAndStart)->Unit(benchmark::kMicrosecond);

// A sparse file of 2 GiB (NUL bytes, one line), made once per run.
const std::string& sparseFile() {
    static filetest::TempDir dir;
    static const std::string path = [] {
        const std::string p = dir / "sparse.log";
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0600);
        if (fd >= 0) {
            if (ftruncate(fd, off_t(2) << 30) != 0) {
            }
            ::close(fd);
        }
        return p;
    }();
    return path;
}

// The rest of a log read between events, as the program's loop does it
// (arg 0: the 100 MB log, 1: a 2 GiB sparse file, of which 1 GiB is held),
// from opening the window to the whole text, taking turns with reading all
// the rest at once after the first screen (alternating.h: counter ratio,
// goal within 1.2); and the longest turn of the loop meanwhile, opening
// the window included (counter longest_turn_ms, goal within 100).
void BM_ViewerReadBetweenEvents(benchmark::State& state) {
    const std::string& path = state.range(0) == 0 ? logFile() : sparseFile();
    Desk desk;
    double longest = 0;
    long turns = 0, reads = 0;
    const auto atOnce = [&] { TObject::destroy(openViewer(path)); };
    const auto betweenEvents = [&] {
        auto last = Clock::now();
        TRect r = TProgram::deskTop->getExtent();
        r.grow(-2, -1);
        TViewWindow* w = new TViewWindow(r, path.c_str(), 0);
        TProgram::deskTop->insert(w);
        while (w->running()) {
            const auto now = Clock::now();
            longest = std::max(longest, seconds(last, now));
            last = now;
            TEvent e;
            desk.app->getEvent(e);
            ++turns;
        }
        longest = std::max(longest, seconds(last, Clock::now()));
        ++reads;
        TObject::destroy(w);
    };
    alternating::timeAgainstBaseline(state, 1, atOnce, betweenEvents);
    state.counters["longest_turn_ms"] = longest * 1000;
    state.counters["turns"] = reads > 0 ? (double)turns / reads : 0;
}
BENCHMARK(BM_ViewerReadBetweenEvents)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// The built program in an 80 x 25 pseudo-terminal: File, View log, the
// log's full name typed into the dialog; then, in turn, `wc -l` on the log
// and Enter in the dialog, timed from the key to the log's first line on the
// terminal (the top text row of the first screen written; counter
// first_screen_to_wc). Then Ctrl-PgUp and Ctrl-PgDn, sent again and again as
// Ctrl-PgDn goes to the end of what is read so far: the time until the
// indicator shows the log's last line is the time until the whole text can
// be used. Counters: the ratios to `wc -l` pair by pair (median, least,
// greatest) and the program's peak memory over the file's size.
void BM_ViewerOpenInProgram(benchmark::State& state) {
    const LogFile& log = logFiles();
    Sandbox box;
    const std::string firstRow = itemName(0);
    // The indicator's line number on the log's last line (":1" after it
    // stays where it was and is not sent again).
    const std::string lastLine = " " + std::to_string(log.lines + 1);
    std::vector<double> firstScreen, wholeText, overFileMb;
    for (auto _ : state) {
        TerminalProgram program({filetest::builtProgram("tezvorel")}, box.work, box.home);
        bool ok = program.ok() && program.readUntilText("d folder");
        program.readUntilQuiet();
        ok = ok && program.send("\x1b" "f") && program.readUntilText("iew log");
        program.readUntilQuiet();
        ok = ok && program.send("v") && program.readUntilText("og file name");
        program.readUntilQuiet();
        size_t from = program.seen.size();
        ok = ok && program.send(log.path) && program.readUntilText("scan.log", from);
        program.readUntilQuiet();
        if (!ok) {
            state.SkipWithError("the program did not show the View log dialog with the log's name");
            break;
        }
        const double wc = timeCommand({"wc", "-l", log.path});
        from = program.seen.size();
        const auto enter = BenchClock::now();
        ok = program.send("\r") && program.readUntilText(firstRow, from);
        const auto shown = BenchClock::now();
        // Ctrl-PgDn goes to the end of what is read so far: Ctrl-PgUp and
        // Ctrl-PgDn are sent again until the indicator, written afresh after
        // each jump from the first line, shows the log's last line.
        bool end = false;
        while (ok && !end && BenchClock::now() < shown + std::chrono::seconds(10)) {
            ok = program.send("\x1b[5;5~" "\x1b[6;5~");
            program.readUntilQuiet(std::chrono::milliseconds(10));
            end = program.seen.find(lastLine, from) != std::string::npos;
        }
        ok = ok && end;
        const auto whole = BenchClock::now();
        program.readUntilQuiet();
        program.send("\x1bx");
        program.finish();
        state.SetIterationTime(secondsBetween(enter, shown));
        if (!ok || wc <= 0 || program.status != 0) {
            state.SkipWithError("the log's first and last lines did not show, wc failed, or the program did not end with 0");
            break;
        }
        firstScreen.push_back(secondsBetween(enter, shown) / wc);
        wholeText.push_back(secondsBetween(enter, whole) / wc);
        overFileMb.push_back(program.peakKb / 1024.0 - (double)logBytes / (1 << 20));
    }
    reportSpread(state, "first_screen_to_wc", firstScreen);
    reportSpread(state, "whole_text_to_wc", wholeText);
    reportSpread(state, "peak_over_file_mb", overFileMb);
}
BENCHMARK(BM_ViewerOpenInProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
