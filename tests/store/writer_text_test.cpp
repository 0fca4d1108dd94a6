// The writer's text: the one-pass edit must give the very bytes that the
// key-by-key edits give, for any old file and any profile.
#include "store/editing.h"
#include "store/profile.h"
#include "store/writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string randomOldFile(std::mt19937& rng) {
    static const char* lines[] = {
        "[Options]",      "[options]",        "[Options] x",   "  [Options]",     "[Report]",
        "[Object]",       "[OBJECT]",         "[Objects]",     "[Location]",      "[Actions]",
        "[Socket]",       "[Customize]",      "[Mail]",        "[TempFiles]",     "[ActionWithInfected]",
        "[Priority]",     "ScanRemovable=No", "sound=yes",     "Verbose=Yes",     "Names=/a",
        "Names=",         "Memory=Yes",       "junk",          "  Sound=No",      "Report=No",
        "ReportFileName=r.txt", "UseExtendedExitCode=Yes", "CrossFs=No", "List=/x;/y", "Path=/var/run/RuxCtl",
        "Father=3",       "CC=",              "ChModTo=644",   "[Priority]",      "=",
    };
    static const char* ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n", "\n\r", "\r\r\n", "\n\n\n"};
    std::string text;
    int count = std::uniform_int_distribution<int>(0, 30)(rng);
    if (rng() % 5 == 0) text += ends[rng() % 8];
    for (int i = 0; i < count; ++i) {
        text += lines[rng() % (sizeof lines / sizeof *lines)];
        if (i + 1 < count || rng() % 2) text += ends[rng() % 8];
    }
    return text;
}

void randomProfile(std::mt19937& rng) {
    setProfileDefaults();
    static const char* names[] = {"/home", "/usr", "/tmp", "c:", "D:\\", "/var/log", "/opt", "/srv", "/mnt"};
    int records = std::uniform_int_distribution<int>(1, 6)(rng);
    ObjectRecord* r = objectList;
    for (int i = 0; i < records; ++i) {
        if (i > 0) {
            r = newObjectRecord();
            appendObjectRecord(r);
        }
        r->Memory = rng() % 3 == 0;
        r->Sectors = rng() % 4 == 0;
        r->FileMask = static_cast<std::uint8_t>(rng() % 2);
        if (rng() % 4 == 0) r->ExcludeMask = "*.cmd;*.txt";
        r->actionCode = static_cast<std::uint8_t>(rng() % 2 | (rng() % 3 == 0 ? 0x20 : 0));
        if (rng() % 5 == 0) r->actionCode |= 0x30;  // no IfDisinfImpossible line
        int n = static_cast<int>(rng() % 3);
        for (int k = 0; k < n; ++k) addPath(r, names[rng() % 9], static_cast<std::uint8_t>(rng() % 4));
    }
    ProfileSettings.ScanDelay = static_cast<std::int32_t>(rng() % 3) - 1;
    ProfileSettings.infectedActions.ChModTo = rng() % 2 ? -1 : 0644;
    if (rng() % 3 == 0) ProfileSettings.infectedActions.NewExtension = "bak";
}

TEST(WriterText, OnePassGivesTheBytesOfTheKeyByKeyEdits) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        randomProfile(rng);
        std::string old = randomOldFile(rng);
        std::string slow = profileFileTextKeyByKey(old);
        std::string fast = profileFileText(old);
        ASSERT_EQ(fast, slow) << "round " << round << " old file:\n" << old;
        ASSERT_EQ(profileFileText(fast), profileFileTextKeyByKey(fast)) << "round " << round;
    }
}

}  // namespace
