// The built program in a real terminal (a private tmux server), driven by
// keys through the profile and window commands; saved profiles are
// compared byte for byte with what the writer makes of the expected profile.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "program_support.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store/save/save.h"

namespace fs = std::filesystem;

namespace {

// What the writer makes of the profile in file, read afresh and then
// changed: a new file (fresh) or file itself rewritten.
std::string expectedProfile(const std::string& file, const std::function<void()>& change, bool fresh) {
    std::string old = filetest::readFile(file);
    setProfileDefaults();
    std::string name = file;
    loadProfile(name, 4096);
    change();
    return profileFileText(fresh ? std::string() : old);
}

ObjectRecord* recordNamed(const std::string& name) { return findObjectName(name, 0); }

// A sandbox and a terminal of 80 x 25 whose shell sits in the sandbox's
// working folder with HOME in the sandbox.
class Session : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(box.root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        term = sandboxTerminal(box);
        ASSERT_TRUE(term->ok()) << term->screenText();
    }

    // Starts the program (prefix: what runs it, such as a change of user)
    // and waits for its menu line with the clock.
    void start(const std::string& args, const std::string& prefix = "") {
        term->run(prefix + tezvorelPath() + (args.empty() ? "" : " " + args));
        ASSERT_TRUE(term->waitUntil([](const std::vector<std::string>& rows) {
            return !rows.empty() && rows[0].size() >= 79 && matchesShape(rows[0].substr(71, 8), "##:##:##");
        })) << term->screenText();
    }
    // A change on the Options page: "Scan subdirectories at end" marked.
    void scanSubfoldersAtEnd() {
        term->keys({"M-o"});
        waitFor("Scan subdirectories at end");
        term->keys({"M-d"});
        waitFor("[X] Scan subdirectories at end");
    }
    // Opens the File menu and chooses the item of the letter.
    void fileMenu(const std::string& letter, const std::string& shown) {
        term->keys({"M-f"});
        waitFor("Save profile as default");
        term->keys({letter});
        waitFor(shown);
    }
    void type(const std::string& text) { term->keys({"-l", text}); }
    // Exit; whether the quit question came (it is then answered Yes).
    bool exitAsks() {
        term->keys({"M-x"});
        bool asked = false;
        term->waitUntil([&](const std::vector<std::string>& rows) {
            asked = showsText(rows, "Quit program without saving?");
            return asked || showsText(rows, "EXIT=[");
        });
        if (asked) term->keys({"y"});
        return asked;
    }
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(box.work + "/" + name, std::ios::binary) << bytes;
    }
    void waitFor(const std::string& text) {
        ASSERT_TRUE(term->waitForText(text)) << "waiting for " << text << "\n" << term->screenText();
    }
    void waitGone(const std::string& text) {
        ASSERT_TRUE(term->waitUntil([&](const std::vector<std::string>& rows) { return !showsText(rows, text); }))
            << term->screenText();
    }
    // Runs the program as a user who may write nothing in the sandbox (the
    // user nobody when the tests run as root; otherwise the folder and the
    // file are made read-only).
    std::string readOnlyPrefix(const std::string& file) {
        if (::geteuid() == 0) return otherUserPrefix();
        ::chmod(file.c_str(), 0444);
        ::chmod(box.work.c_str(), 0555);
        return "";
    }

    // Runs the program as another user (when the tests run as root). That
    // user may not read the sanitizer's suppressions where the caller keeps
    // them, so a copy goes into the sandbox with it.
    std::string otherUserPrefix() {
        const std::string run = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        const char* lsan = std::getenv("LSAN_OPTIONS");
        const std::string key = "suppressions=";
        std::string options = lsan ? lsan : "";
        size_t at = options.find(key);
        if (at == std::string::npos) return run;
        at += key.size();
        size_t end = options.find(':', at);
        size_t length = (end == std::string::npos ? options.size() : end) - at;
        std::string copy = box.root + "/lsan.supp";
        fs::copy_file(options.substr(at, length), copy, fs::copy_options::overwrite_existing);
        ::chmod(copy.c_str(), 0644);
        options.replace(at, length, copy);
        return "env LSAN_OPTIONS='" + options + "' " + run;
    }

    Sandbox box;
    std::unique_ptr<TmuxTerminal> term;
};

TEST_F(Session, ScanNowIntoAReadOnlyPlaceShowsTheErrorAndDoesNotQuit) {
    std::string file = box.work + "/session.prf";
    fs::copy_file(box.work + "/defUnix.prf", file);
    std::string before = filetest::readFile(file);
    start("-SS=session.prf", readOnlyPrefix(file));
    term->keys({"M-s"});
    waitFor("Scan now");
    term->keys({"Enter"});
    waitFor("Cannot open or create file");
    EXPECT_TRUE(term->waitForText("work/session.")) << term->screenText();
    term->keys({"Enter"});
    waitGone("Cannot open or create file");
    EXPECT_TRUE(term->waitForText("Scan"));  // still running: the menu line is there
    term->keys({"M-x"});
    EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
    EXPECT_EQ(filetest::readFile(file), before);
    ::chmod(box.work.c_str(), 0755);
}

