// File records, the file collection's order, and the path helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/files.h"
#include "tv/files.h"

using filetest::TempDir;
using filetest::WorkingFolder;

// Files first, then folders, ".." last; byte order inside each group.
TEST(FileCollection, OrdersFilesThenFoldersThenParent) {
    // Each record's name and its attributes; FA_DIREC marks a folder, and folders sort after every
    // file.
    struct In { const char* name; uchar attr; };
    const In in[] = {
        {"zeta.prf", FA_ARCH}, {"..", FA_ARCH | FA_DIREC}, {"Beta", FA_ARCH | FA_DIREC},
        {"alpha.prf", FA_ARCH}, {".hidden", FA_ARCH}, {"\xd0\xd2.prf", FA_ARCH},
        {"a[1]*?.prf", FA_ARCH}, {"Zed.prf", FA_ARCH}, {".cache", FA_ARCH | FA_DIREC},
        {"able", FA_ARCH | FA_DIREC},
    };
    // Inside each group the order is plain unsigned byte order, so "." comes before "Z", "Z"
    // before "a", and names starting with bytes of 0x80 or more come last.
    std::vector<const char*> want = {".hidden", "Zed.prf", "a[1]*?.prf", "alpha.prf", "zeta.prf",
                                     "\xd0\xd2.prf", ".cache", "Beta", "able", ".."};
    std::vector<int> order(std::size(in));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (int)i;
    // A fixed seed gives the same five shuffled insert orders on every run, so the round named in
    // a failure can be reproduced.
    std::mt19937 rng(11);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(order.begin(), order.end(), rng);
        // Each round starts with a fresh collection, so the final order must come from the
        // collection's sorting and not from the order of insertion.
        TFileCollection c(5, 5);
        for (int i : order)
            c.insert(new TSearchRec(in[i].attr, 0, 0, in[i].name));
        // ASSERT rather than EXPECT, so that a short collection stops the test before the loop
        // below indexes past its end.
        ASSERT_EQ(c.getCount(), (ccIndex)want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(c.at(i)->name, want[i]) << "round " << round << " item " << i;
    }
}

TEST(FileCollection, RefusesASecondRecordOfTheSameName) {
    TFileCollection c(5, 5);
    // This first record, of size 10, is the one that must survive.
    c.insert(new TSearchRec(FA_ARCH, 1, 10, "a.prf"));
    TSearchRec* again = new TSearchRec(FA_ARCH, 2, 20, "a.prf");
    // insert hands back the index of the record already stored, not a slot for the refused one.
    ccIndex i = c.insert(again);
    EXPECT_EQ(c.getCount(), 1);
    EXPECT_NE(c.at(i), again);
    EXPECT_EQ(c.at(0)->size, 10);
    // The collection did not take the refused record, so the test still owns it and frees it.
    delete again;
}

// The type-ahead key (upper-cased name, folder bit for a leading ".") finds
// its place in the list's order.
TEST(FileCollection, SearchWithATypeAheadKey) {
    TFileCollection c(5, 5);
    for (const char* n : {"ALPHA", "BETA", "beta", "GAMMA"})
        c.insert(new TSearchRec(FA_ARCH, 0, 0, n));
    c.insert(new TSearchRec(FA_ARCH | FA_DIREC, 0, 0, ".config"));
    // No record is named "B", so search reports no match but sets i to where "B" would go: after
    // ALPHA and before BETA, because upper-case bytes sort before lower-case ones.
    TSearchRec key(0, 0, 0, "B");
    ccIndex i = -1;
    EXPECT_FALSE(c.search(&key, i));
    EXPECT_EQ(c.at(i)->name, "BETA");
    // The folder bit puts the "." key in the folder group, whose first entry is .config, placed
    // after all four files.
    TSearchRec dotKey(FA_DIREC, 0, 0, ".");
    EXPECT_FALSE(c.search(&dotKey, i));
    EXPECT_EQ(c.at(i)->name, ".config");
}

