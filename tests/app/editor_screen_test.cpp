// The settings editor in a real terminal (a private tmux server, 80 x 25,
// UTF-8): the pages show the profile it starts on, the -SS file, the command
// line's switches, the quit question after an edit, and page switching.
#include <gtest/gtest.h>

#include <fstream>

#include "program_support.h"

namespace {

// A profile whose values can be told apart on every page.
const char* const marked =
    "[Object]\r\nNames=*/srv/marked;/opt/plain\r\n"
    "[Options]\r\nSymlinks=2\r\nScanSubDirAtEnd=Yes\r\n"
    "[Report]\r\nReport=Yes\r\nReportFileName=marked.rep\r\nReportFileSize=4321\r\nRepCreateFlag=640\r\n"
    "[ActionWithInfected]\r\nInfectedCopy=Yes\r\nInfectedFolder=/var/marked\r\nChownTo=marker\r\nChModTo=600\r\n"
    "[ActionWithSuspicion]\r\nSuspiciousFolder=/var/doubt\r\n"
    "[TempFiles]\r\nLimitForMemFiles=77\r\nTempPath=/tmp\r\n"
    "[Customize]\r\nUpdateCheck=Yes\r\nUpdateInterval=12\r\n"
    "[Mail]\r\nSendMail=Yes\r\nSendTo=ops@marked\r\nCC=cc@marked\r\n";

// Each test gets a fresh Sandbox and a terminal on it from SetUp. put writes files into the
// sandbox's work folder, start launches the program, and showsAll and gone poll the screen until
// their condition holds.
class EditorScreen : public ::testing::Test {
protected:
    void SetUp() override {
        term = sandboxTerminal(box);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a terminal
        // that did not start.
        ASSERT_TRUE(term->ok()) << term->screenText();
    }

    void put(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the program starts; binary mode keeps the "\r\n" line ends byte for byte.
        std::ofstream(box.work + "/" + name, std::ios::binary) << bytes;
    }

    // Starts the program and waits for the Location page.
    void start(const std::string& args = "") {
        // With empty args the command is the path alone; otherwise one space separates them, so
        // "-SS=scan-1" gives path + " -SS=scan-1".
        term->run(tezvorelPath() + (args.empty() ? "" : " " + args));
        // "Add folder" is a button on the Location page, so its text means the first page has been
        // drawn.
        ASSERT_TRUE(term->waitForText("Add folder")) << term->screenText();
    }

    // Whether the screen shows every text.
    bool showsAll(std::initializer_list<const char*> texts) {
        return term->waitUntil([&](const std::vector<std::string>& rows) {
            std::string all;
            // Rows are joined with newlines, so a text matches only within one row, never across a
            // row break.
            for (const auto& r : rows) all += r + "\n";
            for (const char* t : texts)
                if (all.find(t) == std::string::npos) return false;
            return true;
        });
    }

    bool gone(const std::string& text) {
        return term->waitUntil([&](const std::vector<std::string>& rows) {
            for (const auto& r : rows)
                if (r.find(text) != std::string::npos) return false;
            return true;
        });
    }