TEST_F(Session, AWholeSessionEndsWithScanNowAndTheScanFileHoldsExactlyTheEditedProfile) {
    std::string file = box.work + "/session.prf";
    fs::copy_file(box.work + "/defUnix.prf", file);
    std::string extra = box.root + "/extra";
    fs::create_directories(extra);
    std::string expected = expectedProfile(
        file,
        [&] {
            // Accept stores Sectors on; the IfDisinfImpossible value that no
            // item of its list shows stays.
            recordNamed("/home")->Sectors = 1;
            ObjectRecord* added = newObjectRecord();
            appendObjectRecord(added);
            addPath(added, extra, 1);
            ProfileSettings.showFlags = 0x7F;
            ProfileSettings.ScanSubDirAtEnd = 1;
            ProfileSettings.ExtReport = 0;
            ProfileSettings.infectedActions.Copy = 1;
            ProfileSettings.UpdateCheck = 1;
            ProfileSettings.SendOnEach = 0;
        },
        true);
    start("-SS=session.prf");
    waitFor("+ /home");

    // Location: Property on the first location (/home), Sectors on, Accept.
    term->keys({"M-p"});
    waitFor("Property for /home");
    term->keys({"M-c", "Enter"});
    waitGone("Property for");
    // Location: Add folder.
    term->keys({"M-d"});
    waitFor("Directory name");
    type(extra);
    term->keys({"Enter"});
    waitFor("+ " + extra);

    scanSubfoldersAtEnd();

    term->keys({"M-r"});
    waitFor("[X] Extended report");
    // The Showing button: the page's last control, where its focus starts,
    // one step back from its tab.
    term->keys({"Tab", "BTab", "Space"});
    waitFor("Show clean object in the log");
    term->keys({"M-o", "M-a"});
    waitGone("Show clean object in the log");
    term->keys({"M-p"});
    waitFor("[ ] Extended report");

    term->keys({"M-w"});
    waitFor("[ ] Copy to infected folder");
    term->keys({"M-i"});
    waitFor("[X] Copy to infected folder");

    term->keys({"M-c"});
    waitFor("[ ] Check updates via");
    term->keys({"M-k"});
    waitFor("[X] Check updates via");

    term->keys({"M-m"});
    waitFor("[X] Send mail on each");
    term->keys({"M-i"});
    waitFor("[ ] Send mail on each");

    term->keys({"M-s"});
    waitFor("Scan now");
    term->keys({"Enter"});
    waitFor("Quit program without saving?");
    term->keys({"y"});
    EXPECT_EQ(term->exitStatus(), 1) << term->screenText();
    EXPECT_EQ(filetest::readFile(file), expected);
}

TEST_F(Session, ScanNowRewritesTheDotlessFileTheCallerHandedOver) {
    put("profK3q9Zx", "[Object]\r\nNames=*/srv/caller\r\n");  // as mktemp names it
    start("-SS=" + box.work + "/profK3q9Zx");
    waitFor("+ /srv/caller");
    term->keys({"M-s"});
    waitFor("Scan now");
    term->keys({"Enter"});
    EXPECT_EQ(term->exitStatus(), 1) << term->screenText();
    std::string written = filetest::readFile(box.work + "/profK3q9Zx");
    EXPECT_NE(written.find("[Object]\r\nNames=*/srv/caller\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[Options]\r\n"), std::string::npos) << written;
    EXPECT_FALSE(fs::exists(box.work + "/profK3q9Zx.prf"));
}

TEST_F(Session, SaveAsOntoAnExistingFileAnsweredNoLeavesItAndExitStillAsks) {
    put("keep.prf", "[Options]\r\nSound=Yes\r\n");
    start("");
    scanSubfoldersAtEnd();
    fileMenu("a", "Save profile...");
    type("keep");
    term->keys({"Enter"});
    waitFor("Profile exist. Overwrite it?");
    term->keys({"n"});
    waitGone("Profile exist.");
    EXPECT_EQ(filetest::readFile(box.work + "/keep.prf"), "[Options]\r\nSound=Yes\r\n");
    EXPECT_TRUE(exitAsks());
    EXPECT_EQ(term->exitStatus(), 0);
}

