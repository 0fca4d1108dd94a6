// Running the built tezvorel in tests: plainly with pipes (for its line
// output before and after the screen), or in a real terminal inside a
// private tmux server, driven by keys and read back by capture-pane.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Whether text has the shape: "#" stands for a digit, "?" for any
// character, everything else for itself.
bool matchesShape(const std::string& text, const std::string& shape);

// The built program.
std::string tezvorelPath();

// A throwaway folder: a home folder "home/" and a working folder "work/"
// holding copies of the example ini file and default profile.
struct Sandbox {
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    std::string root, home, work;
};

struct ProgramRun {
    int status = -1;     // exit status; -1 when it did not exit normally
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs program with args in folder cwd, environment env added to (and
// replacing entries of) the test's own, input on standard input.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                      const std::map<std::string, std::string>& env, const std::string& input);

// A private tmux server (its own socket) with one window running an
// interactive bash with job control (prompt "vorel$ "); killed with the object.
class TmuxTerminal {
public:
    TmuxTerminal(int columns, int rows, const std::map<std::string, std::string>& env, const std::string& cwd);
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    bool ok() const { return ok_; }
    // Types text literally, then Enter.
    void typeLine(const std::string& text);
    // Sends tmux key names ("F10", "M-f", "C-c", "Enter", "y").
    void keys(const std::vector<std::string>& names);
    // The screen's rows as text.
    std::vector<std::string> screen();
    std::string screenText();
    // The screen's text with lines that the terminal wrapped joined again.
    std::string joinedText();
    // Polls the screen until check holds; false after the timeout (generous
    // for a slow, loaded machine: the poll returns as soon as check holds).
    bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& check,
                   std::chrono::milliseconds timeout = std::chrono::seconds(30));
    bool waitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Resizes the window.
    void resize(int columns, int rows);
    // A value of the pane by its tmux format ("#{alternate_on}").
    std::string pane(const std::string& format);
    // Runs the command line in the shell, followed by an echo of its exit
    // status that exitStatus() reads.
    void run(const std::string& commandLine);
    // Asks the shell for the last command's exit status.
    void askStatus();
    // Waits for the status echoed by run() or askStatus(); -1 when none comes.
    int exitStatus();

private:
    std::string tmux(const std::vector<std::string>& args);
    std::string socket_;
    bool ok_ = false;
};

// A terminal of 80 x 25 whose shell sits in the sandbox's working folder with
// HOME in the sandbox, the C.UTF-8 locale and no message translation.
std::unique_ptr<TmuxTerminal> sandboxTerminal(const Sandbox& box);
