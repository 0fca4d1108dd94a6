/*
 * Unit tests for the in-memory profile model: the linked list of object records headed by
 * `objectList`, each record's chain of names, and the `ProfileSettings` block. They check what
 * `setProfileDefaults` leaves behind, how settings are copied and compared, how the list helpers
 * split text into tokens, and how names are added, found, re-kinded and cut off. Every fixture
 * test starts from freshly set defaults. The later tests build the list only through `addPath`,
 * `newObjectRecord` and `appendObjectRecord`, so they depend on those calls keeping one list that
 * all records share.
 */
#include "store/profile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class ProfileModel : public ::testing::Test {
protected:
    // A failure here stops the test before its body runs, so no test ever works on a list left
    // over from an earlier test.
    void SetUp() override { ASSERT_EQ(setProfileDefaults(), 0); }
};

// Gives a record's names in chain order, from `firstName` along `next`, so tests can compare the
// whole chain with one vector.
std::vector<std::string> namesOf(const ObjectRecord* r) {
    std::vector<std::string> out;
    for (const ObjectName* n = r->firstName; n; n = n->next) out.push_back(n->name);
    return out;
}

// Counts the records from the global head through `next`, one step per record.
int recordCount() {
    int n = 0;
    for (ObjectRecord* r = objectList; r; r = r->next) ++n;
    return n;
}

TEST_F(ProfileModel, DefaultsOfTheWholeProfile) {
    const ProfileSettingsBlock& p = ProfileSettings;
    // After defaults the list holds exactly one record, and that record has no names.
    ASSERT_NE(objectList, nullptr);
    EXPECT_EQ(objectList->next, nullptr);
    EXPECT_EQ(objectList->firstName, nullptr);
    EXPECT_EQ(objectList->linkFlags, 4);
    EXPECT_EQ(objectList->actionCode, 0);
    EXPECT_EQ(objectList->IfDisinfImpossible, 1);
    EXPECT_EQ(objectList->ExcludeMask, "*.txt *.cmd");
    // `namesText` is an optional that defaults leave empty, not set to an empty string.
    EXPECT_FALSE(objectList->namesText.has_value());
    EXPECT_EQ(p.showFlags, 0x7e);
    EXPECT_EQ(p.messageFlags, 1);
    EXPECT_EQ(p.RepCreateFlag, 420);
    EXPECT_EQ(p.UpdateInterval, 90);
    EXPECT_EQ(p.LimitForProcess, 16);
    for (int v : {p.ScanDelay, p.LimitForMemFiles, p.MemFilesMaxSize, p.infectedActions.ChModTo,
                  p.suspiciousActions.ChModTo, p.corruptedActions.ChModTo})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(p.SendTo, "root");
    EXPECT_EQ(p.CC, "");
    EXPECT_EQ(p.ReportFileName, "report.txt");
    EXPECT_EQ(p.UserReportName, "userreport.log");
    EXPECT_EQ(p.socketPath, "/var/run/RuxCtl");
    EXPECT_EQ(p.infectedActions.Folder, "Infected");
    EXPECT_EQ(p.suspiciousActions.Folder, "Suspicious");
    EXPECT_EQ(p.corruptedActions.Folder, "Corrupted");
    EXPECT_FALSE(p.infectedActions.NewExtension.has_value());
    EXPECT_EQ(p.TempPath, "/tmp");
}

// A second `setProfileDefaults` must undo everything done since the first: the extra record goes,
// the head's names go, a changed string goes back to "root", and an optional extension becomes
// empty again.
TEST_F(ProfileModel, DefaultsTwiceLeaveOneRecord) {
    addPath(objectList, "/home", 1);
    ObjectRecord* extra = newObjectRecord();
    appendObjectRecord(extra);
    ProfileSettings.SendTo = "someone";
    ProfileSettings.infectedActions.NewExtension = "bak";
    ASSERT_EQ(setProfileDefaults(), 0);
    EXPECT_EQ(recordCount(), 1);
    EXPECT_EQ(objectList->firstName, nullptr);
    EXPECT_EQ(ProfileSettings.SendTo, "root");
    EXPECT_FALSE(ProfileSettings.infectedActions.NewExtension.has_value());
}

