// Running the built tezvorel in tests: plainly with pipes (for its line
// output before and after the screen), or in a real terminal inside a
// private tmux server, driven by keys and read back by capture-pane.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"
#include "tests/support/tmux_session.h"

// Whether text has the shape: "#" stands for a digit, "?" for any
// character, everything else for itself.
bool matchesShape(const std::string& text, const std::string& shape);

// The built program.
std::string tezvorelPath();

struct ProgramRun {
    int status = -1;     // exit status; -1 when it did not exit normally
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs program with args in folder cwd, environment env added to (and
// replacing entries of) the test's own, input on standard input.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                      const std::map<std::string, std::string>& env, const std::string& input);

// A private tmux server with one window running an interactive bash with
// job control (prompt "vorel$ "); killed with the object.
class TmuxTerminal : public TmuxSession {
public:
    TmuxTerminal(int columns, int rows, const std::map<std::string, std::string>& env, const std::string& cwd);

    // Whether the shell came up.
    bool ok() const { return ok_; }
    // Types text literally, then Enter.
    void typeLine(const std::string& text);
    // Runs the command line in the shell, followed by an echo of its exit
    // status that exitStatus() reads.
    void run(const std::string& commandLine);
    // Asks the shell for the last command's exit status.
    void askStatus();
    // Waits for the status echoed by run() or askStatus(); -1 when none comes.
    int exitStatus();

private:
    bool ok_ = false;
};

// A terminal of 80 x 25 whose shell sits in the sandbox's working folder with
// HOME in the sandbox, the C.UTF-8 locale and no message translation.
std::unique_ptr<TmuxTerminal> sandboxTerminal(const Sandbox& box);
