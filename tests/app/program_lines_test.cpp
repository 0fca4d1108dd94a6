// The built program's line output before the screen starts: usage text,
// version banner, the per-user files' removal and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "program_support.h"

namespace fs = std::filesystem;

namespace {

// This is the help text the program prints. Every option line is padded with trailing blanks to
// the same width, and the tests compare it byte for byte.
const std::string usage =
    "\nUsage: tezvorel [options][...]\nValid options are:\n"
    "    -g work with main profile          \n"
    "    -ua=username add profile to user   \n"
    "    -ud=username delete users profiles \n"
    "    -v get program version             \n"
    "    -e default language                \n";

// HOME points into the sandbox and the language variables are pinned, so the messages do not
// depend on the settings of the machine running the tests.
std::map<std::string, std::string> environmentFor(const Sandbox& box) {
    return {{"HOME", box.home}, {"LANGUAGE", ""}, {"LC_ALL", "C.UTF-8"}};
}

TEST(ProgramLines, UsageTextAndStatus) {
    Sandbox box;
    // -h and -? end with 0. -SS ahead of the help option makes the status 1; placed after it, the
    // status stays 0.
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"-h"}, 0},
        {{"-?"}, 0},
        {{"-SS=/tmp/p.prf", "-h"}, 1},
        {{"-h", "-SS=/tmp/p.prf"}, 0},
        {{"-SS", "-hx", "-ud"}, 1},
    };
    for (const auto& c : cases) {
        ProgramRun run = runProgram(tezvorelPath(), c.args, box.work, environmentFor(box), "");
        // The usage is followed by one more line end. Nothing goes to standard error.
        EXPECT_EQ(run.output, usage + "\n") << c.args[0];
        EXPECT_EQ(run.status, c.status) << c.args[0];
        EXPECT_EQ(run.errors, "");
    }
}

TEST(ProgramLines, VersionBannerAndStatus) {
    Sandbox box;
    ProgramRun run = runProgram(tezvorelPath(), {"-v", "-h"}, box.work, environmentFor(box), "");
    // "Mmm dd yyyy" with the day padded by a blank, then " at hh:mm:ss", a blank
    // and the line end, then the empty line of the program's end.
    const std::string head = "Velmora Anti-Virus for  Linux  (Vorel) build 1, built on ";
    // The banner must start with head exactly; only the build time after it varies.
    ASSERT_EQ(run.output.compare(0, head.size(), head), 0) << run.output;
    std::string date = run.output.substr(head.size());
    const std::vector<std::string> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    EXPECT_NE(std::find(months.begin(), months.end(), date.substr(0, 3)), months.end()) << run.output;
    // A day below ten is padded with a blank at index 4. That blank becomes '0' so the '#' in the
    // shape accepts it.
    if (date.size() > 4 && date[4] == ' ') date[4] = '0';
    // '?' lets the month through (it was checked against the list above); each '#' needs a digit.
    EXPECT_TRUE(matchesShape(date, "??? ## #### at ##:##:## \n\n")) << run.output;
    EXPECT_EQ(run.status, 0);
    // Here -SS comes before -v, so the same rule as for -h makes the status 1.
    EXPECT_EQ(runProgram(tezvorelPath(), {"-SS=/tmp/x.prf", "-v"}, box.work, environmentFor(box), "").status, 1);
}

TEST(ProgramLines, BadUserOptionIsReportedAndReadingGoesOn) {
    Sandbox box;
    ProgramRun run = runProgram(tezvorelPath(), {"-ux", "-h"}, box.work, environmentFor(box), "");
    // The unknown -ux is reported, and -h after it is still handled with status 0.
    EXPECT_EQ(run.output, "Bad option -ux\n" + usage + "\n");
    EXPECT_EQ(run.status, 0);
}

TEST(ProgramLines, UnknownUserEndsWithStatusOne) {
    Sandbox box;
    ProgramRun run = runProgram(tezvorelPath(), {"-u=no-such-user-vorel"}, box.work, environmentFor(box), "");
    EXPECT_EQ(run.output, "I can't find user home directory!\n");
    EXPECT_EQ(run.status, 1);
}

