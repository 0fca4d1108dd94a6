/*
 * Tests for `loadProfile`, which reads a profile file into `ProfileSettings` and the object list.
 * It recognises an old dialect ([Location], [Actions], [Objects]) and a new one ([Object]
 * sections). The `Reader` fixture writes each text to "p.prf" under the store folder, loads it
 * with a 4096 buffer, and on teardown restores the user-id hook and the defaults. Helpers snapshot
 * every record's names and reach a record by its position, so a test can check the record order
 * that loading produces: a section's first name stays in its record, and each extra name gets a
 * copy of that record appended after the sections. Messages go to stdout or to `boxes`.
 */
#include "store/keys.h"
#include "store/parsers.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Pairs a name with its kind. The equality and stream operators let gtest compare and print whole
// snapshots.
struct Name {
    std::string name;
    int kind;
    bool operator==(const Name& o) const { return name == o.name && kind == o.kind; }
};
std::ostream& operator<<(std::ostream& os, const Name& n) { return os << n.name << "/" << n.kind; }

// One inner vector for each record, in list order, so a record with no names still shows up as an
// empty entry.
std::vector<std::vector<Name>> allNames() {
    std::vector<std::vector<Name>> out;
    for (ObjectRecord* r = objectList; r; r = r->next) {
        out.emplace_back();
        for (ObjectName* n = r->firstName; n; n = n->next) out.back().push_back({n->name, n->kind});
    }
    return out;
}

// Walks forward `index` steps and gives null once the list runs out. A negative index gives the
// head.
ObjectRecord* recordAt(int index) {
    ObjectRecord* r = objectList;
    while (r && index-- > 0) r = r->next;
    return r;
}

// Stands in for `userIdsDiffer` to act as a user who is not root.
bool alwaysDiffer() { return true; }

class Reader : public StoreFolder {
protected:
    void SetUp() override {
        StoreFolder::SetUp();
        ASSERT_EQ(setProfileDefaults(), 0);
    }
    // Restoring the hook first keeps a test that swapped it from affecting later tests, and
    // defaults clear whatever the load left in the global list.
    void TearDown() override {
        userIdsDiffer = savedUidCheck;
        setProfileDefaults();
        StoreFolder::TearDown();
    }
    int load(const std::string& bytes) {
        std::string name = put("p.prf", bytes);
        return loadProfile(name, 4096);
    }
    // Captured when the fixture is built, before any test replaces the hook.
    bool (*savedUidCheck)() = userIdsDiffer;
};

// One whole-profile or object value after loading a small file.
struct ValueCase {
    const char* text;
    int result;
    std::function<long()> value;
    long expected;
};

