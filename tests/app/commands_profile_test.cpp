// The profile commands' rules: which file Save As asks about, when the
// settings count as saved, Scan now's request toggling that never loses
// the old profile, and which file a -SS name stands for.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "base/hooks.h"
#include "app/commands.h"
#include "app/profilecmds.h"
#include "base/modified.h"
#include "base/startup.h"
#include "store/ini.h"
#include "store/profile.h"
#include "store/writer.h"

using namespace filetest;

namespace {

// Every test starts with the settings marked unsaved, so a test can tell whether a command cleared
// the mark.
class ProfileCommands : public CommandFolder {
protected:
    void SetUp() override {
        CommandFolder::SetUp();
        settingsModified = 1;
    }
    // What a save of the profile in memory writes into a missing file.
    std::string freshBytes() {
        // These are the reference bytes for a write with no old lines to carry over. The probe
        // file is removed so that later folder listings do not show it.
        std::string probe = dir / "probe.prf";
        EXPECT_EQ(saveProfile(probe.c_str()), 0);
        std::string bytes = readFile(probe);
        ::unlink(probe.c_str());
        return bytes;
    }
};

TEST_F(ProfileCommands, FileExistsForFilesAndFoldersButNotForMissingOrDanglingNames) {
    writeFile(dir / "a.prf", "x");
    ::mkdir((dir / "sub").c_str(), 0755);
    // The link points at a missing target. fileExists gives 0 for it, as for a missing name, while
    // a folder counts as existing.
    ASSERT_EQ(::symlink("gone", (dir / "dangling").c_str()), 0);
    EXPECT_EQ(fileExists((dir / "a.prf").c_str()), 1);
    EXPECT_EQ(fileExists((dir / "sub").c_str()), 1);
    EXPECT_EQ(fileExists((dir / "missing").c_str()), 0);
    EXPECT_EQ(fileExists((dir / "dangling").c_str()), 0);
    EXPECT_EQ(fileExists(""), 0);
    EXPECT_EQ(fileExists(nullptr), 0);
}

TEST_F(ProfileCommands, TheNameAsTheWriterCompletesIt) {
    // A ".prf" ending is added only when the last path part has no dot. Dots in folder names
    // ("a.b/", "/x.d/y.e/") do not count, so "a.b/new" becomes "a.b/new.prf". "new.txt" and
    // "/tmp/p." stay as typed, and the empty name becomes ".prf".
    const std::pair<std::string, std::string> names[] = {
        {"new", "new.prf"},           {"new.prf", "new.prf"},         {"new.txt", "new.txt"},
        {"a.b/new", "a.b/new.prf"},   {"/x.d/y.e/z", "/x.d/y.e/z.prf"}, {"/tmp/p.", "/tmp/p."},
        {"", ".prf"},
    };
    for (const auto& [name, written] : names) EXPECT_EQ(profileFileName(name), written) << name;
}

TEST_F(ProfileCommands, SaveAsAsksAboutTheCompletedFileAndANoLeavesItAndTheChangesAlone) {
    writeFile(dir / "new.prf", "[Options]\r\nLocal=mine\r\n");
    int asked = 0;
    // The question callback counts its calls. Answering false gives -1, leaves the existing
    // new.prf byte for byte as it was, and keeps settingsModified at 1.
    EXPECT_EQ(saveProfileAs(dir / "new", [&] { return ++asked, false; }), -1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readFile(dir / "new.prf"), "[Options]\r\nLocal=mine\r\n");
    EXPECT_EQ(settingsModified, 1);

    // Answering true rewrites the file. The old line Local=mine stays beside the fixture's /home
    // location, and the unsaved mark is cleared.
    EXPECT_EQ(saveProfileAs(dir / "new", [&] { return ++asked, true; }), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_NE(readFile(dir / "new.prf").find("Local=mine"), std::string::npos);
    EXPECT_NE(readFile(dir / "new.prf").find("Names=*/home"), std::string::npos);
    EXPECT_EQ(settingsModified, 0);

    settingsModified = 1;
    // other.prf does not exist, so the callback that would answer no is never called and the save
    // goes ahead.
    EXPECT_EQ(saveProfileAs(dir / "other", [&] { return ++asked, false; }), 0);  // no file, no question
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(exists(dir / "other.prf"));
    EXPECT_EQ(settingsModified, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProfileCommands, AFailedSaveShowsTheErrorAndTheChangesStayUnsaved) {
    // The folder "missing" does not exist, so the file cannot be opened. The call returns 4, shows
    // one box that names the completed file, and leaves the mark set.
    EXPECT_EQ(saveProfileAs(dir / "missing/p", [] { return true; }), 4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Cannot open or create file " + (dir / "missing/p.prf"), 0), 0u) << boxes[0];
    EXPECT_EQ(settingsModified, 1);

    DefaultProfile = dir / "missing/defUnix.prf";
    // Saving the default profile into the same missing folder fails with the same result and adds
    // a second box.
    EXPECT_EQ(saveDefaultProfile(), 4);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(settingsModified, 1);
}

TEST_F(ProfileCommands, ASaveTheScannerCouldNotReadWritesNothingAndTheChangesStayUnsaved) {
    // Typed as the two report files' names, these texts would make the next
    // start read no line of the default profile.
    ProfileSettings.ReportFileName = "[Location]";
    ProfileSettings.UserReportName = "[Actions]";
    const std::string old = "[Options]\r\nSound=Yes\r\n";
    DefaultProfile = dir / "defUnix.prf";
    writeFile(DefaultProfile, old);
    // The save is refused with 16 before anything is written, so the old default profile keeps its
    // bytes. The box names the file on a line of its own.
    EXPECT_EQ(saveDefaultProfile(), 16);
    EXPECT_EQ(readFile(DefaultProfile), old);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The profile is not saved: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("\nFile: " + DefaultProfile + "\n"), std::string::npos) << boxes[0];
    EXPECT_EQ(settingsModified, 1);

    scanProfilePath = dir / "scan.prf";
    writeFile(scanProfilePath, old);
    // Scan now refuses the same profile: it returns false, requests nothing, leaves the scan file
    // unchanged and shows the second box.
    EXPECT_FALSE(scanNowStep());
    EXPECT_EQ(scanRequested, 0);
    EXPECT_EQ(readFile(scanProfilePath), old);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(ProfileCommands, SaveDefaultWritesDefaultProfileFromTheStartUpFolder) {
    ::mkdir((dir / "elsewhere").c_str(), 0755);
    // The working folder is moved away from the start-up folder. The relative DefaultProfile still
    // lands in startDir, and afterwards the working folder is the start-up folder again.
    ASSERT_EQ(::chdir((dir / "elsewhere").c_str()), 0);
    DefaultProfile = "defUnix.prf";
    EXPECT_EQ(saveDefaultProfile(), 0);
    EXPECT_TRUE(exists(dir / "defUnix.prf"));
    EXPECT_FALSE(exists(dir / "elsewhere/defUnix.prf"));
    EXPECT_EQ(settingsModified, 0);
    char current[4096];
    ASSERT_NE(::getcwd(current, sizeof current), nullptr);
    EXPECT_EQ(std::string(current) + "/", startDir);
}

TEST_F(ProfileCommands, ScanNowWritesAndRequestsTheQuitThenASecondOneOnlyWithdrawsIt) {
    scanProfilePath = "scan.prf";
    writeFile(dir / "scan.prf", "[Socket]\r\nold=1\r\n");
    // freshBytes writes the same in-memory profile into a new file, so this is exactly what Scan
    // now must leave after dropping the old [Socket] lines.
    std::string expected = freshBytes();

    EXPECT_TRUE(scanNowStep());
    EXPECT_EQ(scanRequested, 1);
    EXPECT_EQ(readFile(dir / "scan.prf"), expected);  // the old file's lines are gone
    EXPECT_EQ(settingsModified, 1);                   // Scan now is no save: Exit still asks

    // After a change, the second call only withdraws the request. It returns false, clears
    // scanRequested and writes nothing, so the file still lacks /srv.
    addPath(objectList, "/srv", 1);
    EXPECT_FALSE(scanNowStep());
    EXPECT_EQ(scanRequested, 0);
    EXPECT_EQ(readFile(dir / "scan.prf"), expected);  // nothing written

    // The third call toggles the request back on and writes the current profile, which now holds
    // /srv.
    EXPECT_TRUE(scanNowStep());
    EXPECT_EQ(scanRequested, 1);
    EXPECT_NE(readFile(dir / "scan.prf").find("/srv"), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProfileCommands, ScanNowWithoutANameWritesTheCompletedEmptyNameInTheStartUpFolder) {
    // An empty name completes to ".prf", which is written into the start-up folder.
    scanProfilePath.clear();
    EXPECT_TRUE(scanNowStep());
    EXPECT_TRUE(exists(dir / ".prf"));
}

// Runs body in a child whose files may not grow beyond limit bytes.
int withFileLimit(rlim_t limit, const std::function<int()>& body) {
    // Forking keeps the file-size limit inside the child, so later tests in this process can still
    // write freely.
    pid_t child = ::fork();
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child, so the code under test sees a failed write.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit l = {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &l);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives 100, a value the body's bit mask (0 to 7) never produces.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(ProfileCommands, AFailedScanNowKeepsTheOldProfileAndRequestsNoQuit) {
    scanProfilePath = dir / "scan.prf";
    writeFile(scanProfilePath, "[Options]\r\nSound=Yes\r\n");
    // State changed in the child is lost when it exits, so the three results are packed into bits:
    // 1 for quit, 2 for request, 4 for unsaved.
    int outcome = withFileLimit(64, [] {
        bool quit = scanNowStep();
        return (quit ? 1 : 0) | (scanRequested ? 2 : 0) | (settingsModified ? 4 : 0);
    });
    EXPECT_EQ(outcome, 4);  // no quit, no request, still unsaved
    EXPECT_EQ(readFile(scanProfilePath), "[Options]\r\nSound=Yes\r\n");
    // A listing with scan.prf alone shows that the failed write left no other file beside it.
    EXPECT_EQ(listFolder(dir.path), std::vector<std::string>{"scan.prf"});

    scanProfilePath = dir / "missing/scan.prf";
    EXPECT_FALSE(scanNowStep());
    EXPECT_EQ(scanRequested, 0);
    // The box shown in the child was lost with the child, so only this failure's box is counted.
    EXPECT_EQ(boxes.size(), 1u);
}

// The application built as a start of the program builds it: with the -SS
// file scanFile, or without -SS when it is empty.
class ProfileStarts : public CommandFolder {
protected:
    void TearDown() override {
        CommandFolder::TearDown();
        // homeDir is set by a test, so it is cleared here as well as in the base teardown.
        homeDir.clear();
    }
    void start(const std::string& scanFile) {
        // start may run several times in one test, so the previous application and screen are
        // taken down before the next ones are built.
        if (app) TObject::destroy(app);
        if (term) TScreen::close();
        scanProfilePath = scanFile;
        // This is set before the application is built, matching what a start with -SS leaves: 1
        // with a scan file, 0 without.
        scanRequested = scanFile.empty() ? 0 : 1;
        DefaultProfile = "defUnix.prf";  // as the ini file leaves it
        term = openHeadless(80, 25);
        app = new TRUX32TVPrg("", "");
        setErrorBoxSink([this](const std::string& m) {
            boxes.push_back(m);
            return 0;
        });
    }
};

TEST_F(ProfileStarts, SaveDefaultAfterAStartWithAScanFileWritesWhatTheNextStartWithoutItReads) {
    homeDir = dir / "home";
    // Clearing these leaves the user's folder under homeDir and the start-up folder as the places
    // a default profile can come from.
    programDir.clear();
    linkDir.clear();
    ASSERT_EQ(::mkdir(homeDir.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((homeDir + "/.RUX").c_str(), 0755), 0);
    std::string usersCopy = homeDir + "/.RUX/defUnix.prf";
    writeFile(usersCopy, "[Object]\r\nNames=*/old\r\n");
    writeFile(dir / "scan.prf", "[Object]\r\nNames=*/scanned\r\n");

    // The user's copy is the default profile.
    start(dir / "scan.prf");
    ASSERT_EQ(names(), std::vector<std::string>{"/scanned"});
    term->pushCommand(cmSaveDefault);
    runHeadless(*app);
    EXPECT_FALSE(exists(dir / "defUnix.prf"));
    start("");
    EXPECT_EQ(names(), std::vector<std::string>{"/scanned"});

    // No default profile anywhere: the start-up folder's, which the next
    // start finds there.
    ASSERT_EQ(::unlink(usersCopy.c_str()), 0);
    // With the user's copy removed, the save goes to the start-up folder, and the next start reads
    // /again from there.
    writeFile(dir / "scan.prf", "[Object]\r\nNames=*/again\r\n");
    start(dir / "scan.prf");
    term->pushCommand(cmSaveDefault);
    runHeadless(*app);
    EXPECT_TRUE(exists(dir / "defUnix.prf"));
    EXPECT_FALSE(exists(usersCopy));
    start("");
    EXPECT_EQ(names(), std::vector<std::string>{"/again"});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProfileStarts, ANameWithoutADotStandsForThatVeryFileWhenOneExistsElseForTheCompletedName) {
    // Each round leaves exactly one of "prof" and "prof.prf", or neither.
    const std::string files[] = {"prof", "prof.prf", ""};  // the file present, if any
    for (const std::string& present : files) {
        SCOPED_TRACE(present);
        ::unlink((dir / "prof").c_str());
        ::unlink((dir / "prof.prf").c_str());
        if (!present.empty()) writeFile(dir / present, "[Object]\r\nNames=*/srv/" + present + "\r\n");
        start(dir / "prof");
        if (!present.empty()) {
            EXPECT_EQ(names(), std::vector<std::string>{"/srv/" + present});
        }
        term->pushCommand(cmScanNow);
        runHeadless(*app);
        EXPECT_EQ(scanRequested, 1);
        // When "prof" itself exists it is rewritten; otherwise the completed "prof.prf" is
        // written. The other name is never created.
        const std::string written = present == "prof" ? "prof" : "prof.prf";
        const std::string untouched = present == "prof" ? "prof.prf" : "prof";
        std::string bytes = readFile(dir / written);
        EXPECT_NE(bytes.find("[Options]\r\n"), std::string::npos) << bytes;  // written afresh
        if (!present.empty()) {
            EXPECT_NE(bytes.find("Names=*/srv/" + present + "\r\n"), std::string::npos) << bytes;
        }
        EXPECT_FALSE(exists(dir / untouched));
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