TEST_F(ProfileModel, CopyRebuildsTheHighNibbleFromIfDisinfImpossible) {
    // The copy keeps the low nibble of `actionCode` and rebuilds the high nibble from
    // `IfDisinfImpossible`, per these cases: 3 gives 2, 1 gives 0, 0 gives 1, 2 gives 4, 7 gives
    // 0. Trace for the first case: 0x12 keeps 2 and takes 2 above it, giving 0x22.
    struct Case { std::uint8_t ifDisinf, actionCode, expected; };
    for (Case c : {Case{3, 0x12, 0x22}, Case{1, 0x42, 0x02}, Case{0, 0x03, 0x13}, Case{2, 0x01, 0x41},
                   Case{7, 0x31, 0x01}}) {
        ObjectRecord source;
        source.IfDisinfImpossible = c.ifDisinf;
        source.actionCode = c.actionCode;
        source.UserMask = "*.exe";
        ObjectRecord dest;
        EXPECT_EQ(copyObjectSettings(&dest, &source), 0);
        EXPECT_EQ(dest.actionCode, c.expected) << int(c.ifDisinf);
        EXPECT_EQ(dest.UserMask, "*.exe");
        // Names are not copied, so a fresh destination still has no chain.
        EXPECT_EQ(dest.firstName, nullptr);
    }
    // A null destination is refused with result 1.
    EXPECT_EQ(copyObjectSettings(nullptr, objectList), 1);
}

TEST_F(ProfileModel, SameSettingsComparesListsAsTokenSets) {
    struct Case {
        const char* what;
        void (*change)(ObjectRecord&);
        int expected;
    };
    const Case cases[] = {
        {"names only", [](ObjectRecord& r) { addPath(&r, "/elsewhere", 1); }, 1},
        {"masks reordered", [](ObjectRecord& r) { r.ExcludeMask = "*.cmd;*.txt"; }, 1},
        {"user mask case", [](ObjectRecord& r) { r.UserMask = "*.EXE"; }, 0},
        {"folders joined by asterisk", [](ObjectRecord& r) { r.ExcludeDir = "/b /a"; }, 1},
        {"memory", [](ObjectRecord& r) { r.Memory = 1; }, 0},
        {"self-extracting", [](ObjectRecord& r) { r.SelfExtArchives = 0; }, 0},
        {"action byte", [](ObjectRecord& r) { r.actionCode = 0x10; }, 0},
        {"link flags", [](ObjectRecord& r) { r.linkFlags = 5; }, 0},
    };
    for (const Case& c : cases) {
        ObjectRecord a, b;
        a.UserMask = b.UserMask = "*.exe";
        a.ExcludeDir = "/a*/b";
        b.ExcludeDir = "/a*/b";
        c.change(b);
        EXPECT_EQ(sameObjectSettings(&a, &b), c.expected) << c.what;
    }
    // A null record never compares as equal.
    EXPECT_EQ(sameObjectSettings(objectList, nullptr), 0);
}

