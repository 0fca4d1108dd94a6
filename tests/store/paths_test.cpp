/*
 * Tests the console question, path text helpers, the PATH search, link resolving, folder creation
 * and file copying. Console sends the console's input and output through memory streams with
 * setConsoleStreams, so answers can be scripted and the printed text checked. TempDir,
 * WorkingFolder and SavedEnv give each test its own folder, working folder and PATH, restored when
 * they leave scope.
 */
#include "store/console.h"
#include "store/fileops.h"
#include "store/pathtext.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

using filetest::readFile;
using filetest::TempDir;
using filetest::WorkingFolder;
using filetest::writeFile;

namespace {

// Feeds the console from a string and records what is printed.
struct Console {
    // Declared first so it is built before in and destroyed after it, since fmemopen reads this
    // buffer.
    std::string input;
    FILE* in = nullptr;
    char* outBuf = nullptr;
    size_t outLen = 0;
    FILE* out = nullptr;
    explicit Console(std::string text) : input(std::move(text)) {
        in = input.empty() ? std::fopen("/dev/null", "r") : fmemopen(input.data(), input.size(), "r");
        out = open_memstream(&outBuf, &outLen);
        setConsoleStreams(in, out);
    }
    std::string printed() {
        // open_memstream updates outBuf and outLen only on a flush.
        std::fflush(out);
        return std::string(outBuf, outLen);
    }
    ~Console() {
        // The console is detached before its streams are closed, so it is never left holding
        // closed FILEs.
        setConsoleStreams(nullptr, nullptr);
        std::fclose(in);
        std::fclose(out);
        std::free(outBuf);
    }
};

TEST(AskYesNo, TakesTheFirstCharacterOfTheAnswerLine) {
    struct {
        const char* answer;
        int expected;
    } cases[] = {
        {"y\n", 1}, {"Y\n", 1}, {"yes\n", 1}, {"Yup, sure\n", 1}, {"n\n", 0},
        {"\n", 0},  {"", 0},    {"j\n", 0},   {" y\n", 0},        {"y", 1},
    };
    for (const auto& c : cases) {
        Console console(c.answer);
        EXPECT_EQ(askYesNo("Delete %s?", "/home/u/.RUX/a"), c.expected) << c.answer;
        EXPECT_EQ(console.printed(), "Delete /home/u/.RUX/a?\n") << c.answer;
    }
}

TEST(AskYesNo, ReadsOneLinePerQuestion) {
    // A whole line is consumed per question, so "please" is not read as the second answer.
    Console console("yes please\nno\ny\n");
    EXPECT_EQ(askYesNo("a"), 1);
    EXPECT_EQ(askYesNo("b"), 0);
    EXPECT_EQ(askYesNo("c"), 1);
    EXPECT_EQ(askYesNo("d"), 0);  // end of input
    EXPECT_EQ(console.printed(), "a\nb\nc\nd\n");
}

TEST(AskYesNo, PrintsTheQuestionCutAndUnchanged) {
    Console console("n\n");
    std::string longText(600, 'q');
    askYesNo("%s", longText.c_str());
    // The formatted question is cut to 511 characters, and percent signs in it are printed as they
    // are, not used as a format.
    EXPECT_EQ(console.printed(), std::string(511, 'q') + "\n");

    Console percent("n\n");
    askYesNo("%s", "/tmp/100%s%d");
    EXPECT_EQ(percent.printed(), "/tmp/100%s%d\n");
}

TEST(AskYesNo, AutoYesAnswersWithoutAsking) {
    Console console("n\n");
    autoYes = 1;
    EXPECT_EQ(askYesNo("Delete?"), 1);
    autoYes = 0;
    EXPECT_EQ(console.printed(), "");
    // With autoYes nothing is printed and the input is not touched, so the 'n' is still waiting.
    EXPECT_EQ(readAnswerChar(), 'n');  // nothing was read
}

TEST(FirstCapital, FindsTheFirstCharacterThatIsItsOwnCapital) {
    EXPECT_EQ(firstCapital("Yes"), 'Y');
    EXPECT_EQ(firstCapital("Ja"), 'J');
    EXPECT_EQ(firstCapital("oui"), 0);
    // toupper leaves '!' as it is, so it counts as its own capital; "oui" has no such character
    // and gives 0.
    EXPECT_EQ(firstCapital("si!"), '!');
    EXPECT_EQ(firstCapital(""), 0);
}

TEST(NormalisePath, CleansInPlace) {
    struct {
        const char* in;
        // ".." above the root stays at the root, and "./" prefixes and trailing slashes go. A
        // relative path keeps a ".." that would remove its first component ("a/../b"), yet
        // "x/y/../z" becomes "x/z".
        const char* out;
    } cases[] = {
        {"/usr/bin/../lib/./x//", "/usr/lib/x"},
        {"/a/../b", "/b"},
        {"/..", "/"},
        {"/../x", "/x"},
        {"./a/", "a"},
        {"a/../b", "a/../b"},
        {"/", "/"},
        {"//", "/"},
        {"/a/b/../../c", "/c"},
        {"/a/b/..", "/a"},
        {"/a/.", "/a"},
        {"././a", "a"},
        {"../x", "../x"},
        {"x/y/../z", "x/z"},
    };
    for (const auto& c : cases) {
        std::string p = c.in;
        normalisePath(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

TEST(ReplaceAll, ReportsWhetherItFoundThePattern) {
    std::string p = "/a//b//c";
    // One call replaces every occurrence, and it returns 0 once none is left.
    EXPECT_EQ(replaceAll(p, "//", "/"), 1);
    EXPECT_EQ(p, "/a/b/c");
    EXPECT_EQ(replaceAll(p, "//", "/"), 0);
}

TEST(DupPath, CopiesThePathOrTheFallback) {
    EXPECT_EQ(dupPath("/usr/bin", "x"), "/usr/bin");
    // A null path gives the fallback.
    EXPECT_EQ(dupPath(nullptr, "./"), "./");
}

struct SavedEnv {
    std::string name;
    bool had;
    std::string value;
    explicit SavedEnv(const char* n) : name(n) {
        const char* v = std::getenv(n);
        had = v != nullptr;
        if (v) value = v;
    }
    ~SavedEnv() {
        if (had)
            ::setenv(name.c_str(), value.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

TEST(FindInPath, SearchesNonEmptyEntriesInOrder) {
    TempDir dir;
    ::mkdir((dir / "one").c_str(), 0755);
    ::mkdir((dir / "two").c_str(), 0755);
    writeFile(dir / "two/prog", "x");
    SavedEnv path("PATH");
    // The working folder is dir, so the relative entries below and the bare prog in dir can be
    // told apart.
    WorkingFolder here(dir.path);

    ::setenv("PATH", ("::" + dir.path + "/one:" + dir.path + "/two/:").c_str(), 1);
    EXPECT_EQ(findInPath("prog"), dir.path + "/two/prog");
    ::setenv("PATH", "one:two", 1);  // relative entries stay relative
    EXPECT_EQ(findInPath("prog"), "two/prog");
    ::setenv("PATH", "one::", 1);
    EXPECT_EQ(findInPath("prog"), "");
    writeFile(dir / "prog", "x");  // an empty entry is not the working folder
    EXPECT_EQ(findInPath("prog"), "");
    ::unsetenv("PATH");
    EXPECT_EQ(findInPath("prog"), "");
}

TEST(ResolveLink, GivesTheNormalisedExistingTarget) {
    TempDir dir;
    ::mkdir((dir / "bin").c_str(), 0755);
    ::mkdir((dir / "real").c_str(), 0755);
    writeFile(dir / "real/prog", "x");
    ASSERT_EQ(::symlink("../real/./prog", (dir / "bin/rel").c_str()), 0);
    ASSERT_EQ(::symlink((dir.path + "/real//prog").c_str(), (dir / "bin/abs").c_str()), 0);
    ASSERT_EQ(::symlink("../real/missing", (dir / "bin/dangling").c_str()), 0);

    // A relative target is taken from the link's own folder and normalised, as an absolute one
    // with "//" is. A dangling link gives an empty result.
    EXPECT_EQ(resolveLink((dir / "bin/rel").c_str()), dir.path + "/real/prog");
    EXPECT_EQ(resolveLink((dir / "bin/abs").c_str()), dir.path + "/real/prog");
    EXPECT_EQ(resolveLink((dir / "bin/dangling").c_str()), "");
    EXPECT_EQ(resolveLink((dir / "real/prog").c_str()), "");  // no link: perror line, nothing

    WorkingFolder here(dir.path + "/bin");  // a bare name: relative to the working folder
    // The result stays relative to the working folder, like the name given.
    EXPECT_EQ(resolveLink("rel"), "../real/prog");
}

TEST(EnsureFolder, CreatesEveryMissingComponent) {
    TempDir dir;
    Console console("");
    // The return codes as they stand: 0 when the path already exists, 2 after making a/b/c, and 3
    // when a component is a plain file.
    EXPECT_EQ(ensureFolder(dir.path.c_str()), 0);
    EXPECT_EQ(ensureFolder((dir / "a/b/c").c_str()), 2);
    struct stat st;
    ASSERT_EQ(::stat((dir / "a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    writeFile(dir / "file", "x");
    EXPECT_EQ(ensureFolder((dir / "file").c_str()), 0);  // any kind of file counts
    EXPECT_EQ(ensureFolder((dir / "file/sub").c_str()), 3);
    // The message ends without a newline.
    EXPECT_EQ(console.printed(), "Folder " + dir.path + "/file/sub was not created.");
}

TEST(EnsureTargetDir, ReportsAFolderThatCannotBeMade) {
    TempDir dir;
    writeFile(dir / "file", "x");
    Console console("");
    // Only the folder part of the path is made, so "new" exists but "x.ini" does not.
    EXPECT_EQ(ensureTargetDir((dir / "new/x.ini").c_str()), 0);
    EXPECT_TRUE(filetest::exists(dir / "new"));
    EXPECT_EQ(ensureTargetDir((dir / "file/sub/x.ini").c_str()), 1);
    std::string folder = dir.path + "/file/sub";
    EXPECT_EQ(console.printed(), "Folder " + folder + " was not created.Error on creating target directory " + folder +
                                     ". Program will be closed.\n");
}

TEST(CopyFile, CopiesWholeAndKeepsAnExistingFilesMode) {
    TempDir dir;
    std::string big(100000, 'b');
    writeFile(dir / "src", big);
    mode_t old = ::umask(022);
    EXPECT_EQ(copyFile((dir / "src").c_str(), (dir / "new").c_str()), 0);
    ::umask(old);
    EXPECT_EQ(readFile(dir / "new"), big);
    struct stat st;
    ::stat((dir / "new").c_str(), &st);
    // With umask 022 a new copy is 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    writeFile(dir / "old", "previous text, longer than nothing");
    ::chmod((dir / "old").c_str(), 0640);
    EXPECT_EQ(copyFile((dir / "src").c_str(), (dir / "old").c_str()), 0);
    EXPECT_EQ(readFile(dir / "old"), big);
    ::stat((dir / "old").c_str(), &st);
    // An existing destination keeps its own mode. The three entries are src, new and old.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(filetest::listFolder(dir.path).size(), 3u);  // no temporary file left
}

TEST(CopyFile, RefusesToCopyAFileOntoItself) {
    TempDir dir;
    writeFile(dir / "a", "mine");
    ASSERT_EQ(::link((dir / "a").c_str(), (dir / "hard").c_str()), 0);
    ASSERT_EQ(::symlink("a", (dir / "soft").c_str()), 0);
    // The same file is refused whether named by the same path, by a hard link or through a
    // symbolic link, and its text is untouched. A missing source creates no destination.
    EXPECT_EQ(copyFile((dir / "a").c_str(), (dir / "a").c_str()), -1);
    EXPECT_EQ(copyFile((dir / "a").c_str(), (dir / "hard").c_str()), -1);
    EXPECT_EQ(copyFile((dir / "soft").c_str(), (dir / "a").c_str()), -1);
    EXPECT_EQ(readFile(dir / "a"), "mine");
    EXPECT_EQ(copyFile((dir / "missing").c_str(), (dir / "b").c_str()), -1);
    EXPECT_FALSE(filetest::exists(dir / "b"));
}

TEST(CopyFile, WritesThroughALinkToItsTarget) {
    TempDir dir;
    writeFile(dir / "src", "new");
    writeFile(dir / "target", "old");
    ASSERT_EQ(::symlink("target", (dir / "link").c_str()), 0);
    EXPECT_EQ(copyFile((dir / "src").c_str(), (dir / "link").c_str()), 0);
    EXPECT_EQ(readFile(dir / "target"), "new");
    struct stat st;
    // The copy goes into the link's target, and the link itself stays a link.
    ASSERT_EQ(::lstat((dir / "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(CopyFile, AFailedCopyLeavesTheOldFileWhole) {
    TempDir dir;
    writeFile(dir / "src", std::string(200000, 's'));
    writeFile(dir / "dst", "old contents");
    // The size limit is set in a child process so the test process keeps its own limit.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // a file-size limit makes the copy fail part-way
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // child. The child exits 0 only when copyFile reports -1.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(copyFile((dir / "src").c_str(), (dir / "dst").c_str()) == -1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The destination keeps its old text, and only src and dst remain in the folder.
    EXPECT_EQ(readFile(dir / "dst"), "old contents");
    EXPECT_EQ(filetest::listFolder(dir.path).size(), 2u);
}

}  // namespace
