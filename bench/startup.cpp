// Start-up of the built tezvorel in a pseudo-terminal, against a classic
// text-mode message box started and ended in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace {

// Reads from fd until text has been seen in the output or the deadline passes.
bool readUntil(int fd, std::string& seen, const std::string& text, std::chrono::steady_clock::time_point deadline) {
    char buffer[8192];
    while (seen.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Reads on until fd stays quiet for quiet; returns the time of the last byte.
std::chrono::steady_clock::time_point readUntilQuiet(int fd, std::string& seen, std::chrono::milliseconds quiet) {
    auto last = std::chrono::steady_clock::now();
    char buffer[8192];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, static_cast<int>(quiet.count())) > 0) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        last = std::chrono::steady_clock::now();
    }
    return last;
}

// Drains fd until the child closes it.
void drain(int fd) {
    char buffer[8192];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 5000) > 0 && read(fd, buffer, sizeof buffer) > 0) {
    }
}

// One run of a program in an 80 x 25 pseudo-terminal: the time from exec to
// its first complete screen (shownText seen, then the program stops writing),
// the time from the quit keys to its exit, its peak resident memory.
struct Run {
    bool ok = false;
    int status = -1;
    double firstScreen = 0, quit = 0;
    long peakKb = 0;
};

Run runInTerminal(const std::vector<std::string>& argv, const std::string& cwd, const std::string& home,
                  const std::string& shownText, const std::string& quitKeys) {
    Run run;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    int master = -1;
    auto started = std::chrono::steady_clock::now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        setenv("HOME", home.c_str(), 1);
        setenv("TERM", "xterm", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (pid < 0) return run;
    std::string seen;
    bool shown = readUntil(master, seen, shownText, started + std::chrono::seconds(10));
    auto firstScreen = readUntilQuiet(master, seen, std::chrono::milliseconds(40));
    run.firstScreen = std::chrono::duration<double>(firstScreen - started).count();
    bool sent = write(master, quitKeys.data(), quitKeys.size()) == static_cast<ssize_t>(quitKeys.size());
    drain(master);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.quit = std::chrono::duration<double>(std::chrono::steady_clock::now() - firstScreen).count();
    close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKb = usage.ru_maxrss;
    run.ok = shown && sent;
    return run;
}

// The settings editor from exec to its first complete screen (the notebook
// with the Location page drawn: its last button, "A~d~d folder", is part of
// that paint), then
// Alt-X to its exit; beside it, in the same iterations, a classic text-mode
// message box (dialog --msgbox) from exec to its box, then Enter to its exit.
// The iteration time is the editor's; the counters give the box's time, the
// ratio of the two and both peak memories.
void BM_StartupAgainstMessageBox(benchmark::State& state) {
    Sandbox box;
    std::string program = filetest::builtProgram("tezvorel");
    long peakKb = 0, boxPeakKb = 0;
    double quitSeconds = 0, editorSeconds = 0, boxSeconds = 0;
    for (auto _ : state) {
        Run editor = runInTerminal({program}, box.work, box.home, "d folder", "\x1bx");
        Run baseline = runInTerminal({"dialog", "--msgbox", "Quit program without saving?", "8", "40"}, box.work, box.home,
                                     "Quit program without saving?", "\r");
        state.SetIterationTime(editor.firstScreen);
        if (!editor.ok || editor.status != 0) {
            state.SkipWithError("the editor did not show its notebook or did not end with 0");
            break;
        }
        if (!baseline.ok) {
            state.SkipWithError("dialog --msgbox did not show its box (is dialog installed?)");
            break;
        }
        editorSeconds += editor.firstScreen;
        boxSeconds += baseline.firstScreen;
        quitSeconds += editor.quit;
        peakKb = std::max(peakKb, editor.peakKb);
        boxPeakKb = std::max(boxPeakKb, baseline.peakKb);
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peakKb);
    state.counters["msgbox_peak_rss_kb"] = static_cast<double>(boxPeakKb);
    state.counters["quit_s"] = benchmark::Counter(quitSeconds, benchmark::Counter::kAvgIterations);
    state.counters["msgbox_s"] = benchmark::Counter(boxSeconds, benchmark::Counter::kAvgIterations);
    state.counters["editor_to_msgbox"] = boxSeconds > 0 ? editorSeconds / boxSeconds : 0;
}

BENCHMARK(BM_StartupAgainstMessageBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
