/*
 * Tests userFileOp, which copies a named file into the user's .RUX folder or deletes it there
 * after asking on the console. The fixture writes both files into a system folder, points homeDir
 * and programDir at the scratch tree, and swaps the console for memory streams through answers();
 * printed() reads back what was written. Every message is compared byte for byte. The derived
 * fixture runs as root for the user nobody and checks ownership and that symlinks planted in the
 * user's folder are not followed.
 */
#include "base/startup.h"
#include "store/console.h"
#include "store/userfiles.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

using filetest::exists;
using filetest::readFile;
using filetest::TempDir;
using filetest::writeFile;

namespace {

// A home folder and a system folder holding the two files, the start-up
// values pointing at them, the working folder above them, and a console fed
// with answers.
struct UserFiles : ::testing::Test {
    TempDir dir;
    filetest::WorkingFolder here{dir.path};
    std::string home, sys, rux;
    const char* ini = "vorel-test-RuxUnix.ini";
    const char* prf = "vorel-test-defUnix.prf";
    std::string input;
    FILE* in = nullptr;
    char* outBuf = nullptr;
    size_t outLen = 0;
    FILE* out = nullptr;

    void SetUp() override {
        home = dir / "home";
        sys = dir / "sys";
        // The trailing slash matters: callers pass a folder that the file name is appended to
        // directly.
        rux = home + "/.RUX/";
        ::mkdir(home.c_str(), 0755);
        ::mkdir(sys.c_str(), 0755);
        writeFile(sys + "/" + ini, "[RUX32]\nDefaultProfile=x.prf\n");
        writeFile(sys + "/" + prf, "[Options]\r\nSound=Yes\r\n");
        homeDir = home;
        // The copy source is programDir followed by the name, so it must end in a slash.
        programDir = sys + "/";
        startDir.clear();
        linkDir.clear();
        // An empty user name makes the operations act for the current user; the derived fixture
        // sets it to nobody.
        userName.clear();
        answers("");
    }
    void TearDown() override {
        // The streams are detached before they are closed, so no console output can reach a closed
        // FILE.
        setConsoleStreams(nullptr, nullptr);
        if (in) std::fclose(in);
        if (out) std::fclose(out);
        std::free(outBuf);
        homeDir.clear();
        programDir.clear();
        userName.clear();
    }
    void answers(std::string text) {
        setConsoleStreams(nullptr, nullptr);
        if (in) std::fclose(in);
        if (out) std::fclose(out);
        std::free(outBuf);
        outBuf = nullptr;
        input = std::move(text) + "\n";  // never empty for fmemopen
        in = fmemopen(input.data(), input.size(), "r");
        // open_memstream updates outBuf and outLen only on flush, which is why printed() flushes
        // first.
        out = open_memstream(&outBuf, &outLen);
        setConsoleStreams(in, out);
    }
    std::string printed() {
        std::fflush(out);
        return std::string(outBuf, outLen);
    }
    std::string question(const std::string& path) {
        // The wording is kept exactly as the program prints it.
        return "File " + path + " contain your personal user parameters. Do you want to delete this file?\n";
    }
    void installBoth() {
        // EXPECT rather than ASSERT, so the second file is still installed when the first fails.
        EXPECT_EQ(userFileOp(rux, ini, userFilesInstall), 0);
        EXPECT_EQ(userFileOp(rux, prf, userFilesInstall), 0);
    }
};

TEST_F(UserFiles, InstallCreatesTheFolderAndCopiesFromTheSystemFolders) {
    // A fixed umask makes the created folder's mode predictable (0777 & ~022 = 0755).
    mode_t old = ::umask(022);
    installBoth();
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat((home + "/.RUX").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(readFile(rux + prf), readFile(sys + "/" + prf));
    EXPECT_EQ(printed(), "Copied file " + sys + "/" + ini + " to " + rux + ini + ".\n" + "Copied file " + sys + "/" +
                             prf + " to " + rux + prf + ".\n");
}

TEST_F(UserFiles, MessagesShowPathsHoldingPercentSignsUnchanged) {
    // Each path fills its own place in the message, whatever it holds.
    std::string odd = dir / "s%s";
    ::mkdir(odd.c_str(), 0755);
    writeFile(odd + "/" + ini, "x");
    programDir = odd + "/";
    EXPECT_EQ(userFileOp(rux, ini, userFilesInstall), 0);
    EXPECT_EQ(printed(), "Copied file " + odd + "/" + ini + " to " + rux + ini + ".\n");

    // A plain file named "p%s" makes creating "p%s/.RUX" fail, giving the fatal result 1 and its
    // message.
    writeFile(dir / "p%s", "x");
    answers("");
    std::string folder = dir / "p%s/.RUX";
    EXPECT_EQ(userFileOp(folder + "/", ini, userFilesInstall), 1);
    EXPECT_EQ(printed(), "Folder " + folder + " was not created.Error on creating target directory " + folder +
                             ". Program will be closed.\n");
}

TEST_F(UserFiles, InstallingTwiceFindsTheUsersOwnCopyAndLeavesIt) {
    installBoth();
    writeFile(rux + ini, "edited by the user");
    answers("");
    // The user's own copy is found as the source, so the copy onto itself is refused with a
    // message, yet the result stays 0 and the edit survives.
    EXPECT_EQ(userFileOp(rux, ini, userFilesInstall), 0);
    EXPECT_EQ(printed(), "I cannot copy " + rux + ini + " to " + rux + ini + ".\n");
    EXPECT_EQ(readFile(rux + ini), "edited by the user");
}

TEST_F(UserFiles, InstallEndsTheProgramWhenTheFolderCannotBeMade) {
    writeFile(dir / "plain", "x");
    // "plain" is a file, so a folder below it cannot be made.
    std::string folder = dir.path + "/plain/.RUX/";
    EXPECT_EQ(userFileOp(folder, ini, userFilesInstall), 1);
    EXPECT_NE(printed().find("Program will be closed.\n"), std::string::npos);
}

TEST_F(UserFiles, RemoveAsksForEachFileThenRemovesTheEmptyFolder) {
    // Each case supplies one answer line per file; the folder goes only when both files were
    // deleted.
    struct {
        const char* answers;
        bool iniKept, prfKept, folderKept;
    } cases[] = {
        {"y\ny", false, false, false},
        {"n\ny", true, false, true},
        {"y\nn", false, true, true},
        {"", true, true, true},  // end of input is no
    };
    for (const auto& c : cases) {
        installBoth();
        answers(c.answers);
        EXPECT_EQ(userFileOp(rux, ini, userFilesRemove), 0);
        // With both flags set, the call removes the file and does not install it.
        EXPECT_EQ(userFileOp(rux, prf, userFilesRemove | userFilesInstall), 0);  // removal wins
        EXPECT_EQ(printed(), question(rux + ini) + question(rux + prf)) << c.answers;
        EXPECT_EQ(exists(rux + ini), c.iniKept) << c.answers;
        EXPECT_EQ(exists(rux + prf), c.prfKept) << c.answers;
        EXPECT_EQ(exists(home + "/.RUX"), c.folderKept) << c.answers;
        // Clearing the tree lets the next case start from a fresh install.
        filetest::removeTree(home + "/.RUX");
        answers("");
    }
}

TEST_F(UserFiles, RemoveWithoutFilesAsksNothing) {
    EXPECT_EQ(userFileOp(rux, ini, userFilesRemove), 0);
    // Flags of 0 do nothing, and with no files present no question is asked.
    EXPECT_EQ(userFileOp(rux, prf, 0), 0);
    EXPECT_EQ(printed(), "");
}

// Root working for another user: what the user planted is not followed.
struct UserFilesForOtherUser : UserFiles {
    const passwd* nobody = nullptr;
    std::string victim;
    void SetUp() override {
        UserFiles::SetUp();
        // Skipping inside SetUp also skips the test body.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root: -ua/-ud for another user";
        nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "needs the user nobody";
        userName = "nobody";
        victim = dir / "victim";
        ::mkdir(victim.c_str(), 0755);
        // The victim folder holds the file that a planted link would expose.
        writeFile(victim + "/" + ini, "system file");
    }
};

TEST_F(UserFilesForOtherUser, WhatInstallCreatesBelongsToTheUser) {
    installBoth();
    struct stat st;
    ASSERT_EQ(::stat((home + "/.RUX").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    ASSERT_EQ(::stat((rux + prf).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nobody->pw_gid);
    EXPECT_EQ(readFile(rux + prf), readFile(sys + "/" + prf));
}

TEST_F(UserFilesForOtherUser, ALinkPlantedAsTheFolderIsRefused) {
    ASSERT_EQ(::symlink(victim.c_str(), (home + "/.RUX").c_str()), 0);
    // A .RUX that is a link is treated like a folder that could not be made, so the run ends with
    // 1.
    EXPECT_EQ(userFileOp(rux, ini, userFilesInstall), 1);
    std::string folder = home + "/.RUX";
    EXPECT_EQ(printed(), "Folder " + folder + " was not created.Error on creating target directory " + folder +
                             ". Program will be closed.\n");
    EXPECT_EQ(readFile(victim + "/" + ini), "system file");

    answers("y");
    EXPECT_EQ(userFileOp(rux, ini, userFilesRemove), 0);
    // Deletion through the linked folder is refused, so the victim file stays.
    EXPECT_EQ(printed(), "File " + rux + ini + " cannot delete.\n");
    EXPECT_EQ(readFile(victim + "/" + ini), "system file");
}

TEST_F(UserFilesForOtherUser, ALinkPlantedAsTheFileIsRefused) {
    ::mkdir((home + "/.RUX").c_str(), 0755);
    ASSERT_EQ(::symlink((victim + "/new").c_str(), (rux + prf).c_str()), 0);  // dangling: source comes from sys
    ASSERT_EQ(::symlink((victim + "/" + ini).c_str(), (rux + ini).c_str()), 0);
    installBoth();
    // The ini source is found at the planted link itself, so that message names the .RUX path
    // twice.
    EXPECT_EQ(printed(), "I cannot copy " + rux + ini + " to " + rux + ini + ".\n" + "I cannot copy " + sys + "/" +
                             prf + " to " + rux + prf + ".\n");
    EXPECT_FALSE(exists(victim + "/new"));
    EXPECT_EQ(readFile(victim + "/" + ini), "system file");

    answers("y");  // removing the planted link removes the link, not its target
    EXPECT_EQ(userFileOp(rux, ini, userFilesRemove), 0);
    EXPECT_FALSE(exists(rux + ini));
    EXPECT_EQ(readFile(victim + "/" + ini), "system file");
}

}  // namespace