TEST_F(Reader, SingleValues) {
    auto head = [] { return objectList; };
    const ValueCase cases[] = {
        {"[Report]\nReport=Yes\n", 0, [] { return long(ProfileSettings.reportFlags); }, 1},
        {"[REPORT]\r\n   report = yes\r\n", 0, [] { return long(ProfileSettings.reportFlags); }, 1},
        {"[Object]\nMemory=Yes \n", 0, [=] { return long(head()->Memory); }, 1},
        {"[Object]\nMemory=Yes  \n", 16, [=] { return long(head()->Memory); }, 0},
        {"[Object]\nMemory=Yes\nMemory=None\n", 0, [=] { return long(head()->Memory); }, 0},
        {"[Object]\nCrossFs=None\n", 16, [=] { return long(head()->linkFlags); }, 4},
        {"[Options]\nSymlinks=2\n", 0, [=] { return long(head()->linkFlags); }, 6},
        {"[Object]\nCrossFs=1\n", 0, [=] { return long(head()->linkFlags); }, 1},
        {"[Object]\nFileMask=3\n", 0, [=] { return long(head()->FileMask); }, 3},
        {"[Object]\nFileMask=4\nFileMask=03\nFileMask= 3\n", 0, [=] { return long(head()->FileMask); }, 0},
        {"[Options]\nScanDelay=No\n", 0, [] { return long(ProfileSettings.ScanDelay); }, -1},
        {"[Options]\nScanDelay=5\nScanDelay=none\n", 0, [] { return long(ProfileSettings.ScanDelay); }, -1},
        {"[ActionWithInfected]\nChModTo=No\n", 0, [] { return long(ProfileSettings.infectedActions.ChModTo); }, -1},
        {"[ActionWithCorrupted]\nChModTo=750\n", 0, [] { return long(ProfileSettings.corruptedActions.ChModTo); }, 0750},
        {"[Options]\nScanDelay=12c\n", 0, [] { return long(ProfileSettings.ScanDelay); }, 12},
        {"[Options]\nScanDelay=12d\nScanDelay=\n", 0, [] { return long(ProfileSettings.ScanDelay); }, -1},
        {"[Report]\nRepCreateFlag=644\n", 0, [] { return long(ProfileSettings.RepCreateFlag); }, 420},
        {"[Options]\nLimitForProcess=99999999999999999999\n", 0, [] { return long(ProfileSettings.LimitForProcess); }, -1},
        {"[Report]\nShowOK=Yes\nShowPack=No\n", 0, [] { return long(ProfileSettings.showFlags); }, 0x7d},
        {"[Customize]\nVerbose=Yes\nOtherMessages=No\n", 0, [] { return long(ProfileSettings.messageFlags); }, 16},
        {"[Object]\nInfectedAction=2\nIfDisinfImpossible=3\n", 0, [=] { return long(head()->actionCode); }, 0x22},
        {"[Object]\nInfectedAction=2\n", 0, [=] { return long(head()->actionCode); }, 0x02},
        {"[Object] \nMemory=Yes\n", 0, [=] { return long(head()->Memory); }, 0},
        {"[Object]x\nMemory=Yes\n", 0, [=] { return long(head()->Memory); }, 0},
        {"Memory=Yes\n[Object]\n", 0, [=] { return long(head()->Memory); }, 0},
        {"[Socket]\nMemory=Yes\nReport=Yes\n", 0, [] { return long(ProfileSettings.reportFlags); }, 0},
        {"[Objects]\nMemory=Yes\n", 0, [=] { return long(head()->Memory); }, 0},  // old section in the new dialect
        {"[Object]\nMemory=Y\n[Report]\nReport=Yes\n", 16, [] { return long(ProfileSettings.reportFlags); }, 1},
        {"[Object]\rMemory=Yes\r\r\n\nFiles=No", 0, [=] { return long(head()->Memory + 2 * head()->Files); }, 1},
    };
    for (const ValueCase& c : cases) {
        // Each case reloads from defaults, so no value carries over from the case before.
        ASSERT_EQ(setProfileDefaults(), 0);
        EXPECT_EQ(load(c.text), c.result) << c.text;
        EXPECT_EQ(c.value(), c.expected) << c.text;
    }
}

