/*
 * Tests how configuration files are found and how RuxUnix.ini is read into the globals
 * DefaultProfile, LocFile, SetFile and BasePath. A fixture builds a scratch tree with a home
 * folder, a working folder and the program, start and link folders. It points the lookup globals
 * at these folders and makes work the working folder, so each case only decides which folders hold
 * the file. The ini tests put the file in the home's .RUX folder, which the lookup tries first,
 * then call loadIni and compare each global.
 */
#include "store/ini.h"
#include "store/parsers.h"
#include "store_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

class Lookup : public StoreFolder {
protected:
    // Kept in an optional so that TearDown can reset it before the base fixture's teardown runs.
    std::optional<filetest::WorkingFolder> here;
    void SetUp() override {
        StoreFolder::SetUp();
        for (const char* d : {"home/.RUX", "work", "prog", "start", "link"}) scratch.folder(d);
        here.emplace(root + "/work");
        programDir = root + "/prog";
        startDir = root + "/start/";
        linkDir = root + "/link";
    }
    void TearDown() override {
        here.reset();
        // loadIni keeps a DefaultProfile that is not empty, so a value left here would carry into
        // the next test.
        DefaultProfile.clear();
        StoreFolder::TearDown();
    }
};

TEST_F(Lookup, SearchOrder) {
    struct Case {
        std::vector<const char*> present;  // folders below root holding "c.prf"
        std::string expected;              // below root; "" for the bare base
    };
    // Each row removes one more folder from the front of the search: home/.RUX, the working folder
    // (found as the bare relative name), prog, start, then link. With none left, the bare name
    // comes back too. startDir ends in a slash, yet its expected path has a single one.
    const Case cases[] = {
        {{"home/.RUX", "work", "prog", "start", "link"}, "/home/.RUX/c.prf"},
        {{"work", "prog", "start", "link"}, "work"},
        {{"prog", "start", "link"}, "/prog/c.prf"},
        {{"start", "link"}, "/start/c.prf"},
        {{"link"}, "/link/c.prf"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        for (const char* d : {"home/.RUX", "work", "prog", "start", "link"}) ::unlink((root + "/" + d + "/c.prf").c_str());
        for (const char* d : c.present) put(std::string(d) + "/c.prf", "x");
        std::string name = "c", path;
        // 512 is the capacity for the name. ".prf" is added because "c" has no extension.
        findConfigFile(name, 512, path, ".prf");
        EXPECT_EQ(name, "c.prf");
        if (c.expected == "work")
            EXPECT_EQ(path, "c.prf");  // relative to the working folder
        else if (c.expected.empty())
            EXPECT_EQ(path, "c.prf");
        else
            EXPECT_EQ(path, root + c.expected);
    }
    // /etc comes after the user's folder and before the working folder.
    std::string name = "passwd", path;
    // passwd is expected in /etc, so the working folder's copy loses to it, and the home copy,
    // once it exists, wins over /etc.
    put("work/passwd", "x");
    findConfigFile(name, 512, path, nullptr);
    EXPECT_EQ(path, "/etc/passwd");
    put("home/.RUX/passwd", "x");
    findConfigFile(name, 512, path, nullptr);
    EXPECT_EQ(path, homeDir + "/.RUX/passwd");
}

TEST_F(Lookup, ExtensionAndAbsoluteNames) {
    struct Case {
        std::string name;
        std::size_t capacity;
        std::string nameAfter;
    };
    // The capacity counts the closing NUL: "work.prf" needs 9 bytes, so at 8 the name stays as it
    // was. The extension goes on only when the last path part has no dot, so "dir.d/work" still
    // gets it.
    const Case cases[] = {
        {"work", 512, "work.prf"},
        {"work.old", 512, "work.old"},
        {"dir.d/work", 512, "dir.d/work.prf"},
        {"work", 8, "work"},       // no room for the extension: the buffer keeps the name
        {"work", 9, "work.prf"},
    };
    for (const Case& c : cases) {
        std::string name = c.name, path;
        findConfigFile(name, c.capacity, path, ".prf");
        EXPECT_EQ(name, c.nameAfter) << c.name << " " << c.capacity;
    }
    // An absolute name that exists is taken as it is; one that does not is
    // looked up by its base name.
    std::string present = put("work/abs.prf", "x");
    std::string name = present, path;
    findConfigFile(name, 512, path, ".prf");
    EXPECT_EQ(path, present);
    put("prog/gone.prf", "x");
    name = root + "/nowhere/gone";
    findConfigFile(name, 512, path, ".prf");
    EXPECT_EQ(name, root + "/nowhere/gone.prf");
    EXPECT_EQ(path, root + "/prog/gone.prf");
    name = "/nowhere/at/all.prf";
    findConfigFile(name, 512, path, ".prf");
    EXPECT_EQ(path, "all.prf");
    // A candidate longer than 511 characters is skipped.
    programDir = root + "/prog/" + std::string(500, 'p');
    // The programDir candidate now runs past 511 characters. No other folder holds gone.prf, so
    // the bare name is the result.
    name = "gone.prf";
    findConfigFile(name, 512, path, nullptr);
    EXPECT_EQ(path, "gone.prf");
}

TEST_F(Lookup, IniValues) {
    struct Case {
        std::string text;
        int result;
        std::string defaultProfile, locFile, setFile, basePath;
    };
    // 45 letters plus ".prf" make 49 characters, which DefaultProfile takes. 46 plus ".prf" make
    // 50, which is refused and leaves the default.
    const std::string n49(45, 'p'), n50(46, 'q');
    // The rows show that section and key names ignore case and blanks around them, and that a
    // header with text after its ] (other than a NUL) is not the section. They also show that keys
    // outside their section are ignored, the last DefaultProfile line counts, and BasePath takes
    // at most 511 characters.
    const Case cases[] = {
        {"[RUX32]\r\nDefaultProfile=my.prf\r\nLocFile=loc\r\n[Configuration]\r\nSetFile=s.set\r\nBasePath=/b\r\n", 0,
         "my.prf", "loc", "s.set", "/b"},
        {"[rux32]\n  defaultprofile = low.prf\n[CONFIGURATION]\nbasepath=/c\n", 0, "low.prf", "rux_loc.dll", "rux.set",
         "/c"},
        {"[RUX32] \nDefaultProfile=x.prf\n[Configuration];c\nSetFile=y\n", 0, "defUnix.prf", "rux_loc.dll", "rux.set",
         "."},
        {"DefaultProfile=early.prf\n[Other]\nDefaultProfile=o.prf\n", 0, "defUnix.prf", "rux_loc.dll", "rux.set", "."},
        {"[RUX32]\nDefaultProfile=" + n49 + ".prf\n", 0, n49 + ".prf", "rux_loc.dll", "rux.set", "."},
        {"[RUX32]\nDefaultProfile=" + n50 + ".prf\n", 0, "defUnix.prf", "rux_loc.dll", "rux.set", "."},
        {"[RUX32]\nDefaultProfile=\nDefaultProfile=a.prf\nDefaultProfile=b.prf\n", 0, "b.prf", "rux_loc.dll",
         "rux.set", "."},
        {"[Configuration]\nBasePath=" + std::string(512, 'b') + "\n", 0, "defUnix.prf", "rux_loc.dll", "rux.set", "."},
        {"[Configuration]\nBasePath=" + std::string(511, 'b') + "\n", 0, "defUnix.prf", "rux_loc.dll", "rux.set",
         std::string(511, 'b')},
        // A NUL byte ends its line, not the file.
        {"[RUX32]\nLocFile=l" + std::string(1, '\0') + "junk\nDefaultProfile=n.prf\n[Configuration]" +
             std::string(1, '\0') + "x\nSetFile=s\n",
         0, "n.prf", "l", "s", "."},
    };
    for (const Case& c : cases) {
        put("home/.RUX/RuxUnix.ini", c.text);
        // Only DefaultProfile is cleared between rows, because loadIni fills it only when it is
        // empty. Row two expects the defaults for LocFile and SetFile after row one set them, so
        // loadIni resets those itself.
        DefaultProfile.clear();
        EXPECT_EQ(loadIni("RuxUnix.ini"), c.result) << c.text.substr(0, 50);
        EXPECT_EQ(DefaultProfile, c.defaultProfile) << c.text.substr(0, 50);
        EXPECT_EQ(LocFile, c.locFile);
        EXPECT_EQ(SetFile, c.setFile);
        EXPECT_EQ(BasePath, c.basePath);
    }
}

TEST_F(Lookup, IniKeepsADefaultProfileAlreadyGiven) {
    put("home/.RUX/RuxUnix.ini", "[RUX32]\nDefaultProfile=ini.prf\nLocFile=l\n");
    DefaultProfile = "given.prf";
    EXPECT_EQ(loadIni("RuxUnix.ini"), 0);
    EXPECT_EQ(DefaultProfile, "given.prf");
    EXPECT_EQ(LocFile, "l");
}

TEST_F(Lookup, IniFailures) {
    // With no file the result is 4, and the defaults are still set.
    EXPECT_EQ(loadIni("RuxUnix.ini"), 4);
    EXPECT_EQ(DefaultProfile, "defUnix.prf");
    EXPECT_EQ(BasePath, ".");

    put("home/.RUX/RuxUnix.ini", "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadIni("RuxUnix.ini"), 8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "I can't create memorymapped file 0\n");

    // A FIFO is not waited on.
    ::unlink((homeDir + "/.RUX/RuxUnix.ini").c_str());
    ASSERT_EQ(::mkfifo((homeDir + "/.RUX/RuxUnix.ini").c_str(), 0644), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadIni("RuxUnix.ini"), 8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "I can't create memorymapped file 0\n");
}

TEST_F(Lookup, IniOfExactlyOnePageIsReadToItsEnd) {
    // The file fills exactly one page and has no final line end, so BasePath's value runs up to
    // the file's last byte.
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::string tail = "\n[Configuration]\nBasePath=/end";
    put("home/.RUX/RuxUnix.ini", std::string(page - tail.size(), '#') + tail);
    EXPECT_EQ(loadIni("RuxUnix.ini"), 0);
    EXPECT_EQ(BasePath, "/end");
}

TEST_F(Lookup, ExampleIni) {
    std::string example = VOREL_SOURCE_DIR "/example/RuxUnix.ini";
    EXPECT_EQ(loadIni(example.c_str()), 0);
    EXPECT_EQ(DefaultProfile, "defUnix.prf");
    EXPECT_EQ(SetFile, "rux.set");
}

}  // namespace
