// A program in a pseudo-terminal of 80 x 25, for the tests and the
// benchmarks: started in a folder with its own HOME, TERM xterm and C.UTF-8,
// its output read until a text shows or it falls quiet, keys sent to it, the
// terminal closed under it, and its end: exit status and peak memory.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Runs argv in place of the calling child process; ends it with 127 when
// the program cannot start.
[[noreturn]] inline void execArgv(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

class TerminalProgram {
public:
    using Clock = std::chrono::steady_clock;

    TerminalProgram(const std::vector<std::string>& argv, const std::string& cwd, const std::string& home) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        started = Clock::now();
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
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        char buffer[8192];
        while (!done(seen)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || master_ < 0) return false;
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
    Clock::time_point readUntilQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(40)) {
        auto last = Clock::now();
        char buffer[8192];
        pollfd p{master_, POLLIN, 0};
        while (master_ >= 0 && poll(&p, 1, static_cast<int>(quiet.count())) > 0) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<std::size_t>(n));
            last = Clock::now();
        }
        return last;
    }
    bool send(const std::string& keys) {
        return master_ >= 0 && write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }
    // Closes the terminal under the program, as a terminal window that is
    // closed does.
    void hangUp() {
        if (master_ < 0) return;
        close(master_);
        master_ = -1;
    }
    // Waits up to bound for the program's end, looking every 10 ms: whether
    // it ended (then status and endSignal are set).
    bool endsWithin(std::chrono::milliseconds bound) {
        const auto deadline = Clock::now() + bound;
        while (!reap(false)) {
            if (Clock::now() >= deadline) return false;
            poll(nullptr, 0, 10);
        }
        return true;
    }
    // Reads until the program closes the terminal or stays quiet for 5 s, then
    // reaps it. A program that has not ended 5 s after that is killed.
    void finish() {
        if (pid_ > 0) {
            char buffer[8192];
            pollfd p{master_, POLLIN, 0};
            while (master_ >= 0 && poll(&p, 1, 5000) > 0 && read(master_, buffer, sizeof buffer) > 0) {
            }
            if (!endsWithin(std::chrono::seconds(5))) kill(pid_, SIGKILL);
            reap(true);
        }
        hangUp();
    }

    std::string seen;  // everything the program wrote
    Clock::time_point started, ended;
    int status = -1;   // exit status; -1 when it did not exit normally
    int endSignal = 0; // the signal that ended it, if one did
    long peakKb = 0;

private:
    // Takes the program's end when it has come (waits for it when block).
    bool reap(bool block) {
        if (pid_ <= 0) return true;
        int wstatus = 0;
        rusage usage{};
        if (wait4(pid_, &wstatus, block ? 0 : WNOHANG, &usage) != pid_) return false;
        ended = Clock::now();
        pid_ = -1;
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        endSignal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
        peakKb = usage.ru_maxrss;
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
};
