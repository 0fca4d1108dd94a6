// The built program in a real terminal (a private tmux server): the first
// screen, the menus, the About box, quitting, the interrupt question and the
// stop to the shell.
#include <gtest/gtest.h>

#include <filesystem>

#include "program_support.h"

namespace {

// A sandbox and a terminal of 80 x 25 whose shell sits in the sandbox's
// working folder with HOME in the sandbox.
class ProgramScreen : public ::testing::Test {
protected:
    void SetUp() override {
        term = sandboxTerminal(box);
        ASSERT_TRUE(term->ok()) << term->screenText();
    }

    // Starts the program (its exit status echoed afterwards unless alone)
    // and waits for its menu line with the clock.
    void start(const std::string& args = "", bool alone = false) {
        std::string line = tezvorelPath() + (args.empty() ? "" : " " + args);
        if (alone) term->typeLine("clear; " + line);
        else term->run(line);
        ASSERT_TRUE(waitForMenuLine()) << term->screenText();
    }

    bool waitForMenuLine() {
        return term->waitUntil([](const std::vector<std::string>& rows) {
            return !rows.empty() && rows[0].size() >= 79 && matchesShape(rows[0].substr(71, 8), "##:##:##");
        });
    }

    // Quits with Alt-X and returns the exit status.
    int quit() {
        term->keys({"M-x"});
        return term->exitStatus();
    }

    std::string menuLine() {
        auto rows = term->screen();
        return rows.empty() ? "" : rows[0];
    }

    Sandbox box;
    std::unique_ptr<TmuxTerminal> term;
};


TEST_F(ProgramScreen, FirstScreenShowsMenusAndClockAndAltXQuitsWithZero) {
    start();
    std::string line = menuLine();
    EXPECT_EQ(line.find("  File  Settings  Help"), 0u) << line;
    EXPECT_EQ(line.find("Scan"), std::string::npos);
    EXPECT_EQ(quit(), 0);
}

TEST_F(ProgramScreen, APlaceAProfileCannotKeepIsLeftOutAndSaidOnceTheScreenIsUp) {
    start("/srv/kept '/data/with space'");
    EXPECT_TRUE(term->waitForText("Place: /data/with space")) << term->screenText();
    EXPECT_TRUE(term->waitForText("This place cannot be kept in a profile")) << term->screenText();
    EXPECT_NE(menuLine().find("File"), std::string::npos);  // the box stands on the screen
    term->keys({"Enter"});
    EXPECT_TRUE(term->waitUntil([](const std::vector<std::string>& rows) {
        bool kept = false;
        for (const auto& r : rows) {
            if (r.find("with space") != std::string::npos) return false;
            kept = kept || r.find("/srv/kept") != std::string::npos;
        }
        return kept;
    })) << term->screenText();
    EXPECT_EQ(quit(), 0);
}

TEST_F(ProgramScreen, InstallCopiesThenStartsTheScreen) {
    start("-ua");
    EXPECT_EQ(quit(), 0);
    std::string text = term->joinedText();
    EXPECT_NE(text.find("Copied file RuxUnix.ini to " + box.home + "/.RUX/RuxUnix.ini.\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(std::filesystem::exists(box.home + "/.RUX/RuxUnix.ini"));
    EXPECT_TRUE(std::filesystem::exists(box.home + "/.RUX/defUnix.prf"));
}

TEST_F(ProgramScreen, ScanMenuOnlyAfterScanOption) {
    start("-SS=" + box.root + "/scan.prf");
    EXPECT_EQ(menuLine().find("  File  Scan  Settings  Help"), 0u) << menuLine();
    // The Scan menu's Alt-S opens it; Esc closes it again.
    term->keys({"M-s"});
    EXPECT_TRUE(term->waitForText("Scan now")) << term->screenText();
    term->keys({"Escape"});
    EXPECT_TRUE(term->waitUntil([](const std::vector<std::string>& rows) {
        for (const auto& r : rows)
            if (r.find("Scan now") != std::string::npos) return false;
        return true;
    }));
    EXPECT_EQ(quit(), 0);  // Scan now was not chosen
}

TEST_F(ProgramScreen, F10AndAltLettersOpenTheMenus) {
    start();
    term->keys({"F10"});
    term->keys({"Enter"});
    EXPECT_TRUE(term->waitForText("Save profile as default")) << term->screenText();
    term->keys({"Escape"});
    term->keys({"Escape"});
    term->keys({"M-e"});
    EXPECT_TRUE(term->waitForText("Previous page")) << term->screenText();
    term->keys({"Escape"});
    term->keys({"M-h"});
    EXPECT_TRUE(term->waitForText("About TEZ...")) << term->screenText();
    term->keys({"Escape"});
    term->keys({"M-f"});
    EXPECT_TRUE(term->waitForText("Unix Shell")) << term->screenText();
    EXPECT_TRUE(term->waitForText("Alt-X"));
    term->keys({"Escape"});
    EXPECT_EQ(quit(), 0);
}

TEST_F(ProgramScreen, AboutBoxShowsTheBannerAndClosesWithEnter) {
    start();
    term->keys({"M-b"});
    ASSERT_TRUE(term->waitForText("About TEZ")) << term->screenText();
    EXPECT_TRUE(term->waitForText("Velmora Anti-Virus for Linux"));
    EXPECT_TRUE(term->waitForText("Version 1.0 build 1"));
    EXPECT_TRUE(term->waitForText("Ok"));
    term->keys({"Enter"});
    EXPECT_TRUE(term->waitUntil([](const std::vector<std::string>& rows) {
        for (const auto& r : rows)
            if (r.find("Velmora Anti-Virus") != std::string::npos) return false;
        return true;
    })) << term->screenText();
    EXPECT_EQ(quit(), 0);
}

TEST_F(ProgramScreen, InterruptQuestionAnsweredYesEndsWithOne) {
    start();
    term->keys({"C-c"});
    ASSERT_TRUE(term->waitForText("Warning: are you sure you want to quit ?")) << term->screenText();
    term->keys({"Y"});
    EXPECT_EQ(term->exitStatus(), 1) << term->screenText();
}

TEST_F(ProgramScreen, UnixShellStopsAndFgBringsTheScreenBack) {
    start("", true);  // alone: the shell would go on with the next command once the program stops
    term->keys({"M-u"});
    ASSERT_TRUE(term->waitForText("Stopped")) << term->screenText();
    term->typeLine("fg");
    ASSERT_TRUE(waitForMenuLine()) << term->screenText();
    EXPECT_EQ(menuLine().find("  File  Settings  Help"), 0u);
    term->keys({"M-x"});
    ASSERT_TRUE(term->waitUntil([](const std::vector<std::string>& rows) {
        return rows.empty() || rows[0].find("  File  Settings  Help") != 0;
    }));
    term->askStatus();
    EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
}

}  // namespace
