// Programs in a pseudo-terminal of 80 x 25 for the benchmarks that time what
// a user sees: a sandbox with the example ini file and default profile, the
// program started in it, its output read until a text shows or it falls
// quiet, keys sent to it, and its exit status and peak memory at the end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

using BenchClock = std::chrono::steady_clock;

inline double secondsBetween(BenchClock::time_point a, BenchClock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Runs argv in place of the calling child process; ends it with 127 when
// the program cannot start.
[[noreturn]] inline void execArgv(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Whether text holds a time of day "hh:mm:ss" (the program's clock).
inline bool holdsClock(const std::string& text) {
    auto digits = [&](size_t i) { return text[i] >= '0' && text[i] <= '9' && text[i + 1] >= '0' && text[i + 1] <= '9'; };
    for (size_t i = 0; i + 8 <= text.size(); ++i)
        if (text[i + 2] == ':' && text[i + 5] == ':' && digits(i) && digits(i + 3) && digits(i + 6)) return true;
    return false;
}

// One program in a pseudo-terminal of 80 x 25, TERM xterm, C.UTF-8.
class TerminalProgram {
public:
    TerminalProgram(const std::vector<std::string>& argv, const std::string& cwd, const std::string& home) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        started = BenchClock::now();
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (chdir(cwd.c_str()) != 0) _exit(126);
            setenv("HOME", home.c_str(), 1);
            setenv("TERM", "xterm", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            execArgv(argv);
        }
    }
    ~TerminalProgram() { finish(); }
    TerminalProgram(const TerminalProgram&) = delete;
    TerminalProgram& operator=(const TerminalProgram&) = delete;

    bool ok() const { return pid_ > 0; }

    // Reads until done(the output so far) holds or ten seconds pass.
    bool readUntil(const std::function<bool(const std::string&)>& done) {
        const auto deadline = BenchClock::now() + std::chrono::seconds(10);
        char buffer[8192];
        while (!done(seen)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - BenchClock::now());
            if (left.count() <= 0) return false;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Reads until text shows in the output written from position from on.
    bool readUntilText(const std::string& text, size_t from = 0) {
        return readUntil([&](const std::string& s) { return s.find(text, std::min(from, s.size())) != std::string::npos; });
    }
    // Reads on until the output stays quiet for quiet; the time of the last byte.
    BenchClock::time_point readUntilQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(40)) {
        auto last = BenchClock::now();
        char buffer[8192];
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, static_cast<int>(quiet.count())) > 0) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<std::size_t>(n));
            last = BenchClock::now();
        }
        return last;
    }
    bool send(const std::string& keys) {
        return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }
    // Reads until the program closes the terminal, then reaps it: its exit
    // status (-1 when it did not exit normally) and peak memory.
    void finish() {
        if (pid_ <= 0) return;
        char buffer[8192];
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, 5000) > 0 && read(master_, buffer, sizeof buffer) > 0) {
        }
        int wstatus = 0;
        rusage usage{};
        wait4(pid_, &wstatus, 0, &usage);
        ended = BenchClock::now();
        close(master_);
        pid_ = -1;
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        peakKb = usage.ru_maxrss;
    }

    std::string seen;  // everything the program wrote
    BenchClock::time_point started, ended;
    int status = -1;
    long peakKb = 0;

private:
    pid_t pid_ = -1;
    int master_ = -1;
};

// The seconds a plain command takes from its start to its exit, its output
// thrown away; negative when it fails.
inline double timeCommand(const std::vector<std::string>& argv) {
    const auto t0 = BenchClock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1);
        execArgv(argv);
    }
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) return -1;
    return secondsBetween(t0, BenchClock::now());
}

// The median, least and greatest of a set of figures, as counters name,
// name_min and name_max.
template <class State>
void reportSpread(State& state, const std::string& name, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    state.counters[name] = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_max"] = values.back();
}
