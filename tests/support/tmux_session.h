// A program in a real terminal for the tests: a private tmux server (its
// own socket, configuration and folder) with one window, driven by keys and
// read back by capture-pane, polling with a bounded wait.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"

// Single quotes for sh.
std::string shellQuoted(const std::string& s);

// Whether a row of a screen holds the text.
bool showsText(const std::vector<std::string>& rows, const std::string& text);

class TmuxSession {
public:
    // Whether tmux can be run here.
    static bool installed();

    TmuxSession();
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // A folder of the session's own, removed with it.
    const std::string& dir() const { return dir_.path; }

    // Starts the shell command in a window of columns x rows; false when
    // tmux could not start it. tmux itself runs in the C.UTF-8 locale.
    bool start(const std::string& shellCommand, int columns = 80, int rows = 24);
    // Runs tmux with the arguments on this server; its standard output.
    std::string tmux(const std::vector<std::string>& args);

    // Sends tmux key names ("F10", "M-f", "C-c", "Enter", "y"; "-H" then
    // hex bytes; "-l" then literal text).
    void keys(const std::vector<std::string>& names);
    // Types the text literally.
    void text(const std::string& text);
    void resize(int columns, int rows);

    // The screen's rows as text.
    std::vector<std::string> screen();
    // The same, each row ended by "\n".
    std::string screenText();
    // Row n ("" when the screen has fewer).
    std::string line(int n);
    // The screen's text with lines that the terminal wrapped joined again.
    std::string joinedText();
    // A value of the pane by its tmux format ("#{alternate_on}").
    std::string pane(const std::string& format);

    // Polls until ok holds; false after the timeout. The bounds are generous
    // for a slow, loaded machine: a poll returns as soon as its check holds.
    // A wait that runs out is a fatal failure of the running test that shows
    // the screen row by row; from then on, and after any other fatal failure
    // of the test, every wait returns false at once, so a test whose screen
    // never comes fails after one bound instead of one per wait.
    bool waitFor(const std::function<bool()>& ok, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Polls the screen's rows until check holds.
    bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& check,
                   std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Polls until a row of the screen holds the text.
    bool waitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Polls until the file of that name in dir() exists and is not empty.
    bool waitFile(const std::string& name, std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    // The waits' one loop; what names the awaited thing in the failure.
    bool wait(const std::string& what, const std::function<bool()>& ok, std::chrono::milliseconds timeout);
    int call(const std::vector<std::string>& args, std::string* output);
    filetest::TempDir dir_;
    std::string socket_;
    bool waitRanOut_ = false;
};
