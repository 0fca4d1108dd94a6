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

    // The part of the screen from column left and row top to (not
    // including) column right and row bottom, row by row.
    static std::vector<std::string> area(const std::vector<std::string>& rows, int left, int top, int right,
                                         int bottom) {
        auto byteOfColumn = [](const std::string& row, int column) {
            size_t at = 0;
            for (int n = 0; at < row.size() && n < column; ++n)
                for (++at; at < row.size() && (static_cast<unsigned char>(row[at]) & 0xC0) == 0x80;) ++at;
            return at;
        };
        std::vector<std::string> cut;
        for (int y = top; y < bottom && y < static_cast<int>(rows.size()); ++y) {
            size_t from = byteOfColumn(rows[y], left);
            cut.push_back(rows[y].substr(from, byteOfColumn(rows[y], right) - from));
        }
        return cut;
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
    auto dialogRows = [](const std::vector<std::string>& rows) { return area(rows, 0, 1, 80, 25); };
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

// The Showing dialog first opened in a terminal of 40 x 12, and of 60 x 20:
// once the terminal has grown to 80 x 25 it shows whole, all seven boxes, as
// it does when it is first opened there.
TEST_F(ProgramJobs, ShowingDialogFirstOpenedOnASmallTerminalWholeOnceItGrows) {
    auto dialogRows = [](const std::vector<std::string>& rows) { return area(rows, 10, 4, 50, 22); };
    // Starts the program on a terminal of that size and opens the dialog
    // from the Report page: its button is the page's last control.
    auto openShowing = [&](int columns, int rows) {
        term->resize(columns, rows);
        term->typeLine("clear; " + tezvorelPath());
        ASSERT_TRUE(term->waitUntil([](const std::vector<std::string>& r) {
            return !r.empty() && r[0].rfind("  File  Settings  Help", 0) == 0;
        })) << term->screenText();
        term->keys({"M-e"});
        ASSERT_TRUE(term->waitForText("Next page")) << term->screenText();
        term->keys({"r"});
        term->keys({"BTab", "Tab", "Space"});
        ASSERT_TRUE(term->waitForText(" Showing ")) << term->screenText();
    };
    auto closeAndQuit = [&] {
        term->keys({"Escape"});
        ASSERT_TRUE(term->waitUntil([](const std::vector<std::string>& r) {
            return r.size() > 4 && r[4].find(" Showing ") == std::string::npos;
        })) << term->screenText();
        quitWithZero();
    };
    openShowing(80, 25);
    ASSERT_TRUE(term->waitForText("Show unknown in the log")) << term->screenText();
    const std::vector<std::string> whole = dialogRows(term->screen());
    closeAndQuit();
    struct {
        int columns, rows;
    } smallTerminals[] = {{40, 12}, {60, 20}};
    for (const auto& small : smallTerminals) {
        SCOPED_TRACE(testing::Message() << small.columns << "x" << small.rows);
        openShowing(small.columns, small.rows);
        term->resize(80, 25);
        EXPECT_TRUE(term->waitUntil([&](const std::vector<std::string>& rows) {
            return rows.size() == 25 && dialogRows(rows) == whole;
        })) << term->screenText();
        closeAndQuit();
    }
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
