// The ncurses terminal in a real terminal: the demo program runs inside a
// private tmux server; the tests drive it with keys and signals and read the
// screen back, polling with a bounded wait.
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/screen.h"
#include "tests/support/tmux_session.h"
#include "tv/events.h"

namespace {

using filetest::exists;
using filetest::readFile;

// Path of the built demo program; SetUp skips every test when it is absent.
std::string demo() { return filetest::builtProgram("tvterm-demo"); }

// The demo under a wrapper that records the terminal settings before and
// after and the exit status.
std::string wrapped(const std::string& dir, const std::string& cmd) {
    // stty -g prints the settings in one line, so before and after compare as plain text. The exit
    // status goes to status. sleep 60 keeps the pane's shell alive after the program ends, and
    // waitFile("after") marks that every file has been written.
    return "stty -g > " + dir + "/before; " + cmd + "; echo $? > " + dir + "/status; stty -g > " + dir +
           "/after; sleep 60";
}

// The line the demo shows for its nth key, with the code as four upper-case hex digits: keyLine(2,
// 'a') gives "key #2 0061".
std::string keyLine(int n, unsigned code) {
    char b[32];
    std::snprintf(b, sizeof b, "key #%d %04X", n, code);
    return b;
}

class TerminalPty : public testing::Test {
protected:
    void SetUp() override {
        // A missing tmux or demo program skips the test instead of failing it.
        if (!TmuxSession::installed())
            GTEST_SKIP() << "tmux is not installed";
        if (!exists(demo()))
            GTEST_SKIP() << demo() << " is not built";
    }
};

TEST_F(TerminalPty, FirstScreenDrawnWithUnicodeBoxes) {
    TmuxSession t;
    t.start("env LANG=C.UTF-8 " + demo());
    // "size 80x24" marks that the first screen has begun to arrive; the later checks wait on top
    // of it.
    ASSERT_TRUE(t.waitForText("size 80x24")) << t.screenText();
    // One update may reach the terminal in several pieces: each part is
    // waited for.
    EXPECT_TRUE(t.waitFor([&] { return t.line(0) == "╔" + repeated("═", 78) + "╗"; })) << t.screenText();
    for (const char* part : {"║ ┌────────────────────────────┐", "│ Box Привет", "▀▄█░▒▓ blocks", "╚═══"})
        EXPECT_TRUE(t.waitForText(part)) << part << "\n" << t.screenText();
    // While no key comes, wake-ups keep arriving.
    EXPECT_TRUE(t.waitForText("wakeups 5+")) << t.screenText();
}

TEST_F(TerminalPty, ApplicationDrawsItsWindowsAndFollowsFocusAndSize) {
    TmuxSession t;
    t.start(wrapped(t.dir(), "env LANG=C.UTF-8 " + demo() + " app"));
    ASSERT_TRUE(t.waitForText("╔═══════════════ Second ")) << t.screenText();
    EXPECT_TRUE(t.waitForText("░░┌─────────────── Demo ─")) << t.screenText();
    t.keys({"Tab"});
    // After Tab the Demo title line is drawn with the double frame.
    ASSERT_TRUE(t.waitForText("░░╔═══════════════ Demo ═")) << t.screenText();
    EXPECT_TRUE(t.waitForText("║ond ────")) << t.screenText();
    t.resize(100, 30);
    // The desktop now reaches the new last lines.
    ASSERT_TRUE(t.waitFor([&] { return t.line(28) == repeated("░", 100); })) << t.screenText();
    // q ends the demo; status 0 and identical stty output mean it left the terminal settings as it
    // found them.
    t.text("q");
    ASSERT_TRUE(t.waitFile("after")) << t.screenText();
    EXPECT_EQ(readFile(t.dir() + "/status"), "0\n");
    EXPECT_EQ(readFile(t.dir() + "/before"), readFile(t.dir() + "/after"));
}

TEST_F(TerminalPty, ResizeRedrawsTheScreen) {
    TmuxSession t;
    t.start("env LANG=C.UTF-8 " + demo());
    ASSERT_TRUE(t.waitForText("size 80x24")) << t.screenText();
    t.resize(100, 30);
    // The demo counts repaints and resizes; a resize must give a resize and no repaint.
    ASSERT_TRUE(t.waitForText("size 100x30 repaint 0 resize 1")) << t.screenText();
    ASSERT_TRUE(t.waitFor([&] { return t.line(29).rfind("╚", 0) == 0; })) << t.screenText();
    std::string top = t.line(0);
    // ╗ takes three bytes in UTF-8, so the last three bytes of the line are compared.
    EXPECT_EQ(top.substr(top.size() - 3), "╗");
    t.resize(60, 20);
    ASSERT_TRUE(t.waitForText("size 60x20 repaint 0 resize 2")) << t.screenText();
    EXPECT_TRUE(t.waitFor([&] { return t.line(19).rfind("╚", 0) == 0; })) << t.screenText();
}

TEST_F(TerminalPty, StopAndContinueRestoreTheScreen) {
    TmuxSession t;
    // An interactive bash with a cleared environment gives job control; PS1 '$ ' is the prompt the
    // next wait looks for.
    t.start("env -i PATH=/usr/bin:/bin HOME=" + t.dir() +
            " LANG=C.UTF-8 TERM=tmux-256color PS1='$ ' bash --norc --noprofile -i");
    ASSERT_TRUE(t.waitForText("$")) << t.screenText();
    t.text(demo());
    t.keys({"Enter"});
    ASSERT_TRUE(t.waitForText("size 80x24 repaint 0")) << t.screenText();

    // Ctrl-Z from the keyboard: the shell gets its screen back.
    t.keys({"C-z"});
    // "Stopped" is printed by the shell's job control once the program is suspended.
    ASSERT_TRUE(t.waitForText("Stopped")) << t.screenText();
    EXPECT_EQ(t.screenText().find("size 80x24"), std::string::npos);
    t.text("fg");
    t.keys({"Enter"});
    // Continuing counts as a repaint, not a resize.
    ASSERT_TRUE(t.waitForText("size 80x24 repaint 1")) << t.screenText();
    EXPECT_TRUE(t.waitForText("│ Box Привет")) << t.screenText();

    // The program stops itself, as the Unix Shell command does.
    t.text("z");
    ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("size 80x24") == std::string::npos; })) << t.screenText();
    t.text("fg");
    t.keys({"Enter"});
    ASSERT_TRUE(t.waitForText("size 80x24 repaint 2")) << t.screenText();
    EXPECT_TRUE(t.waitForText("╚═══")) << t.screenText();
    t.text("a");
    EXPECT_TRUE(t.waitForText(keyLine(2, 'a'))) << t.screenText();  // 'z' was key 1
}