// Without an ini file the program says so and goes on to the screen; with
// no terminal to open it then ends with 1.
TEST(ProgramLines, MissingIniFileIsReportedAndNoTerminalEndsWithOne) {
    Sandbox box;
    // Removing the ini file from the working folder leaves the program without one.
    fs::remove(box.work + "/RuxUnix.ini");
    ProgramRun run = runProgram(tezvorelPath(), {}, box.work, environmentFor(box), "");
    EXPECT_EQ(run.output, "Ini-file is not loaded.\n");
    EXPECT_EQ(run.status, 1);
    // The failure to open a terminal shows up on standard error.
    EXPECT_NE(run.errors, "");
}

TEST(ProgramLines, IniFileInTheWorkingFolderIsRead) {
    Sandbox box;
    ProgramRun run = runProgram(tezvorelPath(), {}, box.work, environmentFor(box), "");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 1);  // no terminal
}

TEST(ProgramLines, InstallWhenTheUserFolderCannotBeMadeEndsWithOne) {
    Sandbox box;
    std::ofstream(box.root + "/plain-file") << "not a folder";
    auto env = environmentFor(box);
    // HOME is a plain file, so no .RUX folder can be made below it.
    env["HOME"] = box.root + "/plain-file";
    ProgramRun run = runProgram(tezvorelPath(), {"-ua"}, box.work, env, "");
    const std::string closing = "Program will be closed.\n";
    ASSERT_GE(run.output.size(), closing.size()) << run.output;
    // Only the closing line is checked; the text before it is not fixed.
    EXPECT_EQ(run.output.substr(run.output.size() - closing.size()), closing);
    EXPECT_EQ(run.status, 1);
}

// Puts both per-user copies into <home>/.RUX/.
void installCopies(const Sandbox& box) {
    // One line is enough content for each copy; the removal tests only check whether the files
    // exist.
    fs::create_directories(box.home + "/.RUX");
    std::ofstream(box.home + "/.RUX/RuxUnix.ini") << "[RUX32]\n";
    std::ofstream(box.home + "/.RUX/defUnix.prf") << "[Object]\n";
}

// Builds the question asked for each copy, with the full path under HOME.
std::string question(const Sandbox& box, const char* file) {
    return "File " + box.home + "/.RUX/" + file +
           " contain your personal user parameters. Do you want to delete this file?\n";
}

TEST(ProgramLines, RemovalAnsweredYesDeletesBothCopiesAndTheFolder) {
    Sandbox box;
    installCopies(box);
    // The two answer lines "y" and "yes" agree to each question in turn.
    ProgramRun run = runProgram(tezvorelPath(), {"-ud"}, box.work, environmentFor(box), "y\nyes\n");
    EXPECT_EQ(run.output, question(box, "RuxUnix.ini") + question(box, "defUnix.prf") + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(fs::exists(box.home + "/.RUX"));
}

TEST(ProgramLines, RemovalAnsweredNoKeepsTheCopies) {
    Sandbox box;
    installCopies(box);
    // "n" and an empty line refuse both deletions.
    ProgramRun run = runProgram(tezvorelPath(), {"-ud", "-SS"}, box.work, environmentFor(box), "n\n\n");
    EXPECT_EQ(run.output, question(box, "RuxUnix.ini") + question(box, "defUnix.prf") + "\n");
    EXPECT_EQ(run.status, 1);  // -SS anywhere makes -ud end with 1
    EXPECT_TRUE(fs::exists(box.home + "/.RUX/RuxUnix.ini"));
    EXPECT_TRUE(fs::exists(box.home + "/.RUX/defUnix.prf"));
}

TEST(ProgramLines, RemovalWithoutCopiesAsksNothing) {
    Sandbox box;
    ProgramRun run = runProgram(tezvorelPath(), {"-ud"}, box.work, environmentFor(box), "");
    // With nothing to delete, the program asks no question and prints only the line end.
    EXPECT_EQ(run.output, "\n");
    EXPECT_EQ(run.status, 0);
}

}  // namespace