TEST(FileRecords, NameIsCutToTheLongestPath) {
    // The name is 100 characters past MAXPATH, and the record keeps only MAXPATH - 1 of them.
    std::string longName(MAXPATH + 100, 'x');
    TSearchRec r(FA_ARCH, 0, 0, longName.c_str());
    EXPECT_EQ(r.name.size(), (size_t)MAXPATH - 1);
    // A directory entry keeps its shown text and its folder path apart; text() returns the label
    // with its leading bytes unchanged.
    TDirEntry e("  \x84\x80\x88usr", "/usr");
    EXPECT_STREQ(e.dir(), "/usr");
    EXPECT_STREQ(e.text(), "  \x84\x80\x88usr");
    TDirCollection dirs(15, 10);
    // Three entries go in out of name order, so an entry's position shows whether the collection
    // sorts.
    dirs.insert(new TDirEntry("/", ""));
    dirs.insert(new TDirEntry("b", "/b"));
    dirs.insert(new TDirEntry("a", "/a"));
    EXPECT_STREQ(dirs.at(2)->text(), "a");  // kept in insertion order
}

TEST(PathHelpers, FexpandTable) {
    struct Case { const char* in; const char* base; const char* out; };
    // The cases cover several rules: repeated slashes collapse and "." segments drop; ".." removes
    // one segment but never climbs above "/"; a trailing slash goes except on "/" itself; wildcard
    // and bracket characters pass through; a relative input is joined to the base.
    const Case cases[] = {
        {"/", "", "/"},
        {"//", "", "/"},
        {"/usr//local/", "", "/usr/local"},
        {"/usr/./bin/.", "", "/usr/bin"},
        {"/usr/lib/../bin", "", "/usr/bin"},
        {"/..", "", "/"},
        {"/../../etc", "", "/etc"},
        {"/a/b/c/../../d/", "", "/a/d"},
        {"/x/*.prf", "", "/x/*.prf"},
        {"/p/[1]/?.log", "", "/p/[1]/?.log"},
        {"/\xc1\xc2/..//\xd0", "", "/\xd0"},
        {"a.prf", "/home/u", "/home/u/a.prf"},
        {"../b", "/home/u/", "/home/b"},
        {"./", "/home/u", "/home/u"},
        {"", "/home/u", "/home/u"},
        {"../../../..", "/home/u", "/"},
    };
    // Each case runs through both forms, the string-returning one and the one that rewrites a char
    // buffer in place, and both must give the same text.
    for (const Case& c : cases) {
        EXPECT_EQ(fexpand(std::string(c.in), std::string(c.base)), c.out) << c.in << " from " << c.base;
        char buf[MAXPATH];
        // Every input in the table is shorter than MAXPATH, so the copy fits the buffer.
        std::strcpy(buf, c.in);
        fexpand(buf, c.base);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

TEST(PathHelpers, FexpandAndGetCurDirUseTheWorkingFolder) {
    TempDir s;
    s.folder("sub");
    // For the life of this object, relative paths resolve against sub.
    WorkingFolder here(s.path + "/sub");
    // getCurDir keeps a trailing slash, while fexpand drops it; see the ".." and "" cases below.
    EXPECT_EQ(getCurDir(), s.path + "/sub/");
    char cur[MAXPATH];
    getCurDir(cur);
    EXPECT_EQ(std::string(cur), s.path + "/sub/");
    EXPECT_EQ(fexpand("x.prf"), s.path + "/sub/x.prf");
    EXPECT_EQ(fexpand(".."), s.path);
    EXPECT_EQ(fexpand(""), s.path + "/sub");
    char buf[MAXPATH] = "../y";
    fexpand(buf);
    EXPECT_EQ(std::string(buf), s.path + "/y");
    {
        // At the root, getCurDir returns a single "/", not a doubled one, and a relative name
        // joins it with no extra slash.
        WorkingFolder root("/");
        EXPECT_EQ(getCurDir(), "/");
        EXPECT_EQ(fexpand("etc"), "/etc");
    }
}

// An expansion that would not fit the path buffer leaves the text as it was.
TEST(PathHelpers, FexpandNeverOverrunsTheBuffer) {
    char buf[MAXPATH];
    // The text is MAXPATH - 2 characters, so prefixing "/some/folder/" would need more than the
    // MAXPATH buffer holds.
    std::string rel(MAXPATH - 2, 'r');
    std::strcpy(buf, rel.c_str());
    fexpand(buf, "/some/folder");
    EXPECT_EQ(std::string(buf), rel);



}

TEST(PathHelpers, IsWildTable) {
    struct Case { const char* in; bool wild; };
    // Only "*" and "?" make a name wild; brackets, an empty string and a trailing slash do not.
    const Case cases[] = {{"*.prf", true}, {"a?.log", true}, {"/x/*", true}, {"a[1].prf", false},
                          {"plain", false}, {"", false}, {"/usr/", false}, {"\xc1*", true}};
    for (const Case& c : cases)
        EXPECT_EQ(isWild(c.in), c.wild) << c.in;
    EXPECT_FALSE(isWild(nullptr));
}

TEST(PathHelpers, FoldersAndFileNames) {
    TempDir s;
    const std::string file = s.put("a.prf");
    const std::string odd = s.put("[x]*?\xc1.prf");
    const std::string dir = s.folder("d");
    const std::string link = s.path + "/link";
    // A link to the folder: isDir and pathValid both follow it and treat it as a folder.
    ASSERT_EQ(::symlink(dir.c_str(), link.c_str()), 0);

    // dir is what isDir returns, valid is what pathValid returns, and fileOk is whether
    // validFileName accepts the path as a file to open or create.
    struct Case { std::string path; bool dir, valid, fileOk; };
    // An existing file is not a valid path, but a new name in an existing folder is a valid file
    // name; a missing parent, a file used as a folder, a name over NAME_MAX, or a path over
    // MAXPATH fails every check.
    const Case cases[] = {
        {file, false, false, true},
        {odd, false, false, true},
        {dir, true, true, false},
        {dir + "/", true, true, false},
        {link, true, true, false},
        {dir + "/new.prf", false, false, true},
        {s.path + "/missing/new.prf", false, false, false},
        {file + "/x", false, false, false},
        {s.path + "/d/../d/.", true, true, false},
        {"", false, true, false},  // pathValid: the working folder
        {s.path + "/" + std::string(NAME_MAX + 1, 'n'), false, false, false},
        {"/" + std::string(MAXPATH, 'p'), false, false, false},
        {"/", true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isDir(c.path.c_str()), c.dir) << c.path;
        EXPECT_EQ(pathValid(c.path.c_str()), c.valid) << c.path;
        EXPECT_EQ(validFileName(c.path.c_str()), c.fileOk) << c.path;
    }
    {
        // Relative names below are resolved against the temporary folder.
        WorkingFolder here(s.path);
        EXPECT_TRUE(validFileName("a.prf"));
        EXPECT_TRUE(validFileName("new.prf"));
        EXPECT_TRUE(pathValid("d/"));
        EXPECT_FALSE(pathValid("nope"));
    }
}

// A folder that lets nobody in: nothing can be created there (only checked
// when not running as root, who passes every permission check).
TEST(PathHelpers, LockedFolderRefusesNewFiles) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root passes every permission check";
    TempDir s;
    const std::string dir = s.folder("locked");
    // Mode 0 removes every permission bit, so the folder still exists (pathValid holds) but no
    // file may be created in it.
    ASSERT_EQ(::chmod(dir.c_str(), 0), 0);
    EXPECT_FALSE(validFileName((dir + "/new.prf").c_str()));
    EXPECT_TRUE(pathValid(dir.c_str()));
}