TEST_F(TerminalPty, StopWithoutJobControlGoesOn) {
    TmuxSession t;
    // Started straight from tmux, nobody could continue a stopped program.
    t.start("env LANG=C.UTF-8 " + demo());
    ASSERT_TRUE(t.waitForText("size 80x24 repaint 0")) << t.screenText();
    t.text("z");
    // With no shell to resume it, the program carries on, and the count shows one repaint.
    ASSERT_TRUE(t.waitForText("repaint 1")) << t.screenText();
    t.text("a");
    EXPECT_TRUE(t.waitForText(keyLine(2, 'a'))) << t.screenText();
}

TEST_F(TerminalPty, InterruptAsksBeforeQuitting) {
    TmuxSession t;
    t.start(wrapped(t.dir(), "env LANG=C.UTF-8 " + demo()));
    ASSERT_TRUE(t.waitForText("size 80x24")) << t.screenText();
    const std::string question = "Warning: are you sure you want to quit ?";

    // Any other answer puts the screen back and the program goes on.
    t.keys({"C-c"});
    // The question takes over the top line of the screen.
    ASSERT_TRUE(t.waitFor([&] { return t.line(0).rfind(question, 0) == 0; })) << t.screenText();
    t.text("n");
    ASSERT_TRUE(t.waitFor([&] { return t.line(0).rfind("╔═══", 0) == 0; })) << t.screenText();
    t.text("a");
    // The answer n and Ctrl-C itself are not counted as keys, so a is key number 1.
    ASSERT_TRUE(t.waitForText(keyLine(1, 'a'))) << t.screenText();

    // Ctrl-\ asks the same; "Y" ends with status 1 and the terminal as it was.
    t.keys({"C-\\"});
    ASSERT_TRUE(t.waitFor([&] { return t.line(0).rfind(question, 0) == 0; })) << t.screenText();
    t.text("Y");
    ASSERT_TRUE(t.waitFile("after")) << t.screenText();
    EXPECT_EQ(readFile(t.dir() + "/status"), "1\n");
    EXPECT_EQ(readFile(t.dir() + "/before"), readFile(t.dir() + "/after"));
}

