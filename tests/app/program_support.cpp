/*
 * Runs the built program for the tests in two ways. runProgram forks it with pipes on its standard
 * streams, feeds it the input and collects its output, errors and exit status. TmuxTerminal drives
 * an interactive bash in a tmux pane, types command lines and reads the status the shell echoes as
 * EXIT=[n]. matchesShape checks screen text against a pattern in which '#' stands for a digit and
 * '?' for any character.
 */
#include "program_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The environment of this process with env merged in.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& env) {
    // Entries given in env replace inherited ones of the same name. The map sorts the result by
    // name, and inherited entries without '=' are dropped.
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

// Each pointer aims into a string's own buffer, and a final nullptr ends the list for execve.
// texts must outlive the result and must not be resized.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts) out.push_back(&t[0]);
    out.push_back(nullptr);
    return out;
}

}  // namespace

bool matchesShape(const std::string& text, const std::string& shape) {
    // The lengths must match exactly; "12:05:09" fits "##:##:##", but "2:05:09" does not.
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (shape[i] == '?') continue;
        if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
    }
    return true;
}

std::string tezvorelPath() { return filetest::builtProgram("tezvorel"); }

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                      const std::map<std::string, std::string>& env, const std::string& input) {
    ProgramRun run;
    // A write to a pipe the program has closed then fails with an error instead of ending the test
    // process.
    signal(SIGPIPE, SIG_IGN);  // the program may end before it read all its input
    int in[2], out[2], err[2];
    // If a pipe cannot be made, the run comes back untouched and no process is started.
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
        // A failed chdir ends the child with 126 and a failed execve with 127, and the test sees
        // these as the exit status.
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
    // Empty input closes standard input at once, so the program reads end of file. Otherwise the
    // pipe is non-blocking, so a full pipe cannot stall the loop.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    } else {
        fcntl(inFd, F_SETFL, O_NONBLOCK);
    }
    int outFd = out[0], errFd = err[0];
    while (outFd >= 0 || errFd >= 0) {
        // poll ignores a negative descriptor, so streams already closed drop out of the set.
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        // The loop ends on a poll error or after 60 seconds without any event. Whatever was read
        // so far is kept.
        if (poll(fds, 3, 60000) <= 0) break;  // a long silence on a loaded machine
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? outFd : errFd;
            if (fd < 0 || !fds[i].revents) continue;
            // read returns 0 at end of file or -1 on error; either closes that stream.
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
            // A failed write, such as after the program closed its input, or the last byte written
            // closes the program's input.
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
    // A program ended by a signal reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TmuxTerminal::TmuxTerminal(int columns, int rows, const std::map<std::string, std::string>& env,
                           const std::string& cwd) {
    // The shell starts in cwd with the given variables, and bash reads no startup files. The
    // constructor waits for the "vorel$ " prompt; if it never appears, ok_ stays false.
    std::string command = "cd " + shellQuoted(cwd) + " && exec env";
    for (const auto& [k, v] : env) command += " " + shellQuoted(k + "=" + v);
    command += " PS1='vorel$ ' PROMPT_COMMAND= bash --norc --noprofile -i";
    ok_ = start(command, columns, rows) && waitForText("vorel$");
}

void TmuxTerminal::typeLine(const std::string& text) {
    keys({"-l", text});
    keys({"Enter"});
}

void TmuxTerminal::run(const std::string& commandLine) {
    // The screen is cleared first, and the status is echoed afterwards so exitStatus can find it.
    typeLine("clear; " + commandLine + "; echo \"EXIT=[$?]\"");
}

void TmuxTerminal::askStatus() { typeLine("echo \"EXIT=[$?]\""); }

// Looks for "EXIT=[" followed by at least one digit and a ']': "EXIT=[1]" gives 1. The typed
// command's "EXIT=[$?]" does not match, because '$' is not a digit. The result stays -1 if
// waitUntil gives up.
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
