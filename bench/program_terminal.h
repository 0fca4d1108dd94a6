// For the benchmarks that time what a user sees: the program in a
// pseudo-terminal (TerminalProgram) in a sandbox with the example ini file
// and default profile, the clock looked for in its output, plain commands
// timed, and the spread of a set of figures.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"
#include "tests/support/terminal_program.h"

using BenchClock = TerminalProgram::Clock;

inline double secondsBetween(BenchClock::time_point a, BenchClock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Whether text holds a time of day "hh:mm:ss" (the program's clock).
inline bool holdsClock(const std::string& text) {
    auto digits = [&](size_t i) { return text[i] >= '0' && text[i] <= '9' && text[i + 1] >= '0' && text[i + 1] <= '9'; };
    for (size_t i = 0; i + 8 <= text.size(); ++i)
        if (text[i + 2] == ':' && text[i + 5] == ':' && digits(i) && digits(i + 3) && digits(i + 6)) return true;
    return false;
}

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
