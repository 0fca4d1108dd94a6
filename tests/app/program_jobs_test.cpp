// The built program under job control in a real terminal (a private tmux
// server with an interactive shell): Ctrl-Z and fg, started directly, by a
// wrapper script and by a wrapper in the background; Unix Shell under a
// wrapper; the clock after the terminal was very narrow, the property dialog
// after the terminal was small. And the end of the terminal under it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "program_support.h"
#include "tests/support/terminal_program.h"

namespace {

class ProgramJobs : public ::testing::Test {
protected:
    void SetUp() override {
        term = sandboxTerminal(box);
        ASSERT_TRUE(term->ok()) << term->screenText();
        // The way the scanner starts the program: a script that runs it.
        wrapper = box.root + "/wrapper";
        std::ofstream(wrapper) << "#!/bin/bash\n" << tezvorelPath() << " \"$@\"\n";
        chmod(wrapper.c_str(), 0755);
    }

    // The whole first screen: the menu line with the clock over the desktop
    // and the notebook's Location page (nothing of the shell's messages left
    // on it: the desktop's first column and its rows below the notebook).
    static bool programShown(const std::vector<std::string>& rows) {
        if (rows.size() < 25 || rows[0].rfind("  File  Settings  Help", 0) != 0 || rows[0].size() < 79 ||
            !matchesShape(rows[0].substr(71, 8), "##:##:##"))
            return false;
        bool page = false;
        for (int y = 1; y < 25; ++y) {
            if (rows[y].rfind(y > 20 ? "░░░░░░░░░░" : "░", 0) != 0) return false;
            page = page || rows[y].find("Add folder") != std::string::npos;
        }
        return page;
    }
    // The shell has reported the stop and prompts.
    static bool stopReported(const std::vector<std::string>& rows) {
        bool stopped = false, prompt = false;
        for (const auto& r : rows) {
            stopped = stopped || r.find("Stopped") != std::string::npos;
            prompt = prompt || r.rfind("vorel$", 0) == 0;
        }
        return stopped && prompt;
    }
    static bool programGone(const std::vector<std::string>& rows) {
        return rows.empty() || rows[0].find("  File  Settings  Help") != 0;
    }
    bool waitShown() { return term->waitUntil(programShown); }
    // The whole job has stopped and the shell reports it on its own screen:
    // the program gives the terminal back before anything in its job stops,
    // so a wrapper's shell never writes onto the program's screen (whose
    // leaving could then wipe the report and the prompt away).
    bool waitStopReported() { return term->waitUntil(stopReported) && term->pane("#{alternate_on}") == "0"; }

    // Stops the program with Ctrl-Z and brings it back with fg, cycles
    // times; each time the shell reports the stop and the screen comes back
    // whole.
    void stopAndContinue(int cycles) {
        for (int i = 0; i < cycles; ++i) {
            SCOPED_TRACE(i);
            term->keys({"C-z"});
            ASSERT_TRUE(waitStopReported()) << term->screenText();
            term->typeLine("clear; fg");
            ASSERT_TRUE(waitShown()) << term->screenText();
        }
    }

    // Alt-X ends the program; its exit status (the wrapper's) is 0.
    void quitWithZero() {
        term->keys({"M-x"});
        ASSERT_TRUE(term->waitUntil(programGone)) << term->screenText();
        term->askStatus();
        EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
    }

    Sandbox box;
    std::unique_ptr<TmuxTerminal> term;
    std::string wrapper;
};

TEST_F(ProgramJobs, CtrlZAndFgTwentyTimesStartedDirectly) {
    term->typeLine("clear; " + tezvorelPath());
    ASSERT_TRUE(waitShown()) << term->screenText();
    stopAndContinue(20);
    quitWithZero();
}

TEST_F(ProgramJobs, CtrlZAndFgTwentyTimesUnderAWrapperScript) {
    term->typeLine("clear; " + wrapper);
    ASSERT_TRUE(waitShown()) << term->screenText();
    stopAndContinue(20);
    quitWithZero();
}

TEST_F(ProgramJobs, UnixShellUnderAWrapperGivesThePrompt) {
    term->typeLine("clear; " + wrapper);
    ASSERT_TRUE(waitShown()) << term->screenText();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        term->keys({"M-u"});
        // The whole job stops: the shell says so and prompts.
        ASSERT_TRUE(waitStopReported()) << term->screenText();
        term->typeLine("clear; fg");
        ASSERT_TRUE(waitShown()) << term->screenText();
    }
    quitWithZero();
}

