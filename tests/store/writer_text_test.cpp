// The writer's text: the one-pass edit, with records grouped by their
// settings, must give the very bytes that comparing every record with every
// other and applying the key edits one after the other give, for any old
// file and any profile.
#include "store/profile.h"
#include "store/save/save.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

template <typename T, size_t N>
const T& pick(std::mt19937& rng, const T (&items)[N]) {
    return items[rng() % N];
}

std::string randomOldFile(std::mt19937& rng) {
    static const char* newLines[] = {
        "[Options]",      "[options]",        "[Options] x",   "  [Options]",     "[Report]",
        "[Object]",       "[OBJECT]",         "[Objects]",     "[Location]",      "[Actions]",
        "[Socket]",       "[Customize]",      "[Mail]",        "[TempFiles]",     "[ActionWithInfected]",
        "[Priority]",     "ScanRemovable=No", "sound=yes",     "Verbose=Yes",     "Names=/a",
        "Names=",         "Memory=Yes",       "junk",          "  Sound=No",      "Report=No",
        "ReportFileName=r.txt", "UseExtendedExitCode=Yes", "CrossFs=No", "List=/x;/y", "Path=/var/run/RuxCtl",
        "Father=3",       "CC=",              "ChModTo=644",   "[Priority]",      "=",
        "[Foo]",          "bar=1",            "Names= ",       "Names=  /a",      "[Object]x",
        "Names=c:",       "x",                "ab",            "[",               "Names=*/home",
        "a[b",            "[[x",              "[Object][",     " [Object]",       "  [OBJECT]x",
        " [Report]",      " [Location]",      "   [Actions]",  " [Customize]",    " [",
        "  [Foo]",        "\t[Options]",      " ",             "  Names=/a",      "[Options] ",
        "[Customize] ;mine", "Sound =No",     "  sound = yes", "[Report]]",       "ScanRemovable=Yes",
        "[Object] ;mine", "[Object] ",        "[OBJECT]]",     "[Location] ;x",   "[location]x",
        "[Actions] ",     " [ACTIONS]x",      "Names=*/home",  "Names=/usr",      "Names=./tmp",
        // A Verbose digit read after a message key can undo it.
        "Verbose=1",      "verbose = 7",      "Verbose=2",     "Verbose=4",       "Verbose=0",
        "Verbose=9",      "Verbose=No",       "Verbose=x",     "OtherMessages=Yes", "RedundantMessage=No",
        "deleteallmessage = Yes", "[Customize]", "[customize]", "Verbose=3 x",
    };
    // Lines a NUL byte cuts short for a reader.
    using namespace std::string_view_literals;
    static const std::string_view nulLines[] = {"[Options]\0x"sv, "[Customize]\0 ;mine"sv, "Sou\0nd=No"sv,
                                                "\0[Report]"sv, "Sound=No\0x"sv};
    static const char* oldLines[] = {
        "[Location]",  "List=*/home;/tmp", "SubDirectories=Yes", "[Objects]", "Memory=No", "FileMask=2",
        "[Actions]",   "InfectedFolder=inf", "NewExtension=bak", "[Options]", "Sound=No", "Symlinks=1",
        "[Location] ;mine", "[Actions]x",
        "[Customize]", "OtherMessages=Yes", "[Monitor]", "Color=Yes", "[Mail]", "SendTo=me",
    };
    static const char* ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n", "\n\r", "\r\r\n", "\n\n\n"};
    bool oldDialect = rng() % 4 == 0;
    std::string text;
    int count = std::uniform_int_distribution<int>(0, 30)(rng);
    if (rng() % 5 == 0) text += pick(rng, ends);
    for (int i = 0; i < count; ++i) {
        if (rng() % 12 == 0)
            text += pick(rng, nulLines);
        else
            text += oldDialect && rng() % 4 ? pick(rng, oldLines) : pick(rng, newLines);
        if (i + 1 < count || rng() % 2) text += pick(rng, ends);
    }
    return text;
}