TEST_F(Session, LoadProfileThenExitDoesNotAsk) {
    put("other.prf", "[Object]\r\nNames=*/srv/other\r\n");
    start("");
    scanSubfoldersAtEnd();
    fileMenu("l", "Load profile...");
    type("other.prf");
    term->keys({"Enter"});
    waitGone("Load profile...");
    term->keys({"M-t"});
    waitFor("+ /srv/other");
    EXPECT_FALSE(exitAsks());
    EXPECT_EQ(term->exitStatus(), 0);
}

TEST_F(Session, SaveAsDefaultWritesBackTheProfileLoadedFromTheUsersFolder) {
    fs::create_directories(box.home + "/.RUX");
    std::string mine = box.home + "/.RUX/defUnix.prf";
    std::ofstream(mine, std::ios::binary) << "[Object]\r\nNames=*/home/mine\r\n[Options]\r\nScanSubDirAtEnd=No\r\n";
    std::string shared = filetest::readFile(box.work + "/defUnix.prf");
    std::string expected = expectedProfile(mine, [] { ProfileSettings.ScanSubDirAtEnd = 1; }, false);
    start("");
    waitFor("+ /home/mine");
    scanSubfoldersAtEnd();
    fileMenu("s", "Settings");
    term->waitUntil([&](const std::vector<std::string>&) { return filetest::readFile(mine) == expected; });
    EXPECT_EQ(filetest::readFile(mine), expected);
    EXPECT_EQ(filetest::readFile(box.work + "/defUnix.prf"), shared);
    EXPECT_FALSE(exitAsks());
    EXPECT_EQ(term->exitStatus(), 0);
}

TEST_F(Session, ASaveIntoAReadOnlyFolderShowsTheErrorChangesNoFileAndExitStillAsks) {
    std::string before = filetest::readFile(box.work + "/defUnix.prf");
    start("", readOnlyPrefix(box.work + "/defUnix.prf"));
    scanSubfoldersAtEnd();
    // Save As: the file dialog itself refuses a name that cannot be created.
    fileMenu("a", "Save profile...");
    type("new");
    term->keys({"Enter"});
    waitFor("Cannot create file");
    term->keys({"Enter"});
    waitGone("Cannot create file");
    term->keys({"Escape"});
    waitGone("Save profile...");
    EXPECT_FALSE(fs::exists(box.work + "/new"));
    EXPECT_FALSE(fs::exists(box.work + "/new.prf"));
    fileMenu("s", "Settings");  // Save profile as default
    waitFor("Cannot open or create file");
    term->keys({"Enter"});
    waitGone("Cannot open or create file");
    EXPECT_EQ(filetest::readFile(box.work + "/defUnix.prf"), before);
    EXPECT_TRUE(exitAsks());
    EXPECT_EQ(term->exitStatus(), 0);
    ::chmod(box.work.c_str(), 0755);
}

TEST_F(Session, ViewLogOpensTheReportFileMovesToItsEndAndClosesWithEsc) {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "report line " + std::to_string(i) + "\n";
    text += "THE LAST LINE\n";
    put("report.txt", text);
    start("");
    fileMenu("v", "Log file...");
    type("report.txt");
    term->keys({"Enter"});
    waitFor("report line 1");
    EXPECT_FALSE(showsText(term->screen(), "THE LAST LINE"));
    term->keys({"C-PageDown"});
    waitFor("THE LAST LINE");
    term->keys({"Escape"});
    waitGone("THE LAST LINE");
    waitFor("+ /home");
    EXPECT_FALSE(exitAsks());
    EXPECT_EQ(term->exitStatus(), 0);
}

TEST_F(Session, AddFolderAddsAnExistingFolderAndRefusesAMissingOne) {
    std::string extra = box.root + "/extra";
    fs::create_directories(extra);
    start("");
    term->keys({"M-d"});
    waitFor("Directory name");
    type(extra);
    term->keys({"Enter"});
    waitFor("+ " + extra);
    term->keys({"M-d"});
    waitFor("Directory name");
    type(box.root + "/missing");
    term->keys({"Enter"});
    waitFor("doun't exist");
    term->keys({"Enter"});
    waitGone("doun't exist");
    EXPECT_FALSE(showsText(term->screen(), box.root + "/missing"));
    EXPECT_TRUE(exitAsks());  // the added folder is a change
    EXPECT_EQ(term->exitStatus(), 0);
}

TEST_F(Session, PropertyWithAnEmptyLocationListSaysThereIsNothingSelected) {
    put("defUnix.prf", "[Options]\r\nScanRemovable=Yes\r\n");
    start("");
    term->keys({"M-p"});
    waitFor("I can't find selected objects.");
    term->keys({"Enter"});
    waitGone("I can't find selected objects.");
    EXPECT_FALSE(showsText(term->screen(), "Property for"));
    EXPECT_FALSE(exitAsks());
    EXPECT_EQ(term->exitStatus(), 0);
}

}  // namespace
