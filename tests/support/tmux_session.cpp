/*
 * Drives tmux as a child process for end-to-end tests. Each TmuxSession talks to its own server
 * through a socket name unique to the process and the object. Every command goes through call,
 * which runs tmux via capture with a fixed environment and config file. The session must be
 * started before keys are sent, the screen is read or a wait is made. The wait helpers poll the
 * captured pane and, when time runs out, report one gtest failure showing the numbered screen.
 */
#include "tests/support/tmux_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// Runs argv with no input and standard error thrown away; its exit status
// (-1 when it did not exit) and its standard output.
int capture(const std::vector<std::string>& argv, std::string* output) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        // The pipe's write end becomes standard output before the child drops its own pipe
        // descriptors.
        dup2(out[1], 1);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 2);
        close(out[0]);
        close(out[1]);
        execvp(args[0], args.data());
        _exit(127);
    }
    // The parent closes its write end so that the read loop sees end of file once the child exits;
    // when fork failed, this also ends the loop at once and -1 comes back.
    close(out[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        if (output) output->append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
bool ended(const std::string& pid) {
    std::string stat = filetest::readFile("/proc/" + pid + "/stat");
    // The state letter sits two bytes after the last ")" of /proc/<pid>/stat, which rfind finds
    // even when the command name holds one; an empty read, from a process that is gone, counts as
    // ended.
    std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

// Polls every 20 ms until ok holds; false once the timeout has passed.
bool pollUntil(const std::function<bool()>& ok, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (ok()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The rows as they show, each after its number (from 0, as line() counts).
std::string numberedRows(const std::vector<std::string>& rows) {
    std::string text;
    for (std::size_t n = 0; n < rows.size(); ++n)
        text += (n < 10 ? " " : "") + std::to_string(n) + "|" + rows[n] + "\n";
    return text;
}

}  // namespace

bool showsText(const std::vector<std::string>& rows, const std::string& text) {
    for (const auto& row : rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

std::string shellQuoted(const std::string& s) {
    std::string r = "'";
    // Each quote closes the string, adds an escaped quote and reopens it, so it's gives 'it'\''s'.
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

bool TmuxSession::installed() { return capture({"tmux", "-V"}, nullptr) == 0; }

TmuxSession::TmuxSession() {
    static std::atomic<int> counter{0};
    // The counter tells apart the sessions of one process, and the pid tells apart test processes
    // that run at the same time.
    socket_ = "vorel-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    filetest::writeFile(dir() + "/tmux.conf", "set -g default-terminal tmux-256color\nset -g history-limit 100\n");
}

TmuxSession::~TmuxSession() {
    // The window's program gets a hang-up; it may still write files (a
    // shell its history), so the folders are removed once it has ended.
    std::string pid = pane("#{pane_pid}");
    tmux({"kill-server"});
    if (!pid.empty()) pollUntil([&] { return ended(pid); }, std::chrono::seconds(10));
}

int TmuxSession::call(const std::vector<std::string>& args, std::string* output) {
    // The locale comes from LANG alone, whatever the caller has set.
    std::vector<std::string> argv{"env", "-u", "TMUX", "-u", "LC_ALL", "-u", "LC_CTYPE", "LANG=C.UTF-8",
                                  "tmux", "-u", "-L", socket_, "-f", dir() + "/tmux.conf"};
    argv.insert(argv.end(), args.begin(), args.end());
    return capture(argv, output);
}

std::string TmuxSession::tmux(const std::vector<std::string>& args) {
    std::string output;
    call(args, &output);
    return output;
}

bool TmuxSession::start(const std::string& shellCommand, int columns, int rows) {
    return call({"new-session", "-d", "-s", "t", "-x", std::to_string(columns), "-y", std::to_string(rows), shellCommand},
                nullptr) == 0;
}

void TmuxSession::keys(const std::vector<std::string>& names) {
    std::vector<std::string> args{"send-keys", "-t", "t"};
    args.insert(args.end(), names.begin(), names.end());
    tmux(args);
}

void TmuxSession::text(const std::string& text) { keys({"-l", text}); }

void TmuxSession::resize(int columns, int rows) {
    tmux({"resize-window", "-t", "t", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::vector<std::string> TmuxSession::screen() {
    std::string text = tmux({"capture-pane", "-p", "-t", "t"});
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        rows.push_back(text.substr(start, end - start));
        // Unlike the fixtures' line split, a final newline yields no empty row, so the rows hold
        // only what capture-pane printed.
        start = end + 1;
    }
    return rows;
}

std::string TmuxSession::screenText() {
    std::string all;
    for (const auto& row : screen()) all += row + "\n";
    return all;
}

std::string TmuxSession::line(int n) {
    std::vector<std::string> rows = screen();
    // A row number out of range reads as empty, like a blank row.
    return n >= 0 && std::size_t(n) < rows.size() ? rows[std::size_t(n)] : std::string();
}

// -J joins rows that wrapped, so a long line reads as one.
std::string TmuxSession::joinedText() { return tmux({"capture-pane", "-p", "-J", "-t", "t"}); }

std::string TmuxSession::pane(const std::string& format) {
    std::string value = tmux({"display-message", "-p", "-t", "t", format});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

bool TmuxSession::wait(const std::string& what, const std::function<bool()>& ok, std::chrono::milliseconds timeout) {
    // Once one wait has run out or a fatal failure is recorded, later waits return false without
    // polling, so a test reports a single timeout.
    if (waitRanOut_ || ::testing::Test::HasFatalFailure()) return false;
    if (pollUntil(ok, timeout)) return true;
    waitRanOut_ = true;
    const std::string message = "the wait for " + what + " ran out after " + std::to_string(timeout.count()) +
                                " ms; the screen, row by row:\n" + numberedRows(screen());
    // FAIL() returns from the function it sits in, so it runs inside a lambda, which lets wait
    // itself return false.
    [&] { FAIL() << message; }();
    return false;
}

bool TmuxSession::waitFor(const std::function<bool()>& ok, std::chrono::milliseconds timeout) {
    return wait("a check", ok, timeout);
}

bool TmuxSession::waitUntil(const std::function<bool(const std::vector<std::string>&)>& check,
                            std::chrono::milliseconds timeout) {
    return wait("a check of the screen", [&] { return check(screen()); }, timeout);
}

bool TmuxSession::waitForText(const std::string& text, std::chrono::milliseconds timeout) {
    return wait("the text \"" + text + "\"", [&] { return showsText(screen(), text); }, timeout);
}

bool TmuxSession::waitFile(const std::string& name, std::chrono::milliseconds timeout) {
    std::string path = dir() + "/" + name;
    // A file that is missing or still empty reads as empty, so the wait lasts until something is
    // written.
    return wait("the file " + name, [&] { return !filetest::readFile(path).empty(); }, timeout);
}