TEST_F(Reader, TextValuesAndBounds) {
    struct Case {
        std::string text;
        std::function<std::string()> value;
        std::string expected;
    };
    const std::string n511(511, 'n'), n512(512, 'm');
    const Case cases[] = {
        {"[Report]\nUserReportName=" + n512 + "\n", [] { return ProfileSettings.UserReportName; }, "userreport.log"},
        {"[Report]\nUserReportName=" + n511 + "\n", [] { return ProfileSettings.UserReportName; }, n511},
        {"[ActionWithInfected]\nChownTo=" + std::string(40, 'c') + "\n",
         [] { return ProfileSettings.infectedActions.ChownTo; }, ""},
        {"[ActionWithInfected]\nChownTo=" + std::string(39, 'c') + "\n",
         [] { return ProfileSettings.infectedActions.ChownTo; }, std::string(39, 'c')},
        {"[Mail]\nSendTo=" + std::string(41, 's') + "\n", [] { return ProfileSettings.SendTo; }, "root"},
        {"[Mail]\nCC=" + std::string(40, 's') + "\n", [] { return ProfileSettings.CC; }, std::string(40, 's')},
        {"[Object]\nUserMask=*.exe\nUserMask=\n", [] { return objectList->UserMask; }, "*.exe"},
        {"[Object]\nUserMask=*.exe \n", [] { return objectList->UserMask; }, "*.exe "},
        {"[ActionWithSuspicion]\nNewExtension=vir\n",
         [] { return ProfileSettings.suspiciousActions.NewExtension.value_or("(none)"); }, "vir"},
        {"[TempFiles]\nTempPath=" + std::string("/"), [] { return ProfileSettings.TempPath; }, "/"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(setProfileDefaults(), 0);
        EXPECT_EQ(load(c.text), 0) << c.text.substr(0, 60);
        EXPECT_EQ(c.value(), c.expected) << c.text.substr(0, 60);
    }
}

TEST_F(Reader, MissingTempPathIsReplacedBySearch) {
    // A folder that does not exist is replaced, and here the result is "/tmp". A folder that
    // exists is kept as written.
    EXPECT_EQ(load("[TempFiles]\nTempPath=" + root + "/no-such-folder\n"), 0);
    EXPECT_EQ(ProfileSettings.TempPath, "/tmp");
    EXPECT_EQ(load("[TempFiles]\nTempPath=" + root + "/home\n"), 0);
    EXPECT_EQ(ProfileSettings.TempPath, root + "/home");
}

TEST_F(Reader, NamesGiveOneNamePerRecordInListOrder) {
    struct Case {
        std::string text;
        std::vector<std::vector<Name>> names;
    };
    const Case cases[] = {
        {"[Object]\nNames=*/usr/;./tmp/x/ /home\n", {{{"/usr", 1}}, {{"/tmp/x", 2}}, {{"/home", 0}}}},
        {"[Object]\nNames=*/home;*/usr\n[Object]\nNames=*/tmp\n", {{{"/home", 1}}, {{"/tmp", 1}}, {{"/usr", 1}}}},
        {"[Object]\nNames=*/data\n[Object]\nNames=./data\n", {{{"/data", 3}}, {}}},
        {"[Object]\nNames=*/data\n[Object]\nNames=./DATA\n", {{{"/data", 1}}, {{"/DATA", 2}}}},
        {"[Object]\nNames=*\n", {{{"", 1}}}},
        {"[Object]\nNames=\n", {{}}},
        {"[Object]\nNames=/a/;c:/;*/ab/\n", {{{"/a/", 0}}, {{"c:/", 0}}, {{"/ab", 1}}}},
        {"[Object]\nNames=*/x;;  *\\win\\;*/X;.\\win\n", {{{"/x", 1}}, {{"\\win\\", 3}}, {{"/X", 1}}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(setProfileDefaults(), 0);
        EXPECT_EQ(load(c.text), 0);
        EXPECT_EQ(allNames(), c.names) << c.text;
        // After loading, the raw `Names` text is gone from every record, and no record is left
        // current.
        for (ObjectRecord* r = objectList; r; r = r->next) EXPECT_FALSE(r->namesText.has_value());
        EXPECT_EQ(currentObject, nullptr);
    }
}

TEST_F(Reader, CopiesForExtraNamesShareTheSectionsSettings) {
    // The extra name "/usr" gets a copy of its section's record, which takes the settings that
    // follow `Names` in the same section.
    EXPECT_EQ(load("[Object]\nNames=*/home;*/usr\nMemory=Yes\nIfDisinfImpossible=2\n[Object]\nNames=*/tmp\n"
                   "[Options]\nSymlinks=2\n"),
              0);
    ASSERT_NE(recordAt(2), nullptr);
    EXPECT_EQ(recordAt(2)->Memory, 1);
    // `IfDisinfImpossible=2` with no infected action gives the high nibble 4 and a low nibble of
    // 0.
    EXPECT_EQ(recordAt(2)->actionCode, 0x40);
    // Position 1 holds the second section's "/tmp" record, which has its own settings.
    EXPECT_EQ(recordAt(1)->Memory, 0);
    // `Symlinks` under [Options] reaches every record, the copies included, even though it comes
    // after them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(recordAt(i)->linkFlags & 3, 2) << i;
}

TEST_F(Reader, SectorsNeedRootAndTheNoticeComesOncePerLoad) {
    userIdsDiffer = alwaysDiffer;
    const std::string text = "[Object]\nNames=/a\nSectors=Yes\n[Object]\nNames=/b\nSectors=Yes\n";
    for (int load_ = 0; load_ < 2; ++load_) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(load(text), 0);
        // The notice is printed only once per load even though two records ask for sectors, and
        // the second load repeats it.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Only root can scan sectors. I disabled sectors scan\n");
        EXPECT_EQ(recordAt(0)->Sectors, 0);
        EXPECT_EQ(recordAt(1)->Sectors, 0);
    }
    userIdsDiffer = savedUidCheck;
    // This runs only when the real process passes the id check, and then `Sectors` is kept with no
    // notice.
    if (!userIdsDiffer()) {
        testing::internal::CaptureStdout();
        load(text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(recordAt(1)->Sectors, 1);
    }
}

// Counts the calls to the hook, which always reports a non-root user.
int idChecks = 0;
bool countedDiffer() {
    ++idChecks;
    return true;
}

TEST_F(Reader, AsksForTheUserIdsOncePerLoad) {
    userIdsDiffer = countedDiffer;
    idChecks = 0;
    std::string text;
    // 50 sections with two names each make 100 records that all ask for sectors.
    for (int i = 0; i < 50; ++i) text += "[Object]\nNames=/p" + std::to_string(i) + ";/q" + std::to_string(i) + "\nSectors=Yes\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(text), 0);
    testing::internal::GetCapturedStdout();
    // A single check serves the whole load, and the copies at the end of the list are switched off
    // too.
    EXPECT_EQ(idChecks, 1);
    ASSERT_NE(recordAt(99), nullptr);
    EXPECT_EQ(recordAt(99)->Sectors, 0);
    idChecks = 0;
    EXPECT_EQ(load("[Object]\nNames=/a\n"), 0);
    EXPECT_EQ(idChecks, 0);  // no record scans sectors
}

TEST_F(Reader, DialectTest) {
    // Of neither dialect: a message, no line read.
    EXPECT_EQ(load("[Location]\nList=/x\n[Actions]\n[TempFiles]\n[Options]\nSound=No\n"), 0);
    // The message names the full path of the file and says defaults are kept. `Sound` stays 1 and
    // no names are read.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "I dont know type of this profile(" + root +
                            "/p.prf)! Program will be use with default parameters.\n");
    EXPECT_EQ(ProfileSettings.Sound, 1);
    EXPECT_EQ(allNames(), std::vector<std::vector<Name>>{{}});
    // Old markers and only "[ActionWithCorrupted]": the old dialect.
    EXPECT_EQ(load("[Location]\nList=*/x\n[Actions]\n[ActionWithCorrupted]\n[Options]\nSound=No\n"), 0);
    EXPECT_EQ(ProfileSettings.Sound, 0);
    EXPECT_EQ(allNames(), (std::vector<std::vector<Name>>{{{"/x", 1}}}));
    // Lower-case old headers: the new dialect, where they are unknown.
    ASSERT_EQ(setProfileDefaults(), 0);
    // No second message is added, so `boxes` stays at one.
    EXPECT_EQ(load("[location]\nList=*/x\n[actions]\n[Options]\nSound=No\n"), 0);
    EXPECT_EQ(ProfileSettings.Sound, 1);
    EXPECT_EQ(allNames(), std::vector<std::vector<Name>>{{}});
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Reader, OnlyBothOldMarkersMakeTheOldDialect) {
    // The old dialect reads List= of "[Location]", the new one Names= of
    // "[Object]"; a marker counts wherever it stands, in a value too.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"[Location]\nList=*/old\n[Object]\nNames=*/new\n", "/new"},
        {"[Actions]\nInfectedFolder=/q\n[Object]\nNames=*/new\n", "/new"},
        {"[Object]\nNames=*/new\nUserMask=[Location]\n", "/new"},
        {"[Location]\nList=*/old\n[Object]\nNames=*/new\nUserMask=[Actions]\n", "/old"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(setProfileDefaults(), 0);
        EXPECT_EQ(load(c.text), 0) << c.text;
        EXPECT_EQ(allNames(), (std::vector<std::vector<Name>>{{{c.name, 1}}})) << c.text;
        EXPECT_EQ(ProfileSettings.infectedActions.Folder, "Infected") << c.text;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Reader, OldDialect) {
    // Set before the load to show that `ChownTo` in [Actions] does not reach the suspicious
    // actions.
    ProfileSettings.suspiciousActions.ChownTo = "keep";
    EXPECT_EQ(load("[Location]\nList=*/home;./home/x\nSubDirectories=No\nScanSubDirAtEnd=Yes\n"
                   "[Objects]\nMemory=Yes\nFileMask=2\nExcludeDir=/proc\n"
                   "[Actions]\nInfectedFolder=/q/inf\nInfectedAction=1\nChownTo=nobody\nChModTo=600\n"
                   "CopyWithPath=Yes\nChangeExt=Yes\nNewExtension=bak\n"
                   "[Options]\nWarnings=No\nShowOK=Yes\nSymlinks=1\nCrossFs=No\nRepCreateFlag=600\n"
                   "[Customize]\nVerbose=Yes\n[Monitor]\nColor=Yes\n[Mail]\nSendTo=admin\n"),
              0);
    const ProfileSettingsBlock& p = ProfileSettings;
    // [Objects] and [Options] keys fill the head record, and the copy for "./home/x" shares them.
    EXPECT_EQ(allNames(), (std::vector<std::vector<Name>>{{{"/home", 1}}, {{"/home/x", 2}}}));
    EXPECT_EQ(objectList->SubDirectories, 0);
    EXPECT_EQ(objectList->Memory, 1);
    EXPECT_EQ(objectList->FileMask, 2);
    EXPECT_EQ(objectList->ExcludeDir, "/proc");
    EXPECT_EQ(objectList->actionCode, 0x01);
    EXPECT_EQ(objectList->Warnings, 0);
    // `Symlinks=1` with `CrossFs=No` gives `linkFlags` 1 on the head and on the copy.
    EXPECT_EQ(objectList->linkFlags, 1);
    EXPECT_EQ(recordAt(1)->linkFlags, 1);
    EXPECT_EQ(p.ScanSubDirAtEnd, 1);
    EXPECT_EQ(p.infectedActions.Folder, "/q/inf");
    EXPECT_EQ(p.infectedActions.ChownTo, "nobody");
    EXPECT_EQ(p.suspiciousActions.ChownTo, "keep");
    EXPECT_EQ(p.infectedActions.ChModTo, 0600);
    EXPECT_EQ(p.suspiciousActions.ChModTo, -1);
    // `CopyWithPath`, `ChangeExt` and `NewExtension` apply to all three action blocks, whereas
    // `InfectedFolder`, `ChownTo` and `ChModTo` apply only to the infected one.
    for (const ActionSettings* a : {&p.infectedActions, &p.suspiciousActions, &p.corruptedActions}) {
        EXPECT_EQ(a->CopyWithPath, 1);
        EXPECT_EQ(a->ChangeExt, 1);
        EXPECT_EQ(a->NewExtension.value_or(""), "bak");
    }
    ProfileSettings.infectedActions.NewExtension = "x";
    // Each block holds its own extension, so changing the infected one leaves the corrupted one as
    // it was.
    EXPECT_EQ(p.corruptedActions.NewExtension.value_or(""), "bak");
    EXPECT_EQ(p.showFlags, 0x7f);
    // In the old dialect "600" is read as octal 0600.
    EXPECT_EQ(p.RepCreateFlag, 0600);
    EXPECT_EQ(p.messageFlags, 0x11);
    EXPECT_EQ(p.Color, 1);
    EXPECT_EQ(p.SendTo, "admin");
}

TEST_F(Reader, LoadingOverSeveralRecordsKeepsTheirSettings) {
    ObjectRecord* second = newObjectRecord();
    second->Memory = 1;
    appendObjectRecord(second);
    addPath(second, "/two", 1);
    ObjectRecord* third = newObjectRecord();
    third->Packed = 0;
    appendObjectRecord(third);
    // One [Object] section fills the head and keeps the settings of the records already there,
    // though their names are cleared.
    EXPECT_EQ(load("[Object]\nFiles=No\n"), 0);
    EXPECT_EQ(objectList->Files, 0);
    EXPECT_EQ(recordAt(1)->Memory, 1);
    EXPECT_EQ(recordAt(2)->Packed, 0);
    EXPECT_EQ(allNames(), (std::vector<std::vector<Name>>{{}, {}, {}}));
    // A second "[Object]" section replaces the records after the head.
    EXPECT_EQ(load("[Object]\n[Object]\nNames=/n\n"), 0);
    EXPECT_EQ(recordAt(1)->Memory, 0);
    // The loaded section's "/n" goes into the new second record, which starts from its own default
    // settings.
    EXPECT_EQ(recordAt(2), nullptr);
}

TEST_F(Reader, EmptyAndUnreadableFiles) {
    addPath(objectList, "/gone", 1);
    ProfileSettings.Sound = 0;
    // An empty file clears the names but does not reset settings, so `Sound` stays 0.
    EXPECT_EQ(load(""), 0);
    EXPECT_EQ(objectList->firstName, nullptr);
    EXPECT_EQ(ProfileSettings.Sound, 0);

    // A folder and a FIFO: nothing read, no wait, result 8.
    ::mkdir((root + "/dir.prf").c_str(), 0755);
    ASSERT_EQ(::mkfifo((root + "/fifo.prf").c_str(), 0644), 0);
    // Each pass adds a name first, to show the failed load still clears the chain.
    for (const char* leaf : {"dir.prf", "fifo.prf"}) {
        addPath(objectList, "/again", 1);
        std::string name = root + "/" + leaf;
        EXPECT_EQ(loadProfile(name, 4096), 8) << leaf;
        EXPECT_EQ(objectList->firstName, nullptr);
    }
}

TEST_F(Reader, BadBytesAreHarmless) {
    // A 10 MB line, then a good key: both read without trouble.
    std::string big = "[Object]\nUserMask=" + std::string(10 * 1024 * 1024, 'x') + "\nMemory=Yes\n";
    EXPECT_EQ(load(big), 0);
    EXPECT_EQ(objectList->UserMask.size(), 10u * 1024 * 1024);
    EXPECT_EQ(objectList->Memory, 1);
    // A NUL byte ends its line, not the text.
    ASSERT_EQ(setProfileDefaults(), 0);
    // The length 41 keeps the embedded NUL. "Memo" is then no known key, and "Packed=No" on the
    // next line is still read.
    EXPECT_EQ(load(std::string("[Object]\nFiles=No\nMemo\0ry=Yes\nPacked=No\n", 41)), 0);
    EXPECT_EQ(objectList->Files, 0);
    EXPECT_EQ(objectList->Memory, 0);
    EXPECT_EQ(objectList->Packed, 0);
    // Binary noise.
    std::string noise;
    // A fixed linear congruential seed makes the same bytes on every run. The results are not
    // checked: the loads just must not crash or leave a record current.
    unsigned x = 12345;
    for (int i = 0; i < 100000; ++i) {
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 16);
    }
    load("[Object]\n" + noise);
    load("[Location]\n[Actions]\n" + noise);
    EXPECT_EQ(currentObject, nullptr);
}

TEST_F(Reader, NameBufferReceivesTheResolvedPathWhenItFits) {
    ::mkdir((homeDir + "/.RUX").c_str(), 0755);
    put("home/.RUX/work.prf", "[Customize]\nSound=No\n");
    std::string name = "work";
    EXPECT_EQ(loadProfile(name, 4096), 0);
    EXPECT_EQ(name, homeDir + "/.RUX/work.prf");
    EXPECT_EQ(ProfileSettings.Sound, 0);

    name = "absent";
    addPath(objectList, "/x", 1);
    // A name not found still gives 0, and the buffer gets only the ".prf" suffix. The names are
    // cleared all the same.
    EXPECT_EQ(loadProfile(name, 4096), 0);
    EXPECT_EQ(name, "absent.prf");
    EXPECT_EQ(objectList->firstName, nullptr);

    // A resolved path longer than the buffer: read all the same, the name stays.
    std::string folder = root + "/" + std::string(100 - root.size() - 10, 'd');
    ::mkdir(folder.c_str(), 0755);
    std::string path = folder + "/long.prf";
    ASSERT_GE(path.size(), 96u);
    std::ofstream(path) << "[Customize]\nSound=Yes\n";
    name = path.substr(0, path.size() - 4);
    // The file is still read, so `Sound` becomes 1, while `name` keeps the text it was given.
    EXPECT_EQ(loadProfile(name, path.size()), 0);
    EXPECT_EQ(name, path.substr(0, path.size() - 4));
    EXPECT_EQ(ProfileSettings.Sound, 1);
}

TEST_F(Reader, ExampleProfileLoads) {
    std::string name = VOREL_SOURCE_DIR "/example/defUnix.prf";
    EXPECT_EQ(loadProfile(name, 4096), 0);
    // The sample profile shipped with the sources must give these five records in this order.
    EXPECT_EQ(allNames(), (std::vector<std::vector<Name>>{{{"/home", 1}},
                                                            {{"/srv/mail", 1}},
                                                            {{"/usr/local", 1}},
                                                            {{"/home/shared/cache", 2}},
                                                            {{"/var/spool", 0}}}));
    EXPECT_EQ(recordAt(1)->actionCode, 0x12);
    // The head and the second record carry different `linkFlags`, so each section sets its own.
    EXPECT_EQ(objectList->linkFlags, 5);
    EXPECT_EQ(recordAt(1)->linkFlags, 1);
    EXPECT_EQ(ProfileSettings.reportFlags, 1);
}

}  // namespace

namespace {

TEST_F(Reader, ManyNamesLoadInOneRecordEach) {
    // 200,000 names on one line (with repeats, one with a trailing
    // backslash, and a name in other letter case, which is another place)
    // would take minutes if every name were looked up by walking the whole
    // list.
    std::string names = "Names=";
    const int count = 200000;
    for (int i = 0; i < count; ++i) names += "*/n" + std::to_string(i) + ";";
    names += "./n7\\;./n199999;./N7";
    // Records: 200,000 distinct names, plus "/N7" as another place, plus the second section,
    // 200,002 in all. "./n7\" and "./n199999" only add kind 2 to existing names.
    EXPECT_EQ(load("[Object]\n" + names + "\nMemory=Yes\n[Object]\nNames=/n5\n"), 0);
    int records = 0, named = 0;
    for (ObjectRecord* r = objectList; r; r = r->next, ++records)
        if (r->firstName) {
            ++named;
            // Each named record holds exactly one name.
            EXPECT_EQ(r->firstName, r->lastName);
        }
    EXPECT_EQ(records, count + 2);
    EXPECT_EQ(named, count + 1);
    ObjectName* entry = nullptr;
    EXPECT_NE(findObjectName("/n7", 0, &entry), nullptr);
    EXPECT_EQ(entry->kind, 3);
    EXPECT_NE(findObjectName("/n199999", 0, &entry), nullptr);
    EXPECT_EQ(entry->kind, 3);
    EXPECT_NE(findObjectName("/N7", 0, &entry), nullptr);
    EXPECT_EQ(entry->kind, 2);
    EXPECT_EQ(recordAt(1)->firstName, nullptr);  // the second section's only name was taken
    // The second section's record sits at position 1, so position `count` falls among the first
    // section's copies, which share its `Memory`.
    EXPECT_EQ(recordAt(count)->Memory, 1);
}

}  // namespace
