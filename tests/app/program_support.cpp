#include "program_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The environment of this process with env merged in.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& env) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::size_t eq = entry.find('=');
        if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [k, v] : env) all[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : all) out.push_back(k + "=" + v);
    return out;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts) out.push_back(&t[0]);
    out.push_back(nullptr);
    return out;
}

// Runs argv, returns its exit status (-1 when it did not exit) and its standard output.
int capture(std::vector<std::string> argv, std::string* output) {
    int out[2];
    if (pipe(out) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 2);
        close(out[0]);
        close(out[1]);
        auto args = pointers(argv);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        if (output) output->append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool matchesShape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (shape[i] == '?') continue;
        if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
    }
    return true;
}

std::string tezvorelPath() {
    const char* bin = std::getenv("VOREL_BIN_DIR");
    return std::string(bin ? bin : VOREL_BIN_DIR) + "/tezvorel";
}

Sandbox::Sandbox() {
    char dirTemplate[] = "/tmp/vorel-run-XXXXXX";
    if (!mkdtemp(dirTemplate)) return;
    root = dirTemplate;
    home = root + "/home";
    work = root + "/work";
    fs::create_directories(home);
    fs::create_directories(work);
    std::error_code ignored;
    for (const char* name : {"RuxUnix.ini", "defUnix.prf"})
        fs::copy_file(std::string(VOREL_SOURCE_DIR) + "/example/" + name, work + "/" + name, ignored);
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                      const std::map<std::string, std::string>& env, const std::string& input) {
    ProgramRun run;
    signal(SIGPIPE, SIG_IGN);  // the program may end before it read all its input
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return run;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = mergedEnvironment(env);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        auto a = pointers(argv);
        auto e = pointers(envp);
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    std::size_t written = 0;
    int inFd = in[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    } else {
        fcntl(inFd, F_SETFL, O_NONBLOCK);
    }
    int outFd = out[0], errFd = err[0];
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (poll(fds, 3, 60000) <= 0) break;  // a long silence on a loaded machine
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? outFd : errFd;
            if (fd < 0 || !fds[i].revents) continue;
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? run.output : run.errors).append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fd);
                fd = -1;
            }
        }
        if (inFd >= 0 && fds[2].revents) {
            ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    for (int fd : {inFd, outFd, errFd})
        if (fd >= 0) close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TmuxTerminal::TmuxTerminal(int columns, int rows, const std::map<std::string, std::string>& env,
                           const std::string& cwd) {
    static std::atomic<int> counter{0};
    socket_ = "vorel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::string command = "cd '" + cwd + "' && exec env";
    for (const auto& [k, v] : env) command += " '" + k + "=" + v + "'";
    command += " PS1='vorel$ ' PROMPT_COMMAND= bash --norc --noprofile -i";
    int status = capture({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-s", "t", "-x",
                          std::to_string(columns), "-y", std::to_string(rows), command},
                         nullptr);
    ok_ = status == 0 && waitForText("vorel$");
}

TmuxTerminal::~TmuxTerminal() { tmux({"kill-server"}); }

std::string TmuxTerminal::tmux(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"tmux", "-L", socket_};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string output;
    capture(argv, &output);
    return output;
}

void TmuxTerminal::typeLine(const std::string& text) {
    tmux({"send-keys", "-t", "t", "-l", text});
    tmux({"send-keys", "-t", "t", "Enter"});
}

void TmuxTerminal::keys(const std::vector<std::string>& names) {
    std::vector<std::string> args{"send-keys", "-t", "t"};
    args.insert(args.end(), names.begin(), names.end());
    tmux(args);
}

std::vector<std::string> TmuxTerminal::screen() {
    std::string text = tmux({"capture-pane", "-p", "-t", "t"});
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

std::string TmuxTerminal::screenText() {
    std::string all;
    for (const auto& row : screen()) all += row + "\n";
    return all;
}

std::string TmuxTerminal::joinedText() { return tmux({"capture-pane", "-p", "-J", "-t", "t"}); }

bool TmuxTerminal::waitUntil(const std::function<bool(const std::vector<std::string>&)>& check,
                             std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (check(screen())) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TmuxTerminal::waitForText(const std::string& text, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&](const std::vector<std::string>& rows) {
            for (const auto& row : rows)
                if (row.find(text) != std::string::npos) return true;
            return false;
        },
        timeout);
}

void TmuxTerminal::resize(int columns, int rows) {
    tmux({"resize-window", "-t", "t", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxTerminal::pane(const std::string& format) {
    std::string value = tmux({"display-message", "-p", "-t", "t", format});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

void TmuxTerminal::run(const std::string& commandLine) {
    typeLine("clear; " + commandLine + "; echo \"EXIT=[$?]\"");
}

void TmuxTerminal::askStatus() { typeLine("echo \"EXIT=[$?]\""); }

int TmuxTerminal::exitStatus() {
    int status = -1;
    waitUntil([&](const std::vector<std::string>& rows) {
        for (const auto& row : rows) {
            std::size_t at = row.find("EXIT=[");
            if (at == std::string::npos) continue;
            std::size_t digits = at + 6, end = digits;
            while (end < row.size() && std::isdigit(static_cast<unsigned char>(row[end]))) ++end;
            if (end > digits && end < row.size() && row[end] == ']') {
                status = std::stoi(row.substr(digits, end - digits));
                return true;
            }
        }
        return false;
    });
    return status;
}

std::unique_ptr<TmuxTerminal> sandboxTerminal(const Sandbox& box) {
    return std::make_unique<TmuxTerminal>(
        80, 25,
        std::map<std::string, std::string>{{"HOME", box.home}, {"LANGUAGE", ""}, {"LC_ALL", "C.UTF-8"}, {"TERM", "screen"}},
        box.work);
}