TEST_F(ProgramJobs, WrapperInTheBackgroundWaitsAndComesBackWithFg) {
    term->typeLine("clear; " + wrapper + " &");
    ASSERT_TRUE(term->waitForText("[1] ")) << term->screenText();
    term->typeLine("fg");
    ASSERT_TRUE(waitShown()) << term->screenText();
    // Stopped, then running in the background: it leaves the terminal to
    // the shell, which goes on running commands.
    term->keys({"C-z"});
    ASSERT_TRUE(waitStopReported()) << term->screenText();
    term->typeLine("clear; bg; echo BG-DONE");
    ASSERT_TRUE(term->waitForText("BG-DONE")) << term->screenText();
    term->typeLine("echo STILL-HERE");
    ASSERT_TRUE(term->waitForText("STILL-HERE")) << term->screenText();
    EXPECT_TRUE(programGone(term->screen())) << term->screenText();
    // fg of the running job gives it the terminal: the screen comes back.
    term->typeLine("fg");
    ASSERT_TRUE(waitShown()) << term->screenText();
    quitWithZero();
}

TEST_F(ProgramJobs, ClockWholeAgainAfterAVeryNarrowTerminal) {
    term->typeLine("clear; " + tezvorelPath());
    ASSERT_TRUE(waitShown()) << term->screenText();
    term->resize(5, 25);
    ASSERT_TRUE(term->waitUntil([](const std::vector<std::string>& rows) {
        return !rows.empty() && rows[0].size() <= 5;
    })) << term->screenText();
    term->resize(80, 25);
    ASSERT_TRUE(waitShown()) << term->screenText();
    quitWithZero();
}

// The property dialog open while the terminal shrinks to 60 x 18 and then
// grows to 150 x 50: it shows again as it did at 80 x 25, button row and all.
TEST_F(ProgramJobs, PropertyDialogWholeAgainAfterASmallTerminal) {
    term->typeLine("clear; " + tezvorelPath());
    ASSERT_TRUE(waitShown()) << term->screenText();
    term->keys({"M-p"});
    ASSERT_TRUE(term->waitForText("Accept to all")) << term->screenText();
    // Rows 1 to 24, each cut to its first 80 characters: the dialog with its
    // shadow over the desktop.
    auto dialogRows = [](const std::vector<std::string>& rows) {
        std::vector<std::string> cut;
        for (size_t y = 1; y < 25 && y < rows.size(); ++y) {
            const std::string& r = rows[y];
            size_t end = 0;
            for (int n = 0; end < r.size() && n < 80; ++n)
                for (++end; end < r.size() && (static_cast<unsigned char>(r[end]) & 0xC0) == 0x80;) ++end;
            cut.push_back(r.substr(0, end));
        }
        return cut;
    };
    const std::vector<std::string> before = dialogRows(term->screen());
    term->resize(60, 18);
    ASSERT_TRUE(term->waitUntil([](const std::vector<std::string>& rows) {
        return rows.size() == 18 && rows[1].find("Property for") != std::string::npos;
    })) << term->screenText();
    term->resize(150, 50);
    EXPECT_TRUE(term->waitUntil([&](const std::vector<std::string>& rows) {
        return rows.size() == 50 && dialogRows(rows) == before;
    })) << term->screenText();
    term->keys({"Escape"});
    ASSERT_TRUE(term->waitUntil([](const std::vector<std::string>& rows) {
        return rows.size() > 1 && rows[1].find("Property for") == std::string::npos;
    })) << term->screenText();
    quitWithZero();
}

// Started with hang-ups ignored (as nohup starts it), the program ends as a
// hang-up ends it once its terminal is closed under it, instead of reading
// the closed terminal on and on.
TEST(ProgramTerminalGone, EndsAsOnAHangUpWhenItsTerminalIsClosed) {
    Sandbox box;
    TerminalProgram program({"/bin/sh", "-c", "trap '' HUP; exec \"$0\"", tezvorelPath()}, box.work, box.home);
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(program.readUntilText("d folder")) << program.seen;
    program.hangUp();
    ASSERT_TRUE(program.endsWithin(std::chrono::seconds(1)));
    EXPECT_EQ(program.endSignal, SIGHUP);  // a shell shows 129
}

}  // namespace