    Sandbox box;
    std::unique_ptr<TmuxTerminal> term;
};

// The profile's first name is starred, and the test expects it listed as "+ /srv/marked" beside
// the plain "/opt/plain".
TEST_F(EditorScreen, EveryPageShowsTheProfileItStartsOn) {
    put("defUnix.prf", marked);
    start();
    EXPECT_TRUE(showsAll({"Location", "+ /srv/marked", "/opt/plain", "Property"})) << term->screenText();
    // Alt with a tab's letter turns to that page.
    term->keys({"M-o"});
    EXPECT_TRUE(showsAll({"Scan symbolic links:", "(o) All symbolic links", "[X] Scan subdirectories at end", "77",
                          "/tmp"}))
        << term->screenText();
    term->keys({"M-r"});
    EXPECT_TRUE(showsAll({"[X] Report file", "marked.rep", "4321", "640", "Showing"})) << term->screenText();
    term->keys({"M-w"});
    EXPECT_TRUE(showsAll({"[X] Copy to infected folder", "/var/marked", "marker", "600", "/var/doubt"}))
        << term->screenText();
    term->keys({"M-c"});
    EXPECT_TRUE(showsAll({"[X] Check updates via:", "12"})) << term->screenText();
    term->keys({"M-m"});
    EXPECT_TRUE(showsAll({"[X] Send mail", "ops@marked", "cc@marked", "To:", "CC:"})) << term->screenText();
    // Nothing was changed: Exit ends at once.
    term->keys({"M-x"});
    // No value was edited, so Exit asks nothing and the program ends with status 0.
    EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
}

TEST_F(EditorScreen, TheScanFileIsLoadedAndNotTheDefaultProfile) {
    put("defUnix.prf", marked);
    // The scan file holds only a report name, so every other value the pages show must come from
    // it, not from defUnix.prf.
    put("scan-1.prf", "[Report]\r\nReportFileName=from-scan.rep\r\n");
    // A name without a dot stands for the ".prf" file the writer would write.
    for (const char* option : {"-SS=scan-1.prf", "-SS=scan-1"}) {
        SCOPED_TRACE(option);
        // Each round starts the program again in the same terminal, after the previous round's
        // Exit.
        start(option);
        term->keys({"M-r"});
        EXPECT_TRUE(showsAll({"from-scan.rep"})) << term->screenText();
        EXPECT_TRUE(gone("marked.rep"));
        term->keys({"M-t"});
        // The scan file has no [Object] section, so the default profile's /srv/marked must not
        // appear on the Location page.
        EXPECT_TRUE(gone("/srv/marked")) << term->screenText();
        term->keys({"M-x"});
        EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
    }
}

TEST_F(EditorScreen, AMissingOrEmptyScanFileLoadsTheDefaultProfile) {
    put("defUnix.prf", marked);
    // These are three spellings: a file that does not exist, an empty name after "=", and no "="
    // at all.
    for (const char* option : {"-SS=missing-1.prf", "-SS=", "-SS"}) {
        SCOPED_TRACE(option);
        start(option);
        EXPECT_TRUE(showsAll({"+ /srv/marked", "Scan"})) << term->screenText();
        term->keys({"M-x"});
        EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
    }
}

TEST_F(EditorScreen, SwitchesShowOnThePagesAndDoNotMakeExitAsk) {
    put("defUnix.prf", marked);
    // The switches override the profile: the folder is added to the list, the log name and Append
    // show on Report, and links are skipped although the profile asks for all.
    start("-W=switched.log-A -LP /home/extra");
    EXPECT_TRUE(showsAll({"+ /home/extra", "/srv/marked"})) << term->screenText();
    term->keys({"M-r"});
    EXPECT_TRUE(showsAll({"switched.log", "[X] Append"})) << term->screenText();
    term->keys({"M-o"});
    EXPECT_TRUE(showsAll({"(o) Skip symbolic links"})) << term->screenText();
    // Values set by switches are not edits, so Exit does not ask.
    term->keys({"M-x"});
    EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
}

TEST_F(EditorScreen, AnEditInAnInputLineMakesExitAsk) {
    put("defUnix.prf", marked);
    start();
    term->keys({"M-m"});
    ASSERT_TRUE(showsAll({"ops@marked"})) << term->screenText();
    // Tab goes to the tab title, the list, then the To: line.
    term->keys({"Tab", "Tab", "Tab", "End", "x"});
    ASSERT_TRUE(showsAll({"ops@markedx"})) << term->screenText();
    term->keys({"M-x"});
    ASSERT_TRUE(showsAll({"Quit program without saving?"})) << term->screenText();
    // "n" keeps the program running with the edit, so a second Exit must ask again.
    term->keys({"n"});
    EXPECT_TRUE(gone("Quit program without saving?")) << term->screenText();
    term->keys({"M-x"});
    ASSERT_TRUE(showsAll({"Quit program without saving?"})) << term->screenText();
    term->keys({"y"});
    EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
}

TEST_F(EditorScreen, AProfileOfNeitherKindIsReportedAndThePagesShowTheDefaults) {
    put("defUnix.prf", "[Location]\n[Actions]\n[Report]\nReportFileName=mixed.rep\n");
    // The program shows a message before its first page, so it is run directly; start would wait
    // for "Add folder".
    term->run(tezvorelPath());
    ASSERT_TRUE(showsAll({"I dont know type of this", "with default parameters."})) << term->screenText();
    term->keys({"Enter"});
    ASSERT_TRUE(showsAll({"Add folder"})) << term->screenText();
    EXPECT_TRUE(gone("I dont know type")) << term->screenText();
    term->keys({"M-r"});
    // "report.txt" is the default name; mixed.rep from the rejected profile is not used.
    EXPECT_TRUE(showsAll({"report.txt"})) << term->screenText();
    term->keys({"M-x"});
    EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
}

TEST_F(EditorScreen, SettingsMenuAndTabLettersSwitchPages) {
    // No profile is written, so only headings that each page always shows are checked.
    start();
    struct Turn {
        std::vector<std::string> keys;
        const char* shows;
    } turns[] = {
        {{"M-e", "o"}, "Scan symbolic links:"},
        {{"M-e", "r"}, "Report create flag:"},
        {{"M-e", "w"}, "Action with infected files:"},
        {{"M-e", "c"}, "Sound effect"},
        {{"M-e", "m"}, "Send mail on each"},
        {{"M-e", "t"}, "Add folder"},
        {{"M-e", "n"}, "Scan symbolic links:"},   // Next page
        {{"M-e", "g"}, "Add folder"},             // Previous page
        {{"M-c"}, "Sound effect"},
        {{"M-w"}, "Action with suspicious files:"},
        {{"M-t"}, "Add folder"},
    };
    // Turns run in order from wherever the last one left off. "n" goes from Location to Options,
    // and "g" goes back.
    for (const Turn& t : turns) {
        term->keys(t.keys);
        EXPECT_TRUE(showsAll({t.shows})) << t.shows << "\n" << term->screenText();
    }
    term->keys({"M-x"});
    EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
}

}  // namespace
