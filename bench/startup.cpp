// Start-up of the built tezvorel in a pseudo-terminal: from exec to the
// first painted screen (menu line, desktop), then Alt-X to its exit.
// Reports the time to the first screen per iteration and, as counters, the
// time from Alt-X to the exit and the child's peak resident memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Sandbox {
    Sandbox() {
        char t[] = "/tmp/vorel-bench-XXXXXX";
        if (!mkdtemp(t)) return;
        root = t;
        fs::create_directories(root + "/home");
        fs::create_directories(root + "/work");
        std::error_code ignored;
        for (const char* name : {"RuxUnix.ini", "defUnix.prf"})
            fs::copy_file(std::string(VOREL_SOURCE_DIR) + "/example/" + name, root + "/work/" + name, ignored);
    }
    ~Sandbox() {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
    std::string root;
};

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

void BM_StartToFirstScreenAndQuit(benchmark::State& state) {
    Sandbox box;
    std::string program = std::string(VOREL_BIN_DIR) + "/tezvorel";
    long peakKb = 0;
    double quitSeconds = 0;
    for (auto _ : state) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        int master = -1;
        auto started = std::chrono::steady_clock::now();
        pid_t pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            if (chdir((box.root + "/work").c_str()) != 0) _exit(126);
            setenv("HOME", (box.root + "/home").c_str(), 1);
            setenv("TERM", "xterm", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0) {
            state.SkipWithError("forkpty failed");
            break;
        }
        std::string seen;
        // The menu line's last title ("H" of Help is drawn in its own colour),
        // then the rest of that first paint: the screen is complete once the
        // program stops writing.
        bool shown = readUntil(master, seen, "elp", started + std::chrono::seconds(10));
        auto firstScreen = readUntilQuiet(master, seen, std::chrono::milliseconds(40));
        state.SetIterationTime(std::chrono::duration<double>(firstScreen - started).count());
        if (!shown) state.SkipWithError("no menu line within 10 s");
        if (write(master, "\x1bx", 2) != 2) state.SkipWithError("cannot send Alt-X");
        drain(master);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        quitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - firstScreen).count();
        close(master);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("program did not end with 0");
        if (usage.ru_maxrss > peakKb) peakKb = usage.ru_maxrss;
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peakKb);
    state.counters["quit_s"] = benchmark::Counter(quitSeconds, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_StartToFirstScreenAndQuit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