TEST(ListsDiffer, TokenSets) {
    struct Case { const char* a; const char* b; int expected; };
    // With separators ";: ," the result is 1 when the lists differ. Empty tokens from leading
    // separators are dropped, order is ignored, and letter case counts. An empty string and a null
    // pointer differ, but two nulls do not.
    const Case cases[] = {
        {"", "", 0},          {"", nullptr, 1},         {nullptr, nullptr, 0},   {";a;b", "a;b", 0},
        {"a a", "a b", 0},    {"a b", "a", 1},          {"A", "a", 1},           {"x,y:z", "z y x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listsDiffer(c.a, c.b, ";: ,"), c.expected) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST(SplitList, TokensInTextOrder) {
    std::vector<std::string_view> t;
    // Leading, repeated and trailing separators produce no empty tokens. The count of tokens found
    // is returned, here 3.
    EXPECT_EQ(splitList(";;a; b;;c ", "; ", t), 3);
    EXPECT_EQ(t, (std::vector<std::string_view>{"a", "b", "c"}));
    EXPECT_EQ(splitList(";;", "; ", t), 0);
}

TEST(Tokenize, BehavesLikeStrtokR) {
    // Consecutive delimiters at the start and between tokens are skipped. The first call passes
    // the buffer, and later calls pass null so they go on from `cursor`.
    char text[] = "\r\nab\r\n\ncd";
    char* cursor = nullptr;
    EXPECT_STREQ(tokenize(text, "\r\n", &cursor), "ab");
    EXPECT_STREQ(tokenize(nullptr, "\r\n", &cursor), "cd");
    // Once the text is used up the result is null.
    EXPECT_EQ(tokenize(nullptr, "\r\n", &cursor), nullptr);
}

TEST_F(ProfileModel, FindComparesLetterCaseAndIgnoresOneTrailingBackslashOnly) {
    addPath(objectList, "C:\\Data\\", 1);
    addPath(objectList, "/usr/", 1);
    ObjectName* entry = nullptr;
    // One trailing backslash on the stored name is ignored, so "C:\Data" finds "C:\Data\". The
    // entry found is handed back through the third argument.
    EXPECT_EQ(findObjectName("C:\\Data", 0, &entry), objectList);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "C:\\Data\\");
    EXPECT_EQ(findObjectName("c:\\data", 0), nullptr);
    // A trailing slash gets no such treatment, so "/usr" does not find "/usr/".
    EXPECT_EQ(findObjectName("/usr", 0), nullptr);
    EXPECT_EQ(findObjectName("/usr/", 0), objectList);
    EXPECT_EQ(findObjectName("/USR/", 0), nullptr);
    // With 5 as the second argument the same stored name is not found.
    EXPECT_EQ(findObjectName("/usr/", 5), nullptr);
}

TEST_F(ProfileModel, LongNamesCompareByTheirFirst512Characters) {
    // Both names share their first 512 characters and differ only after them, so a lookup of `b`
    // finds the record holding `a`.
    std::string a(512, 'a'), b = a;
    a += "first";
    b += "second";
    addPath(objectList, a, 1);
    EXPECT_EQ(findObjectName(b, 0), objectList);
}

// A name is kept once in the whole list, not once per record. Adding it again ORs the new kind
// into the entry that already holds it, whichever record that is. Trace: 1, then 2 gives 3, then 4
// through `other` gives 7.
TEST_F(ProfileModel, AddingNamesOrsKinds) {
    ObjectRecord* other = newObjectRecord();
    appendObjectRecord(other);
    EXPECT_EQ(addPath(objectList, "/home", 1), 1);
    // The result is 0 only when neither the name nor any kind bit is new.
    EXPECT_EQ(addPath(objectList, "/home", 1), 0);
    EXPECT_EQ(addPath(objectList, "/home", 2), 1);
    EXPECT_EQ(objectList->firstName->kind, 3);
    EXPECT_EQ(addPath(other, "/home", 4), 1);
    EXPECT_EQ(objectList->firstName->kind, 7);
    // `other` gains no name of its own, because "/home" already lives in the head record.
    EXPECT_EQ(other->firstName, nullptr);
    EXPECT_EQ(addPath(objectList, "/home", 0), 1);  // a plain name that exists: nothing changes
    EXPECT_EQ(namesOf(objectList), std::vector<std::string>{"/home"});
    EXPECT_EQ(addPath(other, "/tmp", 0), 1);
    EXPECT_EQ(addPath(other, "/HOME", 1), 1);  // another folder: letter case counts
    EXPECT_EQ(objectList->firstName->kind, 7);
    EXPECT_EQ(namesOf(other), (std::vector<std::string>{"/tmp", "/HOME"}));
}

// A lookup walks each chain only up to a name marked `nameKindBorrowed`, so "/b", which carries
// the mark, is not found even though it is in the chain.
TEST_F(ProfileModel, SearchStopsAtTheBorrowedMark) {
    addPath(objectList, "/a", 1);
    addPath(objectList, "/b", 1);
    objectList->firstName->next->kind |= nameKindBorrowed;
    EXPECT_EQ(findObjectName("/a", 0), objectList);
    EXPECT_EQ(findObjectName("/b", 0), nullptr);
}

TEST_F(ProfileModel, SelectionAndClassOperations) {
    addPath(objectList, "/a", 1);
    addPath(objectList, "/b", 3);
    addPath(objectList, "/c", 2);
    addObjectName(objectList, "net", 0x50, 0);
    objectList->firstName->next->kind |= nameKindBorrowed;  // does not stop these walks
    setSelectedKind(0);
    std::vector<int> kinds;
    for (ObjectName* n = objectList->firstName; n; n = n->next) kinds.push_back(n->kind);
    // Starting from kinds 1, 3 with the borrowed mark, 2 and 0x50, `setSelectedKind(0)` leaves 0,
    // 0, 2, 0. The walk passes the borrowed mark and reaches the last name.
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, 2, 0}));
    setKindByClass(2, 9);
    setKindByClass(4, 7);
    // After both class calls only the last name, the one added through `addObjectName` with 0x50,
    // ends with kind 9, and the first name stays 0.
    EXPECT_EQ(objectList->lastName->kind, 9);
    EXPECT_EQ(objectList->firstName->kind, 0);
}

