/*
 * Tests of the start-up helpers: how findHomeDir picks a home folder from a user name, HOME or the
 * user database; how findProgramFolders fills programName, startDir, programDir and linkDir from
 * the program's argument, PATH and symbolic links; and how tezvorelMain's first message follows a
 * bound catalogue. The tests share process state (the HOME and PATH variables, the working folder
 * and the folder globals), so each sets what it reads before the call, and the fixture puts PATH
 * and the working folder back afterwards.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "catalog_support.h"
#include "base/startup.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// One row of the home-folder table: the user name given, the HOME value, whether findHomeDir must
// succeed and the folder it must then give.
struct HomeRow {
    const char* user;  // "" for none
    const char* home;  // nullptr: HOME unset
    bool found;
    std::string expected;
};

// Lets gtest name a failing row by its user and HOME instead of printing the struct's bytes.
void PrintTo(const HomeRow& r, std::ostream* os) {
    *os << "user '" << r.user << "' HOME " << (r.home ? "'" + std::string(r.home) + "'" : "unset");
}

class HomeFolder : public ::testing::TestWithParam<HomeRow> {};

TEST_P(HomeFolder, FollowsUserThenHomeThenUserDatabase) {
    const HomeRow& r = GetParam();
    if (r.home) setenv("HOME", r.home, 1);
    else unsetenv("HOME");
    std::string home = "unchanged";
    EXPECT_EQ(findHomeDir(r.user, home), r.found);
    // The folder is compared only when the call succeeds; on failure home is not checked.
    if (r.found) {
        EXPECT_EQ(home, r.expected);
    }
}

// The folder expected when no user is given and HOME is unset: the real user's database entry with
// one trailing "/" removed, but "/" itself kept whole by the size check ("/home/x/" gives
// "/home/x").
std::string realUsersHome() {
    const passwd* pw = getpwuid(getuid());
    std::string home = pw && pw->pw_dir ? pw->pw_dir : "";
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

std::string rootsHome() {
    const passwd* pw = getpwnam("root");
    return pw ? pw->pw_dir : "";
}

// Traced through the rows: HOME "/home/x//" gives "/home/x/", so only one trailing "/" goes; an
// empty HOME is taken as it is and counts as found; a user name wins over HOME; an unknown user
// fails.
INSTANTIATE_TEST_SUITE_P(Rows, HomeFolder,
                         ::testing::Values(HomeRow{"", "/home/x/", true, "/home/x"},
                                           HomeRow{"", "/home/x//", true, "/home/x/"},
                                           HomeRow{"", "/", true, "/"},
                                           HomeRow{"", "", true, ""},
                                           HomeRow{"", nullptr, true, realUsersHome()},
                                           HomeRow{"root", "/home/x", true, rootsHome()},
                                           HomeRow{"no-such-user-vorel", "/home/x", false, ""}));

// A folder tree for the program-folder tests, removed afterwards; the
// working folder and PATH are restored.
class ProgramFolders : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root + "/bin");
        fs::create_directories(root + "/real");
        fs::create_directories(root + "/elsewhere");
        std::ofstream(root + "/real/tezvorel") << "program";
        fs::permissions(root + "/real/tezvorel", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    filetest::TempDir scratch;
    filetest::WorkingFolder keepWorkingFolder{"."};
    // Declared after scratch, so scratch's folder exists when this runs; canonical leaves the
    // expected folders with no symbolic-link or relative steps to compare against.
    std::string root = fs::canonical(scratch.path).string();
    std::string oldPath;
};

TEST_F(ProgramFolders, PathGivenOnTheCommandLine) {
    fs::current_path(root + "/elsewhere");
    findProgramFolders((root + "/real/tezvorel").c_str());
    EXPECT_EQ(programName, "tezvorel");
    EXPECT_EQ(startDir, root + "/elsewhere/");
    EXPECT_EQ(programDir, root + "/real/");
    EXPECT_EQ(linkDir, "");
    EXPECT_EQ(fs::current_path(), root + "/elsewhere");

    fs::current_path(root);
    // A relative argument with ".." steps, given from root, still gives the resolved real folder.
    findProgramFolders("./real/../real/tezvorel");
    EXPECT_EQ(programDir, root + "/real/");
    EXPECT_EQ(startDir, root + "/");
}

TEST_F(ProgramFolders, BareNameFoundOnPath) {
    fs::current_path(root + "/elsewhere");
    // The empty entry between "::" and the bin folder, which lacks the program, are passed over;
    // the last entry holds it.
    setenv("PATH", (root + "/bin::" + root + "/real").c_str(), 1);
    findProgramFolders("tezvorel");
    EXPECT_EQ(programDir, root + "/real/");
    EXPECT_EQ(linkDir, "");
}

TEST_F(ProgramFolders, NowhereToBeFoundLeavesTheFolderEmpty) {
    fs::current_path(root + "/elsewhere");
    setenv("PATH", (root + "/bin").c_str(), 1);
    findProgramFolders("tezvorel");
    EXPECT_EQ(programDir, "");
    EXPECT_EQ(linkDir, "");
}

TEST_F(ProgramFolders, SymbolicLinkGivesTheTargetsFolderAsLinkFolder) {
    fs::create_symlink("../real/tezvorel", root + "/bin/tezvorel");
    fs::current_path(root + "/elsewhere");
    findProgramFolders((root + "/bin/tezvorel").c_str());
    // programDir is the link's own folder and linkDir the target's; the relative target
    // "../real/tezvorel" is taken from the link's folder, not from the working folder.
    EXPECT_EQ(programDir, root + "/bin/");
    EXPECT_EQ(linkDir, root + "/real/");
    EXPECT_EQ(fs::current_path(), root + "/elsewhere");

    setenv("PATH", (root + "/bin").c_str(), 1);
    findProgramFolders("tezvorel");
    EXPECT_EQ(programDir, root + "/bin/");
    EXPECT_EQ(linkDir, root + "/real/");
}

// Started from a folder the user may enter but not list: the probes still
// come back to it. Runs as an ordinary user in a child process.
TEST_F(ProgramFolders, WorkingFolderThatCannotBeListedIsKept) {
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root + "/real", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root + "/real/tezvorel", fs::perms::owner_all | fs::perms::others_exec);
    fs::create_symlink("../real/tezvorel", root + "/bin/tezvorel");
    fs::permissions(root + "/bin", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const std::string locked = root + "/elsewhere";
    // Execute alone: the folder can be entered but not listed.
    fs::permissions(locked, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As root the child first becomes user 65534, since root could list the folder anyway;
        // exit codes 3 and 4 mark set-up failures, apart from the 1 and 2 of the checks.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        if (chdir(locked.c_str()) != 0) _exit(4);
        findProgramFolders((root + "/bin/tezvorel").c_str());
        char here[4096];
        bool back = getcwd(here, sizeof here) && here == locked;
        bool folders = programDir == root + "/bin/" && linkDir == root + "/real/" && startDir == locked + "/";
        _exit(back ? (folders ? 0 : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Restored before the assertions, so the tree can still be listed and removed if an ASSERT
    // returns early.
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not back in the working folder, 2: wrong folders, 3/4: set-up";
}

// The start-up messages come from the bound catalogue, and -e keeps them
// English. (The -e run comes first: a bound catalogue stays bound for the
// rest of the process.)
TEST(StartUp, MessagesFollowTheCatalogueUnlessEnglishIsAsked) {
    // The catalogue maps the English message to a marked text, so the output shows which one was
    // printed.
    TestCatalogue cat({{std::string("I can't find user home directory!\n"), std::string("Xx no home xx\n")}});
    ASSERT_FALSE(cat.dir.empty());
    selectTestLanguage();
    char prog[] = "tezvorel", user[] = "-u=no-such-user-vorel", english[] = "-e";

    char* withEnglish[] = {prog, english, user, nullptr};
    testing::internal::CaptureStdout();
    // The unknown user makes the run stop after the home-folder message with status 1; argc counts
    // the arguments before the null end.
    int status = tezvorelMain(3, withEnglish, cat.dir.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "I can't find user home directory!\n");
    EXPECT_EQ(status, 1);

    char* plain[] = {prog, user, nullptr};
    testing::internal::CaptureStdout();
    status = tezvorelMain(2, plain, cat.dir.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Xx no home xx\n");
    EXPECT_EQ(status, 1);
}

}  // namespace
