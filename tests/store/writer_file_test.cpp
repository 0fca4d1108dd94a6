// The profile writer on disk: byte-exact results of the test driver on the
// fixtures, the merge of equal records, and saves that fail or are cut off.
#include "base/hooks.h"
#include "base/startup.h"
#include "store/ini.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store/save/save.h"
#include "store/writer.h"

#include "tests/support/files.h"
#include "tests/support/fixtures.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using filetest::exists;
using filetest::listFolder;
using filetest::readFile;
using filetest::TempDir;
using filetest::writeFile;

namespace {

const std::string writerFixtures = "store/fixtures/writer/";
const std::string fixtures = fixturePath(writerFixtures);

int roundtrip(const std::string& args) {
    std::string command = filetest::builtProgram("prf-roundtrip") + " " + args + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrfRoundtrip, WritesTheDocumentedBytes) {
    // In order: a case reads the file an earlier case writes, so one run
    // with VOREL_WRITE_FIXTURES set rewrites the whole chain.
    struct {
        const char* what;
        const char* input;  // fixture copied into the work folder as "in.prf"
        bool inPlace;
        const char* expected;
    } cases[] = {
        {"an empty file", nullptr, true, "empty.expected"},
        {"a new file from a loaded profile", "profile.prf", false, "profile.new.expected"},
        {"a second save of the writer's own file", "profile.new.expected", true, "profile.second.expected"},
        {"a third save gives the same bytes", "profile.second.expected", true, "profile.second.expected"},
        {"in place: unknown lines and a [Socket] section stay", "profile.prf", true, "profile.inplace.expected"},
        {"an old-dialect profile saved in place", "old-dialect.prf", true, "old-dialect.inplace.expected"},
        {"equal records share one [Object] section", "merge.prf", false, "merge.new.expected"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string in = dir / "in.prf", out = dir / "out.prf";
        writeFile(in, c.input ? readFile(fixtures + c.input) : "");
        writeFile(out, "an older file that is replaced");
        ASSERT_EQ(roundtrip(c.inPlace ? "--in-place " + in : in + " " + out), 0) << c.what;
        std::string written = readFile(c.inPlace ? in : out);
        EXPECT_TRUE(matchesFixture(writerFixtures + c.expected, written)) << c.what;
        EXPECT_EQ(listFolder(dir.path).size(), c.inPlace ? 2u : 2u) << c.what << ": no stray file";
    }
}

TEST(PrfRoundtrip, ExpectedFilesHaveTheDocumentedShape) {
    // A new file: CR LF everywhere, the objects first, one empty line
    // between sections, CR LF at the end.
    std::string fresh = readFile(fixtures + "profile.new.expected");
    EXPECT_EQ(fresh.rfind("[Object]\r\nNames=*/home;/usr/local\r\n", 0), 0u);
    EXPECT_EQ(fresh.find("\n\n"), std::string::npos);
    EXPECT_NE(fresh.find("CrossFs=Yes\r\n\r\n[Options]\r\n"), std::string::npos);
    EXPECT_EQ(fresh.substr(fresh.size() - 24), "UseExtendedExitCode=No\r\n");
    // Saved again: whole-profile sections keep CR LF, the objects follow
    // with LF and the file ends with an empty line.
    std::string again = readFile(fixtures + "profile.second.expected");
    EXPECT_EQ(again.rfind("[Options]\r\n", 0), 0u);
    EXPECT_NE(again.find("UseExtendedExitCode=No\r\n\r\n[Object]\nNames=*/home;/usr/local\nMemory=Yes\n"),
              std::string::npos);
    EXPECT_EQ(again.substr(again.size() - 13), "CrossFs=Yes\n\n");
    // In place: the [Socket] section and the lines the writer does not own stay.
    std::string kept = readFile(fixtures + "profile.inplace.expected");
    EXPECT_NE(kept.find("[Socket]\r\nEnabled=Yes\r\nPath=/var/run/RuxCtl\r\n"), std::string::npos);
    EXPECT_NE(kept.find("Verbose=Yes\r\n"), std::string::npos);
    EXPECT_NE(kept.find("Local=kept\r\n"), std::string::npos);
    // The old dialect: its object sections go, [Objects] and [Monitor] stay.
    std::string old = readFile(fixtures + "old-dialect.inplace.expected");
    EXPECT_EQ(old.find("[Location]"), std::string::npos);
    EXPECT_EQ(old.find("[Actions]"), std::string::npos);
    EXPECT_NE(old.find("[Objects]"), std::string::npos);
    EXPECT_NE(old.find("[Monitor]"), std::string::npos);
    EXPECT_NE(old.find("Names=*/home;/tmp\r\n"), std::string::npos);
    // Merged: the first and third records in one section.
    std::string merged = readFile(fixtures + "merge.new.expected");
    EXPECT_EQ(merged.rfind("[Object]\r\nNames=*/a;*/c;/d\r\nMemory=Yes\r\n", 0), 0u);
    EXPECT_NE(merged.find("[Object]\r\nNames=*/b\r\nMemory=No\r\n"), std::string::npos);
}

TEST(PrfRoundtrip, ANewFileAndAnEmptyFileGetTheSameBytes) {
    TempDir dir;
    ASSERT_EQ(roundtrip(dir / "missing.prf " + dir / "out.prf"), 0);
    EXPECT_EQ(readFile(dir / "out.prf"), readFile(fixtures + "empty.expected"));
}

// The names each record holds, in order, with their kinds.
std::vector<std::vector<std::pair<std::string, int>>> namesInMemory() {
    std::vector<std::vector<std::pair<std::string, int>>> all;
    for (ObjectRecord* r = objectList; r; r = r->next) {
        all.emplace_back();
        for (ObjectName* n = r->firstName; n; n = n->next) all.back().push_back({n->name, n->kind});
    }
    return all;
}

TEST(SaveProfile, MergesEqualRecordsAndGivesTheirNamesBack) {
    setProfileDefaults();
    std::string name = fixtures + "merge.prf";
    loadProfile(name, 4096);
    addPath(objectList, "/e", 1);  // a record with two names of its own
    auto before = namesInMemory();
    ASSERT_EQ(before.size(), 4u);

    std::string first = profileFileText("");
    EXPECT_EQ(first.rfind("[Object]\r\nNames=*/a;*/e;*/c;/d\r\n", 0), 0u);
    EXPECT_EQ(first.find("[Object]", 1), first.find("[Object]\r\nNames=*/b\r\n"));
    EXPECT_EQ(namesInMemory(), before);
    EXPECT_EQ(profileFileText(""), first);  // so a second save writes them again
    setProfileDefaults();
}

TEST(SaveProfile, LeavesOutDriveNamesAndRecordsWithoutNames) {
    // Only a written name is followed by ";" (when any name follows it in
    // the chain): a left-out name adds nothing, so a left-out last name
    // leaves a ";" at the end and a chain of drive names only gives an empty
    // Names= value.
    struct {
        std::vector<std::pair<const char*, int>> chain;
        const char* names;
    } cases[] = {
        {{{"c:", 0}, {"/x", 2}, {"d:", 1}, {"E:\\", 0}}, "./x;*d:;"},
        {{{"c:", 0}, {"/x", 2}}, "./x"},
        {{{"/x", 2}, {"c:", 0}}, "./x;"},
        {{{"/a", 1}, {"C:\\", 0}, {"/b", 0}}, "*/a;/b"},
        {{{"c:", 0}, {"d:", 0}}, ""},
        {{{"z:", 1}, {"/a", 3}}, "*z:;/a"},
    };
    for (const auto& c : cases) {
        setProfileDefaults();
        for (const auto& [name, kind] : c.chain) addPath(objectList, name, static_cast<std::uint8_t>(kind));
        ObjectRecord* nameless = newObjectRecord();
        nameless->Memory = 1;
        appendObjectRecord(nameless);
        std::string text = profileFileText("");
        EXPECT_EQ(text.rfind("[Object]\r\nNames=" + std::string(c.names) + "\r\nMemory=No\r\n", 0), 0u) << c.names;
        EXPECT_EQ(text.find("[Object]", 1), std::string::npos) << c.names;
    }
    setProfileDefaults();
}

// A recording error box and a counting getSettingsData for one test.
struct Recorder {
    std::vector<std::string> shown;
    int collected = 0;
    Recorder() {
        setErrorBoxSink([this](const std::string& m) {
            shown.push_back(m);
            return 0;
        });
        setGetSettingsDataHook([this] { ++collected; });
    }
    ~Recorder() {
        setErrorBoxSink(nullptr);
        setGetSettingsDataHook(nullptr);
    }
};

std::string cwd() {
    char b[PATH_MAX];
    return ::getcwd(b, sizeof b) ? b : "";
}

TEST(SaveProfile, CompletesTheNameWithPrf) {
    TempDir dir;
    ::mkdir((dir / "dir.d").c_str(), 0755);
    setProfileDefaults();
    Recorder r;
    struct {
        const char* given;
        const char* written;
    } cases[] = {{"work", "work.prf"}, {"work.old", "work.old"}, {"dir.d/work", "dir.d/work.prf"}, {"a.b.", "a.b."}};
    for (const auto& c : cases) {
        EXPECT_EQ(saveProfile((dir / c.given).c_str()), 0) << c.given;
        EXPECT_TRUE(exists(dir / c.written)) << c.given;
    }
    EXPECT_EQ(r.collected, 4);
    EXPECT_TRUE(r.shown.empty());
}

TEST(SaveProfile, AMissingFolderIsReportedBeforeAnythingIsCollected) {
    TempDir dir;
    setProfileDefaults();
    Recorder r;
    std::string name = dir / "no/such/folder/x";
    EXPECT_EQ(saveProfile(name.c_str()), 4);
    ASSERT_EQ(r.shown.size(), 1u);
    EXPECT_EQ(r.shown[0], "Cannot open or create file " + name + ".prf in " + cwd());
    EXPECT_EQ(r.collected, 0);
    ::mkdir((dir / "folder.prf").c_str(), 0755);
    EXPECT_EQ(saveProfile((dir / "folder.prf").c_str()), 4);  // a folder is no profile
    EXPECT_EQ(saveProfile(std::string(600, 'x').c_str()), 4);
}

TEST(SaveProfile, ReplacesALinksTargetAndKeepsModeAndOwner) {
    TempDir dir;
    setProfileDefaults();
    Recorder r;
    writeFile(dir / "real.prf", "[Customize]\r\nLocal=kept\r\n");
    ::chmod((dir / "real.prf").c_str(), 0640);
    const passwd* nobody = ::getpwnam("nobody");
    bool root = ::geteuid() == 0 && nobody;
    if (root) {
        ASSERT_EQ(::chown((dir / "real.prf").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(::symlink("real.prf", (dir / "link.prf").c_str()), 0);

    EXPECT_EQ(saveProfile((dir / "link.prf").c_str()), 0);
    struct stat st;
    ASSERT_EQ(::lstat((dir / "link.prf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat((dir / "real.prf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, nobody->pw_uid);
    }
    std::string text = readFile(dir / "real.prf");
    EXPECT_EQ(text.rfind("[Customize]\r\nLocal=kept\r\nSound=Yes\r\n", 0), 0u);
    EXPECT_EQ(listFolder(dir.path).size(), 2u);
}

TEST(SaveProfile, ANulByteEndsItsLineAndNothingAfterItIsLost) {
    const std::string nul(1, '\0');
    struct {
        const char* where;
        std::string inObject, inOptions;  // what follows a line's text
    } cases[] = {
        {"in the first section", nul + " Packed=No", ""},
        {"in the middle", "", nul + "tail"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string path = dir / "p.prf";
        std::string local = "Local=kept" + c.inOptions + "\r\n";
        writeFile(path, "[Object]\r\nNames=*/home\r\nMemory=Yes" + c.inObject + "\r\n\r\n[Object]\r\nNames=/srv\r\n"
                        "Packed=No\r\n\r\n[Options]\r\nScanRemovable=No\r\n" + local +
                        "\r\n[Customize]\r\nSound=No\r\n");
        auto expectProfile = [&](const char* when) {
            ASSERT_NE(objectList->next, nullptr) << c.where << when;
            EXPECT_EQ(namesInMemory(), (std::vector<std::vector<std::pair<std::string, int>>>{{{"/home", 1}},
                                                                                                {{"/srv", 0}}}))
                << c.where << when;
            EXPECT_EQ(objectList->Memory, 1) << c.where << when;
            EXPECT_EQ(objectList->Packed, 1) << c.where << when;
            EXPECT_EQ(objectList->next->Packed, 0) << c.where << when;
            EXPECT_EQ(ProfileSettings.ScanRemovable, 0) << c.where << when;
            EXPECT_EQ(ProfileSettings.Sound, 0) << c.where << when;
        };
        setProfileDefaults();
        std::string name = path;
        loadProfile(name, 4096);
        expectProfile(": loaded");
        Recorder r;
        ASSERT_EQ(saveProfile(path.c_str()), 0) << c.where;
        std::string saved = readFile(path);
        EXPECT_NE(saved.find(local), std::string::npos) << c.where << ": a line the program does not own is kept";
        setProfileDefaults();
        loadProfile(name, 4096);
        expectProfile(": saved and loaded again");
    }
    setProfileDefaults();
}

// Loads file as a profile, makes change, saves over the file and loads the
// result again; gives the bytes saved (empty when the save failed).
std::string saveChangedAndReload(const std::string& file, const std::function<void()>& change) {
    TempDir dir;
    std::string path = dir / "p.prf", name = path;
    writeFile(path, file);
    setProfileDefaults();
    loadProfile(name, 4096);
    change();
    Recorder r;
    if (saveProfile(path.c_str()) != 0) return {};
    std::string saved = readFile(path);
    setProfileDefaults();
    loadProfile(name, 4096);
    return saved;
}

TEST(SaveProfile, AnIndentedHeaderOpensItsSectionForTheSaveAsForTheReader) {
    // The reader skips the blanks before a header; a save into the file
    // sees the very same sections, so every key lands where it is read.
    struct {
        const char* what;
        const char* file;
        std::function<void()> change;  // after the load
        std::function<int()> value;    // after the save and a new load
        int expected;
    } cases[] = {
        {"a key missing in its section goes there, not under the indented header after it",
         "[Options]\r\nScanRemovable=Yes\r\n [Report]\r\nReport=No\r\n", [] { ProfileSettings.ScanSubDirAtEnd = 1; },
         [] { return int{ProfileSettings.ScanSubDirAtEnd}; }, 1},
        {"an indented section after an object section is kept",
         "[Object]\r\nNames=*/srv\r\nMemory=No\r\n [Customize]\r\nVerbose=Yes\r\n", [] {},
         [] { return ProfileSettings.messageFlags & 16; }, 16},
        {"an indented object section is replaced by the one the save writes",
         " [Object]\r\nNames=*/srv\r\nMemory=No\r\n", [] { objectList->Memory = 1; },
         [] { return int{objectList->Memory}; }, 1},
    };
    for (const auto& c : cases) {
        const std::string saved = saveChangedAndReload(c.file, c.change);
        ASSERT_FALSE(saved.empty()) << c.what;
        EXPECT_EQ(c.value(), c.expected) << c.what << ", saved as:\n" << saved;
    }
    setProfileDefaults();
}

TEST(SaveProfile, PlacesThatDifferOnlyInLetterCaseComeBackAsThreePlaces) {
    // Three folders of the file system; each keeps its own mark.
    const std::string names = "Names=*/data/CaseDir;./data/casedir;/data/CASEDIR\r\n";
    const std::string saved = saveChangedAndReload("[Object]\r\n" + names + "Memory=Yes\r\n", [] {});
    EXPECT_NE(saved.find("[Object]\r\n" + names), std::string::npos) << saved;
    EXPECT_EQ(namesInMemory(), (std::vector<std::vector<std::pair<std::string, int>>>{
                                   {{"/data/CaseDir", 1}}, {{"/data/casedir", 2}}, {{"/data/CASEDIR", 0}}}));
    setProfileDefaults();
}

TEST(SaveProfile, AChangedSettingIsSavedWhereTheReaderTakesIt) {
    // Shapes of hand-edited files; the setting is turned over (a text
    // emptied) after the load and must read back so, and the lines the
    // reader skips stay.
    struct {
        const char* what;
        const char* file;
        std::uint8_t ProfileSettingsBlock::*field;
        const char* kept;  // a stretch of the file the save keeps
        std::string ProfileSettingsBlock::*text = nullptr;  // emptied instead of field
    } cases[] = {
        {"text after the header's ]", "[Customize] ;mine\r\nSound=Yes\r\nVendor=1\r\n", &ProfileSettingsBlock::Sound,
         "[Customize] ;mine\r\nSound=Yes\r\nVendor=1\r\n"},
        {"a blank after the header's ], a section the reader opens after it",
         "[Options] \nScanRemovable=Yes\n[Options]\nParallelScan=No\n", &ProfileSettingsBlock::ScanRemovable,
         "[Options] \r\nScanRemovable=Yes\r\n"},
        {"a key twice in its section", "[Customize]\r\nSound=Yes\r\nUpdateCheck=No\r\nSound=No\r\n",
         &ProfileSettingsBlock::Sound, "UpdateCheck=No"},
        {"a key twice, the later one with a blank before its =", "[Customize]\r\nSound=No\r\n  sound =Yes\r\n",
         &ProfileSettingsBlock::Sound, "[Customize]"},
        {"a section twice", "[Customize]\r\nSound=Yes\r\n\r\n[Mail]\r\nCC=x\r\n\r\n[Customize]\r\nSound=No\r\n",
         &ProfileSettingsBlock::Sound, "[Mail]\r\nCC=x\r\n"},
        {"an old-dialect file with [Location] and [Actions] headers the reader skips: the saved file is read again",
         "[Location] ;mine\r\nList=/x\r\n[Actions]x\r\nInfectedFolder=y\r\n[Options]\r\nSound=No\r\n"
         "[Vendor]\r\nLevel=1\r\n",
         &ProfileSettingsBlock::ScanRemovable, "[Vendor]\r\nLevel=1"},
        // An empty text does not override a value before it for a reader.
        {"a key twice, cleared", "[Mail]\r\nCC=first@x\r\nCC=second@x\r\nVendor=1\r\n", nullptr, "Vendor=1",
         &ProfileSettingsBlock::CC},
        {"a section twice, its key cleared", "[Mail]\r\nCC=first@x\r\n[Mail]\r\ncc = second@x\r\n", nullptr,
         "[Mail]", &ProfileSettingsBlock::CC},
    };
    for (const auto& c : cases) {
        std::uint8_t set = 0;
        const std::string saved = saveChangedAndReload(c.file, [&] {
            if (c.text) {
                (ProfileSettings.*c.text).clear();
                return;
            }
            set = ProfileSettings.*c.field ? 0 : 1;
            ProfileSettings.*c.field = set;
        });
        ASSERT_FALSE(saved.empty()) << c.what;
        if (c.text)
            EXPECT_EQ(ProfileSettings.*c.text, "") << c.what << ", saved as:\n" << saved;
        else
            EXPECT_EQ(ProfileSettings.*c.field, set) << c.what << ", saved as:\n" << saved;
        EXPECT_NE(saved.find(c.kept), std::string::npos) << c.what << ", saved as:\n" << saved;
    }
    setProfileDefaults();
}

TEST(SaveProfile, AVerboseLineNeverUndoesAMessageSetting) {
    // "Verbose" is read, never written, and a digit there ORs its number into
    // the byte of the three message keys: read after them, it could turn a
    // message the user turned off back on. Its lines stay; Verbose's own bit
    // reads as before.
    struct {
        const char* what;
        const char* file;
        int messages;              // the three message bits the user sets
        const char* saved = nullptr;  // a stretch of the saved file, when it matters
    } cases[] = {
        {"a digit after the key", "[Customize]\r\nOtherMessages=Yes\r\nVerbose=1\r\n", 0,
         "[Customize]\r\nVerbose=1\r\nOtherMessages=No\r\n"},
        {"a digit for every key, blanks around its =", "[Customize]\r\nOtherMessages=Yes\r\n  verbose = 7\r\n[Mail]\r\n",
         2},
        {"digits before the keys stay where they are",
         "[Customize]\r\nVerbose=6\r\nRedundantMessage=Yes\r\nDeleteAllMessage=Yes\r\n", 0,
         "[Customize]\r\nVerbose=6\r\nRedundantMessage=No\r\nDeleteAllMessage=No\r\n"},
        {"Yes and No touch only Verbose's own bit", "[Customize]\r\nOtherMessages=Yes\r\nVerbose=Yes\r\n", 0,
         "OtherMessages=No\r\nVerbose=Yes"},
        {"a digit that turns on what the user keeps on", "[Customize]\r\nOtherMessages=Yes\r\nVerbose=1\r\n", 1,
         "OtherMessages=Yes\r\nVerbose=1"},
        {"the key missing, a digit in a later section",
         "[Customize]\r\nSound=No\r\n\r\n[Mail]\r\nCC=x\r\n\r\n[Customize]\r\nVerbose=4\r\nVerbose=No\r\n", 1},
        {"the key missing, the digit in the first section", "[Customize]\r\nVerbose=5\r\n", 0},
        {"several digits after several copies", 
         "[Customize]\r\nDeleteAllMessage=Yes\r\nVerbose=4\r\nDeleteAllMessage=Yes\r\nVerbose=5\r\nVerbose=8\r\n", 2},
        {"a section the reader skips is left alone", "[Customize]\r\nOtherMessages=Yes\r\n[Customize] ;x\r\nVerbose=1\r\n",
         0, "\r\n[Customize] ;x\r\nVerbose=1\r\n"},
    };
    for (const auto& c : cases) {
        int verboseBit = -1;
        const std::string saved = saveChangedAndReload(c.file, [&] {
            verboseBit = ProfileSettings.messageFlags & 16;
            ProfileSettings.messageFlags = (ProfileSettings.messageFlags & ~7) | c.messages;
        });
        ASSERT_FALSE(saved.empty()) << c.what;
        EXPECT_EQ(ProfileSettings.messageFlags & 7, c.messages) << c.what << ", saved as:\n" << saved;
        EXPECT_EQ(ProfileSettings.messageFlags & 16, verboseBit) << c.what << ", saved as:\n" << saved;
        std::string_view file = c.file;
        for (size_t at = file.find("erbose"); at != std::string_view::npos; at = file.find("erbose", at + 1)) {
            std::string_view line = file.substr(file.rfind('\n', at) + 1);
            line = line.substr(0, line.find('\r'));
            EXPECT_NE(saved.find(line), std::string::npos) << c.what << ": " << line << " kept in\n" << saved;
        }
        if (c.saved) {
            EXPECT_NE(saved.find(c.saved), std::string::npos) << c.what << ", saved as:\n" << saved;
        }
        EXPECT_EQ(profileFileText(c.file), profileFileTextKeyByKey(c.file)) << c.what;
    }
    setProfileDefaults();
}

TEST(SaveProfile, ATextTheReaderWouldNotReadIsNotWritten) {
    // The reader takes a text holding both "[Location]" and "[Actions]"
    // (anywhere: in a value, in a comment) beside the new dialect's sections
    // for neither dialect and reads none of it. A save that would write such
    // a text writes nothing and says so; the old file stays.
    const std::string readable = "[Options]\r\nSound=Yes\r\n";
    struct {
        const char* what;
        std::string file;  // the file before the save, loaded first
        std::function<void()> change;
        int (*save)(const char*);
    } cases[] = {
        {"both texts typed as values", readable,
         [] {
             ProfileSettings.ReportFileName = "[Location]";
             ProfileSettings.UserReportName = "[Actions]";
         },
         saveProfile},
        {"both texts typed as values, the old lines not kept", readable,
         [] {
             ProfileSettings.ReportFileName = "/var/log/[Location]";
             ProfileSettings.UserReportName = "[Actions].log";
         },
         saveProfileFresh},
        {"an old-dialect file whose comment names both sections",
         "; made from [Location] and [Actions]\r\n[Location]\r\nList=*/home\r\n[Actions]\r\nCopy=No\r\n", [] {},
         saveProfile},
        {"one text in a value, the other in a kept line", "[Vendor]\r\nNote=[Actions]\r\n" + readable,
         [] { ProfileSettings.ReportFileName = "[Location]"; }, saveProfile},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string path = dir / "p.prf", name = path;
        writeFile(path, c.file);
        setProfileDefaults();
        loadProfile(name, 4096);
        c.change();
        Recorder r;
        EXPECT_EQ(c.save(path.c_str()), 16) << c.what;
        EXPECT_EQ(readFile(path), c.file) << c.what;
        EXPECT_EQ(listFolder(dir.path), std::vector<std::string>{"p.prf"}) << c.what;
        EXPECT_EQ(r.shown, std::vector<std::string>{boxText("The profile is not saved: a profile holding both "
                                                            "\"[Location]\" and \"[Actions]\" cannot be read.",
                                                            {"File: " + path, "Folder: " + cwd()})})
            << c.what;
    }
    // One of the two alone is read, and is saved.
    TempDir dir;
    std::string path = dir / "p.prf", name = path;
    setProfileDefaults();
    ProfileSettings.ReportFileName = "[Location]";
    ProfileSettings.Sound = 1;
    Recorder r;
    EXPECT_EQ(saveProfile(path.c_str()), 0);
    setProfileDefaults();
    EXPECT_EQ(loadProfile(name, 4096), 0);
    EXPECT_EQ(ProfileSettings.ReportFileName, "[Location]");
    EXPECT_EQ(ProfileSettings.Sound, 1);
    EXPECT_TRUE(r.shown.empty());
    setProfileDefaults();
}

// A profile of the head record "/a" (selected, FileMask 0) and one record
// per place, as a load leaves it, of FileMask group: records of one group
// share a section.
struct PlaceInRecord {
    const char* name;
    std::uint8_t kind;
    std::uint8_t group;
};
void makePlaces(const std::vector<PlaceInRecord>& places) {
    setProfileDefaults();
    addPath(objectList, "/a", 1);
    for (const PlaceInRecord& p : places) {
        ObjectRecord* r = newObjectRecord();
        appendObjectRecord(r);
        r->FileMask = p.group;
        addPath(r, p.name, p.kind);
    }
}

TEST(SaveProfile, APlaceTheReaderWouldTakeForAnotherIsNotWritten) {
    // Unmarked, a name beginning with "." or "*" is read back as a marked
    // place without that character ("./data" as the excluded "/data"). A
    // save that would write one so writes nothing and names it, wherever
    // the unmarked kind comes from; the profile in memory stays as it was.
    const std::string old = "[Options]\r\nSound=Yes\r\n";
    struct {
        const char* what;
        std::vector<PlaceInRecord> places;
        const char* refused;
    } cases[] = {
        {"plain", {{"./data", 0, 1}}, "./data"},
        {"both marks, which are written as none", {{"*.cache", 3, 1}}, "*.cache"},
        {"plain in a record merged into the head record's section (its name borrowed)", {{".cache", 0, 0}},
         ".cache"},
        {"the first of two in the file's order: a later record's, merged into an earlier section",
         {{"/b", 0, 1}, {"*b", 0, 2}, {".b", 0, 1}},
         ".b"},
    };
    setSaveNamedTempOnly(true);
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir / "p.prf";
        writeFile(path, old);
        makePlaces(c.places);
        const auto before = namesInMemory();
        Recorder r;
        EXPECT_EQ(saveProfile(path.c_str()), 16) << c.what;
        EXPECT_EQ(readFile(path), old) << c.what;
        EXPECT_EQ(listFolder(dir.path), std::vector<std::string>{"p.prf"}) << c.what;
        EXPECT_EQ(r.shown, std::vector<std::string>{boxText("The profile is not saved: a place that begins with "
                                                            "\".\" or \"*\" would be read back as another place "
                                                            "unless it is selected or excluded.",
                                                            {std::string("Place: ") + c.refused, "File: " + path,
                                                             "Folder: " + cwd()})})
            << c.what;
        EXPECT_EQ(namesInMemory(), before) << c.what;
    }
    setSaveNamedTempOnly(false);

    // Marked, each comes back as the same place, in a section of its own
    // or in the head record's.
    for (const char* name : {"./data", "*.cache", ".cache"})
        for (std::uint8_t kind : {1, 2}) {
            const std::string what = std::string(name) + " of kind " + std::to_string(kind);
            TempDir dir;
            std::string path = dir / "p.prf";
            makePlaces({{name, kind, std::uint8_t(kind - 1)}});
            Recorder r;
            ASSERT_EQ(saveProfile(path.c_str()), 0) << what;
            setProfileDefaults();
            ASSERT_EQ(loadProfile(path, 4096), 0) << what;
            std::vector<std::pair<std::string, int>> places;
            for (const auto& record : namesInMemory()) places.insert(places.end(), record.begin(), record.end());
            EXPECT_EQ(places, (std::vector<std::pair<std::string, int>>{{"/a", 1}, {name, kind}})) << what;
            EXPECT_TRUE(r.shown.empty()) << what;
        }
    setProfileDefaults();
}

TEST(SaveProfileFresh, WritesTheBytesOfASaveOntoAMissingFileAndKeepsTheMode) {
    TempDir dir;
    setProfileDefaults();
    addPath(objectList, "/home", 1);
    Recorder r;
    ASSERT_EQ(saveProfileFresh((dir / "new").c_str()), 0);
    std::string fresh = readFile(dir / "new.prf");
    EXPECT_EQ(fresh, profileFileText(""));
    writeFile(dir / "old.prf", "[Customize]\r\nLocal=dropped\r\n[Socket]\r\nPath=/x\r\n");
    ::chmod((dir / "old.prf").c_str(), 0640);
    ASSERT_EQ(saveProfileFresh((dir / "old").c_str()), 0);
    EXPECT_EQ(readFile(dir / "old.prf"), fresh);
    struct stat st;
    ASSERT_EQ(::stat((dir / "old.prf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(r.collected, 2);
    EXPECT_TRUE(r.shown.empty());
    EXPECT_EQ(listFolder(dir.path).size(), 2u);
    EXPECT_EQ(saveProfileFresh((dir / "no/such/x").c_str()), 4);
    ASSERT_EQ(r.shown.size(), 1u);
    EXPECT_EQ(r.shown[0], "Cannot open or create file " + (dir / "no/such/x") + ".prf in " + cwd());
    setProfileDefaults();
}

// Runs body in a child process, as the user nobody when asked and possible,
// with the file size limited when limit is not 0. The child's exit status.
// The file-size signal keeps its default action: the writer must not be
// killed by it. extraGroup: a further group of nobody's when not 0.
int inChild(const std::function<int()>& body, bool asNobody, rlim_t limit = 0, gid_t extraGroup = 0) {
    pid_t child = ::fork();
    if (child == 0) {
        if (asNobody && ::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            gid_t groups[1] = {extraGroup};
            if (!nobody || ::setgroups(extraGroup ? 1 : 0, groups) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                ::_exit(99);
        }
        if (limit) {
            struct rlimit l = {limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &l);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

struct SaveFaults : ::testing::Test {
    TempDir dir;
    std::string folder, file;
    std::string oldBytes;
    void SetUp() override {
        folder = dir / "place";
        file = folder + "/p.prf";
        ::mkdir(folder.c_str(), 0755);
        setProfileDefaults();
        addPath(objectList, "/home", 1);
        oldBytes = "[Options]\r\nSound=No\r\nLocal=" + std::string(3000, 'k') + "\r\n";
        writeFile(file, oldBytes);
        setErrorBoxSink([](const std::string&) { return 0; });
    }
    void TearDown() override { setErrorBoxSink(nullptr); }
    // Hands the place to nobody, with the given modes.
    void modes(mode_t folderMode, mode_t fileMode) {
        if (const passwd* nobody = ::getpwnam("nobody"); nobody && ::geteuid() == 0) {
            ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        ::chmod(file.c_str(), fileMode);
        ::chmod(folder.c_str(), folderMode);
    }
    int save() {
        return inChild([this] { return saveProfile(file.c_str()); }, true);
    }
};

TEST_F(SaveFaults, AFullPlaceLeavesTheOldFileAndNoTemporaryFile) {
    EXPECT_EQ(inChild([this] { return saveProfile(file.c_str()); }, false, 1024), 8);
    EXPECT_EQ(readFile(file), oldBytes.substr(0, oldBytes.size()));
    EXPECT_EQ(listFolder(folder), std::vector<std::string>{"p.prf"});
}

TEST_F(SaveFaults, AReadOnlyFileIsNotTouched) {
    modes(0555, 0444);
    EXPECT_EQ(save(), 4);
    EXPECT_EQ(readFile(file), oldBytes);
    modes(0755, 0444);
    EXPECT_EQ(save(), 4);
    EXPECT_EQ(readFile(file), oldBytes);
}

TEST_F(SaveFaults, AReadOnlyFolderTakesNoNewFile) {
    ::unlink(file.c_str());
    writeFile(file, "");
    modes(0555, 0644);
    // Removing the file needs a writable folder (for a test run without root).
    ::chmod(folder.c_str(), 0755);
    ::unlink(file.c_str());
    ::chmod(folder.c_str(), 0555);
    EXPECT_EQ(save(), 4);
    EXPECT_FALSE(exists(file));
}

TEST_F(SaveFaults, AWritableFileInAReadOnlyFolderIsOverwrittenInPlace) {
    modes(0555, 0644);
    struct stat before, after;
    ::stat(file.c_str(), &before);
    EXPECT_EQ(save(), 0);
    ::stat(file.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    std::string text = readFile(file);
    EXPECT_EQ(text.rfind("[Options]\r\nSound=No\r\nLocal=" + std::string(3000, 'k') + "\r\nScanRemovable=Yes\r\n", 0), 0u);
    EXPECT_NE(text.find("Names=*/home"), std::string::npos);
    EXPECT_EQ(text.size(), profileFileText(oldBytes).size());  // cut to the new length
}

TEST_F(SaveFaults, AnothersWritableFileInAStickyFolderIsOverwrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make the file another user's";
    ::chmod(folder.c_str(), 01777);
    ::chmod(file.c_str(), 0666);
    struct stat before, after;
    ::stat(file.c_str(), &before);
    EXPECT_EQ(save(), 0);
    ::stat(file.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    std::string text = readFile(file);
    EXPECT_NE(text.find("Names=*/home"), std::string::npos);
    EXPECT_EQ(listFolder(folder), std::vector<std::string>{"p.prf"});
}

TEST_F(SaveFaults, AFullPlaceLeavesAFileInAReadOnlyFolderWhole) {
    modes(0555, 0644);
    EXPECT_EQ(inChild([this] { return saveProfile(file.c_str()); }, true, 3100), 8);
    EXPECT_EQ(readFile(file), oldBytes);
}

TEST_F(SaveFaults, ASaveCutOffBeforeTheRenameLeavesTheOldFile) {
    std::string expected = profileFileText(oldBytes);
    int status = inChild(
        [this] {
            setSaveBeforeRenameHook([](const std::string&) { ::_exit(42); });  // the program dies here
            return saveProfile(file.c_str());
        },
        false);
    EXPECT_EQ(status, 42);
    EXPECT_EQ(readFile(file), oldBytes);
    for (const std::string& n : listFolder(folder))  // what is left beside it is whole
        if (n != "p.prf") {
            EXPECT_EQ(readFile(folder + "/" + n), expected) << n;
        }
    EXPECT_EQ(saveProfile(file.c_str()), 0);
    EXPECT_EQ(readFile(file), expected);
}

TEST_F(SaveFaults, AFreshSaveThatFailsLeavesTheOldFile) {
    EXPECT_EQ(inChild([this] { return saveProfileFresh(file.c_str()); }, false, 1024), 8);
    EXPECT_EQ(readFile(file), oldBytes);
    EXPECT_EQ(listFolder(folder), std::vector<std::string>{"p.prf"});
    modes(0555, 0644);  // written in place, and put back
    EXPECT_EQ(inChild([this] { return saveProfileFresh(file.c_str()); }, true, 1024), 8);
    EXPECT_EQ(readFile(file), oldBytes);
    EXPECT_EQ(inChild([this] { return saveProfileFresh(file.c_str()); }, true), 0);
    EXPECT_EQ(readFile(file), profileFileText(""));
}

TEST_F(SaveFaults, AFileSizeLimitIsReportedAndLeavesNoTemporaryFile) {
    for (bool named : {false, true}) {
        std::vector<std::string> shown;
        int status = inChild(
            [&] {
                setSaveNamedTempOnly(named);
                std::string box;
                setErrorBoxSink([&](const std::string& m) {
                    box = m;
                    return 0;
                });
                int result = saveProfile(file.c_str());
                struct sigaction now {};
                ::sigaction(SIGXFSZ, nullptr, &now);
                bool restored = now.sa_handler == SIG_DFL;
                return result == 8 && restored && box == boxText("The profile is not saved: the file could not be written.",
                                              {"File: " + file, "Folder: " + cwd()})
                           ? 0
                           : 1;
            },
            false, 1024);
        EXPECT_EQ(status, 0) << "named " << named;
        EXPECT_EQ(readFile(file), oldBytes);
        EXPECT_EQ(listFolder(folder), std::vector<std::string>{"p.prf"});
    }
}

TEST_F(SaveFaults, AFailingWriteInPlaceIsUndone) {
    modes(0555, 0644);
    // The text grows (the old file lacks most keys) and shrinks (the old
    // file holds object sections that go); each time the first write fails
    // half-way and the old bytes come back.
    std::string objects;
    for (int i = 0; i < 200; ++i) objects += "[Object]\nNames=/x" + std::to_string(i) + "\nMemory=Yes\nSectors=No\n\n";
    for (const std::string& before : {oldBytes, oldBytes + objects}) {
        writeFile(file, before);
        int status = inChild(
            [this] {
                setSaveWriteFaultHook([](int call) { return call == 0; });
                return saveProfile(file.c_str());
            },
            true);
        EXPECT_EQ(status, 8);
        EXPECT_EQ(readFile(file), before);
    }
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(readFile(file), profileFileText(oldBytes + objects));
}

TEST_F(SaveFaults, AKilledSaveLeavesNothingAndStaleLeftoversGo) {
    auto killedSave = [this](bool named) {
        return inChild(
            [this, named] {
                setSaveNamedTempOnly(named);
                setSaveBeforeRenameHook([](const std::string&) { ::_exit(42); });
                return saveProfile(file.c_str());
            },
            false);
    };
    EXPECT_EQ(killedSave(false), 42);
    EXPECT_EQ(listFolder(folder), std::vector<std::string>{"p.prf"});
    EXPECT_EQ(readFile(file), oldBytes);

    // Named temporary files: what a kill leaves is recognised, and removed
    // by a later save once it is over a minute old.
    EXPECT_EQ(killedSave(true), 42);
    auto left = listFolder(folder);
    ASSERT_EQ(left.size(), 2u);
    std::string leftover = left[0] == "p.prf" ? left[1] : left[0];
    EXPECT_EQ(leftover.rfind(".p.prf.", 0), 0u);
    EXPECT_EQ(leftover.substr(leftover.size() - 7), ".saving");
    writeFile(folder + "/.p.prf.abcdef.saving", "recent");
    writeFile(folder + "/.p.prf.abcdeg.saving", "not ours");
    writeFile(folder + "/.q.prf.abcdef.saving", "another file's");
    struct timespec old[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    for (const std::string& n : {leftover, std::string(".p.prf.abcdeg.saving"), std::string(".q.prf.abcdef.saving")})
        ::utimensat(AT_FDCWD, (folder + "/" + n).c_str(), old, 0);
    EXPECT_EQ(saveProfile(file.c_str()), 0);
    auto now = listFolder(folder);
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, (std::vector<std::string>{".p.prf.abcdef.saving", ".p.prf.abcdeg.saving", ".q.prf.abcdef.saving",
                                             "p.prf"}));
}

TEST_F(SaveFaults, HardLinksAllSeeTheNewProfile) {
    std::string other = dir / "other.prf";
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    struct stat before, after;
    ::stat(file.c_str(), &before);
    EXPECT_EQ(saveProfile(file.c_str()), 0);
    ::stat(file.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(readFile(other), profileFileText(oldBytes));
    EXPECT_EQ(readFile(file), readFile(other));
    EXPECT_EQ(listFolder(folder), std::vector<std::string>{"p.prf"});
}

TEST_F(SaveFaults, AUsersSaveKeepsTheFilesGroup) {
    const passwd* nobody = ::getpwnam("nobody");
    const group* users = ::getgrnam("users");
    if (::geteuid() != 0 || !nobody || !users || users->gr_gid == nobody->pw_gid)
        GTEST_SKIP() << "needs root, nobody and a group users";
    modes(0755, 0640);
    ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, users->gr_gid), 0);
    struct stat before, after;
    // A member of the group: the file is replaced and keeps its group and mode.
    ::stat(file.c_str(), &before);
    EXPECT_EQ(inChild([this] { return saveProfile(file.c_str()); }, true, 0, users->gr_gid), 0);
    ::stat(file.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_gid, users->gr_gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // Not a member: the file is written in place, so its group stays too.
    before = after;
    std::string previous = readFile(file);
    EXPECT_EQ(save(), 0);
    ::stat(file.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_gid, users->gr_gid);
    EXPECT_TRUE(readFile(file) == profileFileText(previous));
    EXPECT_EQ(listFolder(folder), std::vector<std::string>{"p.prf"});
}

TEST_F(SaveFaults, RootFollowsOnlyLinksOfRootOrOfTheTargetsOwner) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and the user nobody";
    std::string system = dir / "system.conf", link = folder + "/planted.prf";
    writeFile(system, "root's own\n");
    ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    struct {
        uid_t linkOwner;
        uid_t targetOwner;
        bool followed;
    } cases[] = {
        {nobody->pw_uid, 0, false},             // another user's link to root's file
        {0, 0, true},                           // root's own link
        {nobody->pw_uid, nobody->pw_uid, true}, // a user's link to the user's own file
    };
    for (const auto& c : cases) {
        writeFile(system, "root's own\n");
        ASSERT_EQ(::chown(system.c_str(), c.targetOwner, 0), 0);
        ::unlink(link.c_str());
        ASSERT_EQ(::symlink(system.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
        int result = saveProfile(link.c_str());
        if (c.followed) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(readFile(system), profileFileText("root's own\n"));
        } else {
            EXPECT_EQ(result, 4);
            EXPECT_EQ(readFile(system), "root's own\n");
        }
        struct stat st;
        ASSERT_EQ(::lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
}

// Links on the way to the file, in a folder's place. Run as root, a save
// follows one only when root or the owner of the folder it leads to owns
// it; a refused link gives the writer's error and leaves every file alone.
struct RootSaveThroughFolderLinks : ::testing::Test {
    TempDir dir;
    const passwd* nobody = ::getpwnam("nobody");
    std::string own = "root's own\n";
    void SetUp() override {
        if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and the user nobody to plant another user's links";
        setProfileDefaults();
    }
    void TearDown() override { homeDir.clear(); }
    // A folder of owner's holding victim.prf.
    std::string victimFolder(const std::string& name, uid_t owner) {
        std::string folder = dir / name;
        EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
        writeFile(folder + "/victim.prf", own);
        EXPECT_EQ(::chown((folder + "/victim.prf").c_str(), owner, 0), 0);
        EXPECT_EQ(::chown(folder.c_str(), owner, 0), 0);
        return folder;
    }
    void plant(const std::string& target, const std::string& link, uid_t owner) {
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), owner, 0), 0);
    }
};

TEST_F(RootSaveThroughFolderLinks, OnlyLinksOfRootOrOfTheFoldersOwnerAreFollowed) {
    uid_t user = nobody->pw_uid;
    // A sticky folder that everyone shares, the user's own.
    std::string shared = dir / "shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(::chown(shared.c_str(), user, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    struct {
        const char* what;
        uid_t linkOwner, folderOwner;
        bool chained;  // root's link leads to the planted one
        bool followed;
    } cases[] = {
        {"another user's link to root's folder", user, 0, false, false},
        {"root's own link", 0, 0, false, true},
        {"the user's link to the user's own folder", user, user, false, true},
        {"root's link through another user's link to root's folder", user, 0, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (auto save : {saveProfile, saveProfileFresh}) {
            std::string id = std::to_string(++n);
            std::string folder = victimFolder("folder" + id, c.folderOwner);
            std::string link = shared + "/d" + id;
            plant("../folder" + id, link, c.linkOwner);  // a relative link, as the system reads it
            if (c.chained) {
                plant("d" + id, shared + "/root" + id, 0);
                link = shared + "/root" + id;
            }
            std::string name = link + "/victim.prf";
            Recorder r;
            int result = save(name.c_str());
            if (c.followed) {
                EXPECT_EQ(result, 0) << c.what;
                EXPECT_NE(readFile(folder + "/victim.prf"), own) << c.what;
                EXPECT_TRUE(r.shown.empty()) << c.what;
            } else {
                EXPECT_EQ(result, 4) << c.what;
                EXPECT_EQ(readFile(folder + "/victim.prf"), own) << c.what;
                EXPECT_EQ(r.shown, std::vector<std::string>{"Cannot open or create file " + name + " in " + cwd()})
                    << c.what;
                EXPECT_EQ(r.collected, 0) << c.what;
            }
            EXPECT_EQ(listFolder(folder), std::vector<std::string>{"victim.prf"}) << c.what;
        }
    }
}

TEST_F(RootSaveThroughFolderLinks, TheUsersRuxLinkToRootsFolderIsRefusedForTheDefaultProfile) {
    // root works with the user's home (HOME= or -u=), where the user has
    // made .RUX a link to a folder of root's.
    std::string home = dir / "home";
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chown(home.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    std::string rootRux = victimFolder("rootrux", 0);
    ASSERT_EQ(::rename((rootRux + "/victim.prf").c_str(), (rootRux + "/defUnix.prf").c_str()), 0);
    plant(rootRux, home + "/.RUX", nobody->pw_uid);
    homeDir = home;
    std::string name = "defUnix.prf";
    loadProfile(name, defaultProfileSize);
    ASSERT_EQ(name, home + "/.RUX/defUnix.prf");  // where Save profile as default writes

    Recorder r;
    EXPECT_EQ(saveProfile(name.c_str()), 4);
    EXPECT_EQ(readFile(rootRux + "/defUnix.prf"), own);
    EXPECT_EQ(listFolder(rootRux), std::vector<std::string>{"defUnix.prf"});
    EXPECT_EQ(r.shown.size(), 1u);
}

}  // namespace