TEST_F(ProfileModel, TruncateGivesBackTheNamesHeldBefore) {
    addPath(objectList, "/a", 1);
    ObjectName* keep = objectList->lastName;
    addPath(objectList, "/b", 1);
    addPath(objectList, "/c", 1);
    // Names up to and including `keep` stay, and `lastName` becomes `keep`, so the next add
    // appends right after it.
    truncateNameChain(objectList, keep);
    EXPECT_EQ(namesOf(objectList), std::vector<std::string>{"/a"});
    EXPECT_EQ(objectList->lastName, keep);
    addPath(objectList, "/d", 1);
    EXPECT_EQ(namesOf(objectList), (std::vector<std::string>{"/a", "/d"}));
    // `releaseNameChain` empties the chain and clears both ends.
    releaseNameChain(objectList);
    EXPECT_EQ(objectList->firstName, nullptr);
    EXPECT_EQ(objectList->lastName, nullptr);
}

// What adds, releases, links, unlinks or re-kinds a record or a name gives
// the list a new version; a lookup and an add that changes nothing do not.
TEST_F(ProfileModel, ChangesOfTheListGiveItANewVersion) {
    addPath(objectList, "/a", 1);
    addPath(objectList, "/b", 2);
    ObjectRecord* loose = newObjectRecord();
    addPath(loose, "/loose", 0);
    // The cases run in order and build on one another. "held already" is unchanged only because
    // the case before it added "/c" with kind 2, and "remove" and "truncate" act on the chain as
    // the earlier cases left it.
    const struct {
        const char* what;
        std::function<void()> act;
        bool changes;
    } cases[] = {
        {"find", [] { findObjectName("/a", 0); }, false},
        {"add a name", [] { addPath(objectList, "/c", 0); }, true},
        {"add a kind to a name", [] { addPath(objectList, "/c", 2); }, true},
        {"add a name and kind held already", [] { addPath(objectList, "/c", 2); }, false},
        {"append a record", [] { appendObjectRecord(newObjectRecord()); }, true},
        {"select", [] { setSelectedKind(0); }, true},
        {"kinds by class", [] { setKindByClass(2, 9); }, true},
        {"remove a name", [] { removeObjectName(objectList, objectList->lastName); }, true},
        {"truncate", [] { truncateNameChain(objectList, objectList->firstName); }, true},
        {"free a record", [&] { freeObjectRecord(loose); }, true},
        {"defaults", [] { setProfileDefaults(); }, true},
    };
    for (const auto& c : cases) {
        const std::uint64_t before = objectListVersion();
        c.act();
        EXPECT_EQ(objectListVersion() != before, c.changes) << c.what;
    }
}

}  // namespace