TEST_F(TerminalPty, FatalSignalLeavesASaneTerminal) {
    struct {
        int sig;
        const char* status;
    } cases[] = {{SIGTERM, "143\n"}, {SIGHUP, "129\n"},  {SIGSEGV, "139\n"}, {SIGABRT, "134\n"},
                 {SIGUSR1, "138\n"}, {SIGPIPE, "141\n"}, {SIGXCPU, "152\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sig);
        TmuxSession t;
        // ulimit -c 0 keeps the crash signals from leaving core files.
        t.start(wrapped(t.dir(), "ulimit -c 0; env LANG=C.UTF-8 " + demo()));
        // The whole row, up to the frame on its right, so that the number
        // is complete.
        ASSERT_TRUE(t.waitFor([&] {
            std::string l = t.line(10);
            // The row must end in the three-byte ║ so that the pid is fully drawn before it is
            // read.
            return l.find("pid ") != std::string::npos && l.size() > 3 && l.substr(l.size() - 3) == "║";
        })) << t.screenText();
        std::string row = t.line(10);
        int pid = std::atoi(row.substr(row.find("pid ") + 4).c_str());
        // atoi gives 0 for an unreadable number, and kill with pid 0 would signal the test's own
        // process group.
        ASSERT_GT(pid, 1) << row;
        ASSERT_EQ(kill(pid, c.sig), 0);
        ASSERT_TRUE(t.waitFile("after")) << t.screenText();
        EXPECT_EQ(readFile(t.dir() + "/status"), c.status);
        EXPECT_EQ(readFile(t.dir() + "/before"), readFile(t.dir() + "/after"));
        // Back on the normal screen, the program's screen gone (the wrapper
        // writes nothing, so the terminal may still be catching up).
        EXPECT_TRUE(t.waitFor([&] { return t.screenText().find("size 80x24") == std::string::npos; })) << t.screenText();
        // The alternate screen must be off and the cursor visible again.
        EXPECT_TRUE(t.waitFor([&] { return t.pane("#{alternate_on} #{cursor_flag}") == "0 1"; }))
            << t.pane("#{alternate_on} #{cursor_flag}");
    }
}

TEST_F(TerminalPty, UnusableTerminalFailsCleanly) {
    struct {
        const char* name;
        std::string cmd;
        const char* message;
    } cases[] = {
        {"no TERM", "env -u TERM " + demo() + " >OUT", "TERM is not set"},
        {"unknown TERM", "env TERM=no-such-terminal " + demo(), "unknown terminal type 'no-such-terminal'"},
        {"no terminal", demo() + " </dev/null >OUT", "must be a terminal"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TmuxSession t;
        std::string cmd = c.cmd;
        size_t at = cmd.find("OUT");
        if (at != std::string::npos)
            cmd.replace(at, 3, t.dir() + "/out");
        t.start(wrapped(t.dir(), cmd + " 2>" + t.dir() + "/err"));
        ASSERT_TRUE(t.waitFile("after")) << t.screenText();
        EXPECT_EQ(readFile(t.dir() + "/status"), "1\n");
        // Only a part of the error output is compared, as a substring.
        EXPECT_NE(readFile(t.dir() + "/err").find(c.message), std::string::npos) << readFile(t.dir() + "/err");
        EXPECT_EQ(readFile(t.dir() + "/out"), "");
        EXPECT_EQ(readFile(t.dir() + "/before"), readFile(t.dir() + "/after"));
    }
}

TEST_F(TerminalPty, KeysArriveAsKeyCodes) {
    struct {
        const char* keys;  // tmux key names, or hex bytes after "-H "
        unsigned code;
    } cases[] = {
        {"M-x", kbAltX}, {"M-f", kbAltF}, {"F1", kbF1}, {"F5", kbF5}, {"F10", kbF10}, {"F12", kbF12},
        {"Up", kbUp}, {"Down", kbDown}, {"Left", kbLeft}, {"Right", kbRight}, {"C-Left", kbCtrlLeft},
        {"C-Right", kbCtrlRight}, {"Home", kbHome}, {"End", kbEnd}, {"PPage", kbPgUp}, {"NPage", kbPgDn},
        {"C-PPage", kbCtrlPgUp}, {"C-NPage", kbCtrlPgDn}, {"IC", kbIns}, {"DC", kbDel}, {"BSpace", kbBack},
        {"C-h", kbBack}, {"Tab", kbTab}, {"BTab", kbShiftTab}, {"Enter", kbEnter}, {"Escape", kbEsc},
        {"C-s", kbCtrlS}, {"C-q", kbCtrlQ}, {"C-a", kbCtrlA}, {"C-v", kbCtrlV},
        {"-H 1b 5b 31 3b 35 44", kbCtrlLeft}, {"-H 1b 4f 64", kbCtrlLeft}, {"-H 1b 5b 5b 41", kbF1},
        {"-H 1b 5b 31 31 7e", kbF1}, {"-H 1b 5b 34 7e", kbEnd}, {"-H 1b 5b 35 5e", kbCtrlPgUp},
        {"-H d0 b0", 0xC1}, {"F6", kbF6}, {"S-F6", kbShiftF6}, {"-H 1b 5b 32 39 7e", kbShiftF6},
    };
    TmuxSession t;
    t.start("env LANG=C.UTF-8 " + demo());
    ASSERT_TRUE(t.waitForText("size 80x24")) << t.screenText();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::istringstream words(c.keys);
        // The case text is split on blanks into separate send-keys words, so "-H" and each hex
        // byte go as distinct arguments.
        t.keys({std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()});
        // The running number makes each expected line unique, so the line left by an earlier key
        // cannot satisfy the wait.
        EXPECT_TRUE(t.waitForText(keyLine(++n, c.code), std::chrono::seconds(20))) << t.line(8);
    }
    t.text("q");
    // After q the program's screen is gone.
    EXPECT_TRUE(t.waitFor([&] { return t.screenText().find("size 80x24") == std::string::npos; }));
}

}  // namespace
