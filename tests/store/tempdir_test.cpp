/*
 * Tests findTempDir, which fills a buffer with a temporary folder and returns its length. The
 * order it is expected to try: the two system folders passed in, then the .RUX folder below
 * homeDir, then TEMP, TMP and HOME with one trailing slash dropped. The fixture saves those three
 * variables before each test and restores or unsets them afterwards, so environment() can set or
 * clear each one per case. A folder under the scratch root that is never made ("none") stands for
 * a missing system folder.
 */
#include "store/tempdir.h"
#include "store_fixture.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

class TempDir : public StoreFolder {
protected:
    // Stays empty when the variable was unset, so TearDown unsets it again instead of setting it
    // to an empty string.
    std::optional<std::string> saved[3];
    const char* names[3] = {"TEMP", "TMP", "HOME"};
    void SetUp() override {
        StoreFolder::SetUp();
        for (int i = 0; i < 3; ++i)
            if (const char* v = std::getenv(names[i])) saved[i] = v;
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (saved[i])
                ::setenv(names[i], saved[i]->c_str(), 1);
            else
                ::unsetenv(names[i]);
        }
        // The variables are restored first, then the base fixture clears homeDir and the error box
        // sink.
        StoreFolder::TearDown();
    }
    // A null pointer unsets the variable; any other string, even an empty one, sets it.
    void environment(const char* temp, const char* tmp, const char* home) {
        const char* values[3] = {temp, tmp, home};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                ::setenv(names[i], values[i], 1);
            else
                ::unsetenv(names[i]);
        }
    }
};

TEST_F(TempDir, Sources) {
    const std::string none = root + "/none";
    const std::string own = homeDir + "/.RUX";
    struct Case {
        const char* what;
        std::string first, second;
        bool ownFolder;
        const char *temp, *tmp, *home;
        std::string expected;
        int result;
    };
    // Trace of "TEMP without its slash": both system folders and .RUX are missing, so TEMP
    // "/var/t/" is taken, its slash is dropped, and the result is "/var/t" with length 6.
    const Case cases[] = {
        {"/tmp wins", "/tmp", "/usr/tmp", true, "/x", "/y", "/z", "/tmp", 4},
        {"second system folder", none, root, true, "/x", nullptr, nullptr, root, int(root.size())},
        {"user's folder", none, none, true, "/x", "/y", "/z", own, int(own.size())},
        {"TEMP without its slash", none, none, false, "/var/t/", "/y", "/z", "/var/t", 6},
        {"TMP", none, none, false, nullptr, "/y/", "/z", "/y", 2},
        {"HOME", none, none, false, nullptr, nullptr, "/z", "/z", 2},
        {"empty TEMP", none, none, false, "", "/y", "/z", "", 0},
        {"TEMP of a slash", none, none, false, "/", "/y", "/z", "", 0},
        {"nothing", none, none, false, nullptr, nullptr, nullptr, own, 0},
    };
    for (const Case& c : cases) {
        // The .RUX folder is made or removed per case, so a case that must skip it never sees one
        // left by an earlier case.
        if (c.ownFolder)
            ::mkdir(own.c_str(), 0755);
        else
            ::rmdir(own.c_str());
        environment(c.temp, c.tmp, c.home);
        // Starting from "junk" shows the buffer is overwritten even when the result is 0.
        std::string buffer = "junk";
        EXPECT_EQ(findTempDir(512, buffer, c.first.c_str(), c.second.c_str()), c.result) << c.what;
        EXPECT_EQ(buffer, c.expected) << c.what;
    }
}

TEST_F(TempDir, HomeWithSlashAndBounds) {
    homeDir = root + "/home/";
    ::mkdir((root + "/home/.RUX").c_str(), 0755);
    std::string none = root + "/none", buffer;
    // "/home/.RUX" is 10 characters, so homeDir's trailing slash is not doubled.
    EXPECT_EQ(findTempDir(512, buffer, none.c_str(), none.c_str()), int(root.size() + 10));
    EXPECT_EQ(buffer, root + "/home/.RUX");
    // Too long for the bound: the user's folder is not tried, the source is cut.
    environment("/abcdefgh/", nullptr, nullptr);
    // A bound of 6 leaves room for 5 characters: "/abcdefgh" is cut to "/abcd".
    EXPECT_EQ(findTempDir(6, buffer, none.c_str(), none.c_str()), 5);
    EXPECT_EQ(buffer, "/abcd");
    // With the default folders the host's /tmp is found first.
    EXPECT_EQ(findTempDir(512, buffer), 4);
    EXPECT_EQ(buffer, "/tmp");
}

}  // namespace