// Profiles whose records often share settings (also through lists that
// name the same tokens in another order, or one token twice) and whose
// names give empty, blank-led, equal and drive-only Names= texts.
void randomProfile(std::mt19937& rng) {
    setProfileDefaults();
    static const char* names[] = {"/home", "/usr", "/tmp", "c:", "D:\\", "/var/log", "/opt", "/srv",
                                  "/mnt",  " /usr", " ", "  ", "/x;", "/x", "e:", "/Home",
                                  "/a\nMemory=Yes", "/b\r\n", "/c\r\rx", "/d\nNames=/e"};
    static const char* masks[] = {"*.txt *.cmd", "*.cmd;*.txt", "*.txt *.txt", "*.txt *.exe", "", "*.cmd *.cmd",
                                  "*.a\nPacked=No", "*.b\n\n"};
    static const char* dirs[] = {"", "/a*/b", "/b /a", "/a /a", "/a"};
    int records = std::uniform_int_distribution<int>(1, 8)(rng);
    ObjectRecord* r = objectList;
    for (int i = 0; i < records; ++i) {
        if (i > 0) {
            r = newObjectRecord();
            appendObjectRecord(r);
        }
        r->Memory = rng() % 3 == 0;
        r->Sectors = rng() % 6 == 0;
        r->FileMask = static_cast<std::uint8_t>(rng() % 2);
        r->ExcludeMask = pick(rng, masks);
        if (rng() % 3 == 0) r->ExcludeDir = pick(rng, dirs);
        if (rng() % 4 == 0) r->UserMask = pick(rng, masks);
        r->actionCode = static_cast<std::uint8_t>(rng() % 2 | (rng() % 3 == 0 ? 0x20 : 0));
        if (rng() % 8 == 0) r->actionCode |= 0x30;  // no IfDisinfImpossible line
        int n = static_cast<int>(rng() % 4);
        for (int k = 0; k < n; ++k) addPath(r, pick(rng, names), static_cast<std::uint8_t>(rng() % 4));
    }
    ProfileSettings.ScanDelay = static_cast<std::int32_t>(rng() % 3) - 1;
    ProfileSettings.messageFlags = static_cast<std::int32_t>(rng() % 32);
    ProfileSettings.infectedActions.ChModTo = rng() % 2 ? -1 : 0644;
    if (rng() % 3 == 0) ProfileSettings.infectedActions.NewExtension = "bak";
    // Values with line ends, some followed by what looks like a section or a key.
    static const char* reportNames[] = {"a\r\n[Options]\nb", "r.txt\nAppend=Yes", "r.txt\n", "\r\nx\r\n\r\n",
                                        "report.txt"};
    if (rng() % 8 == 0) ProfileSettings.ReportFileName = pick(rng, reportNames);
    if (rng() % 16 == 0) ProfileSettings.SendTo = "me\nCC=you";
}

// Where two texts first differ, with some bytes around it.
std::string firstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    size_t from = i > 60 ? i - 60 : 0;
    return "at byte " + std::to_string(i) + ":\n" + a.substr(from, 120) + "\n---- against ----\n" + b.substr(from, 120);
}

TEST(WriterText, OnePassGivesTheBytesOfTheKeyByKeyEdits) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 4000; ++round) {
        randomProfile(rng);
        std::string old = randomOldFile(rng);
        std::string slow = profileFileTextKeyByKey(old);
        std::string fast = profileFileText(old);
        ASSERT_TRUE(fast == slow) << "round " << round << " old file:\n" << old << "\n" << firstDifference(fast, slow);
        ASSERT_EQ(profileFileText(fast), profileFileTextKeyByKey(fast)) << "round " << round;
    }
    setProfileDefaults();
}

TEST(WriterText, AValueEndsAtItsFirstLineEndAndAddsNoLines) {
    // A place named on the command line or a typed text may hold line-end
    // bytes; the file holds each value up to the first of them, as a reader
    // of the file reads it, and nothing after it can add a section or a key.
    setProfileDefaults();
    addPath(objectList, "/tmp/a\n[Evil]\nNames=/etc", 0);
    objectList->UserMask = "*.a\rBackupInfected=Yes";
    ProfileSettings.ReportFileName = "r.txt\r\n[Object]\r\nNames=/root";
    ProfileSettings.SendTo = "\nCC=you";
    for (const char* old : {"", "[Report]\r\nReportFileName=old.txt\r\n[Mail]\r\nSendTo=x\r\n"}) {
        std::string text = profileFileText(old);
        EXPECT_NE(text.find("\nNames=/tmp/a\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nUserMask=*.a\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nReportFileName=r.txt\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nSendTo=\r\n"), std::string::npos) << text;
        for (const char* injected : {"[Evil]", "Names=/etc", "Names=/root", "BackupInfected=Yes", "CC=you"})
            EXPECT_EQ(text.find(injected), std::string::npos) << injected << " in\n" << text;
        EXPECT_EQ(text.find("[Object]"), text.rfind("[Object]"));
        EXPECT_EQ(text, profileFileTextKeyByKey(old));
    }
    setProfileDefaults();
}

TEST(WriterText, RecordsOfEqualSettingsShareASectionWhateverTheirLists) {
    // The first, third and fourth records list the same masks, in another
    // order; the second names one mask twice: the first does not equal it
    // (its "*.cmd" is missing there), but it equals the later ones (as many
    // tokens, each of its own found there), so its section takes their
    // names too, as comparing every record with every later one does.
    setProfileDefaults();
    const char* masks[] = {"*.txt *.cmd", "*.txt *.txt", "*.cmd;*.txt", "*.txt *.cmd"};
    const char* paths[] = {"/a", "/b", "/c", "/d"};
    ObjectRecord* r = objectList;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            r = newObjectRecord();
            appendObjectRecord(r);
        }
        r->ExcludeMask = masks[i];
        addPath(r, paths[i], 1);
    }
    std::string text = profileFileText("");
    EXPECT_EQ(text.rfind("[Object]\r\nNames=*/a;*/c;*/d\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\n[Object]\r\nNames=*/b;*/c;*/d\r\n"), std::string::npos);
    EXPECT_EQ(text, profileFileTextKeyByKey(""));
    setProfileDefaults();
}

}  // namespace
