// The scanner switches and places of the command line on a profile of two
// scan objects, compared through the profile they save.
#include <gtest/gtest.h>

#include "app/switches.h"
#include "profile_support.h"
#include "base/startup.h"
#include "store/console.h"
#include "store/profile.h"

namespace {

// Two objects that differ in Warnings (so the writer keeps them apart);
// the first holds one excluded name, the second one selected name.
const char* const twoObjects =
    "[Object]\nNames=./var/spool\nMemory=Yes\nFiles=No\nFileMask=1\nPacked=No\nArchives=No\nMailBases=No\n"
    "MailPlain=Yes\nCodeAnalyser=No\nSubDirectories=No\nInfectedAction=1\nWarnings=Yes\n\n"
    "[Object]\nNames=*/usr\nMemory=Yes\nFiles=No\nFileMask=1\nPacked=No\nArchives=No\nMailBases=No\n"
    "MailPlain=Yes\nCodeAnalyser=No\nSubDirectories=Yes\nInfectedAction=1\nWarnings=No\n\n"
    "[Options]\nSymlinks=0\n\n[Report]\nShowOK=No\nReport=No\nUseSysLog=Yes\nAppend=No\nExtReport=Yes\n\n"
    "[TempFiles]\nTempPath=/tmp\n\n[Customize]\nSound=Yes\n";

// One expected change against the profile saved without switches: where is
// "*" (every object), "0" or "1" (that object) or a section's name; "gone"
// with key "1" says that the second object is no longer written (it lost
// its names).
struct Change {
    std::string where, key, value;
};

struct Row {
    std::string switches;  // as main collects them: each without "-", followed by "|"
    std::string places;    // each followed by ";"
    std::vector<Change> changes;
};

void PrintTo(const Row& r, std::ostream* os) { *os << "switches '" << r.switches << "' places '" << r.places << "'"; }

class SwitchTable : public ProfileFolder, public ::testing::WithParamInterface<Row> {};

// "<start>" in an expected value stands for the start-up folder.
std::string withStart(std::string value) {
    std::size_t at = value.find("<start>");
    if (at != std::string::npos) value.replace(at, 7, startDir);
    return value;
}

TEST_P(SwitchTable, ChangesExactlyWhatTheSwitchSays) {
    loadText(twoObjects);
    ProfileText expected = save();
    ASSERT_EQ(expected.objects.size(), 2u) << expected.text;
    for (const Change& c : GetParam().changes) {
        if (c.where == "gone") {
            expected.objects.erase(expected.objects.begin() + 1);
        } else if (c.where == "*") {
            for (auto& o : expected.objects) o[c.key] = c.value;
        } else if (c.where == "0" || c.where == "1") {
            expected.objects[std::size_t(c.where[0] - '0')][c.key] = withStart(c.value);
        } else {
            expected.sections[c.where][c.key] = c.value;
        }
    }

    loadText(twoObjects);
    std::string other = put("other.prf", "[Object]\nNames=*/opt\nMemory=No\n");
    std::string switches = GetParam().switches;
    std::size_t at = switches.find("<other>");
    if (at != std::string::npos) switches.replace(at, 7, other);
    applyScannerSwitches(switches.c_str());
    addCommandLineObjects(GetParam().places.c_str());
    EXPECT_EQ(currentObject, nullptr);
    ProfileText actual = save();
    EXPECT_EQ(actual.objects, expected.objects) << actual.text;
    EXPECT_EQ(actual.sections, expected.sections) << actual.text;
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTable,
    ::testing::Values(
        Row{"", "", {}},
        Row{"R-|", "", {{"*", "SubDirectories", "Yes"}}},
        Row{"r|", "", {{"*", "SubDirectories", "No"}}},
        // The high bits after I2 follow an upper-case D or S only.
        Row{"i2S|", "", {{"*", "InfectedAction", "2"}, {"*", "IfDisinfImpossible", "0"}}},
        Row{"I2D|", "", {{"*", "InfectedAction", "2"}, {"*", "IfDisinfImpossible", "3"}}},
        Row{"i2s|", "", {{"*", "InfectedAction", "2"}}},
        Row{"I0|", "", {{"*", "InfectedAction", "0"}}},
        Row{"I3|", "", {{"*", "InfectedAction", "3"}}},
        Row{"I4|Ix|I|", "", {}},
        Row{"e|", "", {{"*", "InfectedAction", "3"}}},
        Row{"-x|", "", {{"*", "InfectedAction", "2"}}},
        Row{"-|", "", {{"*", "InfectedAction", "2"}}},
        Row{"-h|-H|", "", {}},
        Row{"MD-|", "", {{"*", "MailBases", "No"}}},
        Row{"md|", "", {{"*", "MailBases", "Yes"}}},
        Row{"MP-|", "", {{"*", "MailPlain", "No"}}},
        Row{"MP-|mP|", "", {{"*", "MailPlain", "Yes"}}},
        Row{"M|", "", {{"*", "Memory", "No"}}},
        Row{"M-|", "", {{"*", "Memory", "No"}}},
        Row{"mx|", "", {{"*", "Memory", "No"}}},
        Row{"U-|", "", {{"*", "Packed", "Yes"}}},
        Row{"U-|u|", "", {{"*", "Packed", "No"}}},
        Row{"A-|", "", {{"*", "Archives", "Yes"}}},
        Row{"A-|a|", "", {{"*", "Archives", "No"}}},
        Row{"H-|", "", {{"*", "CodeAnalyser", "Yes"}}},
        Row{"H-|h|", "", {{"*", "CodeAnalyser", "No"}}},
        Row{"V|", "", {{"*", "RedundantScan", "Yes"}}},
        Row{"V|v-|", "", {{"*", "RedundantScan", "No"}}},
        Row{"VL|vl|", "", {}},
        Row{"*|", "", {{"*", "Files", "Yes"}, {"*", "FileMask", "2"}}},
        Row{"*|*-|", "", {{"*", "FileMask", "2"}}},
        Row{"C|", "", {{"*", "CrossFs", "No"}}},
        Row{"C|c-|", "", {}},
        Row{"P-|", "", {{"*", "Sectors", "Yes"}}},
        Row{"b-|", "", {{"*", "Sectors", "Yes"}}},
        Row{"P|B|pb|", "", {}},
        // The saved symbolic-link mode is the head object's.
        Row{"L|", "", {{"Options", "Symlinks", "1"}}},
        Row{"LL|", "", {{"Options", "Symlinks", "2"}}},
        Row{"lx|", "", {{"Options", "Symlinks", "1"}}},
        Row{"LL|lp|", "", {}},
        Row{"O|", "", {{"Report", "ShowOK", "Yes"}}},
        Row{"O|O-|", "", {}},
        Row{"K|", "", {{"Report", "ShowPack", "No"}}},
        Row{"k|K-|", "", {}},
        Row{"s|", "", {{"Customize", "Sound", "No"}}},
        Row{"sS|ss|", "", {}},
        Row{"XF={*.doc *.txt}|", "", {{"*", "ExcludeFiles", "1"}, {"*", "ExcludeMask", "*.doc *.txt"}}},
        Row{"xf=|", "", {{"*", "ExcludeFiles", "1"}, {"*", "ExcludeMask", ""}}},
        Row{"XFx|XD|Xq|X|", "", {}},
        // The head object's excluded names are replaced; one trailing "/" goes.
        Row{"XD=/tmp/,/var/spool|", "", {{"*", "ExcludeFiles", "2"}, {"0", "Names", "./tmp;./var/spool"}}},
        Row{"xd={/a /b/};/c|", "", {{"*", "ExcludeFiles", "2"}, {"0", "Names", "./a;./b;./c"}}},
        Row{"XD=/|", "", {{"*", "ExcludeFiles", "2"}, {"0", "Names", "."}}},
        Row{"T=/opt/tmp|", "", {{"TempFiles", "TempPath", "/opt/tmp"}}},
        Row{"Tx|", "", {}},
        Row{"W=scan.log-A|", "", {{"Report", "ReportFileName", "scan.log"}, {"Report", "Append", "Yes"},
                                  {"Report", "Report", "Yes"}, {"Report", "UseSysLog", "No"}}},
        Row{"W=scan.log|R|", "", {{"Report", "ReportFileName", "scan.log"}, {"Report", "Report", "Yes"},
                                  {"Report", "UseSysLog", "No"}, {"*", "SubDirectories", "No"}}},
        Row{"wt-|", "", {{"Report", "Report", "Yes"}, {"Report", "UseSysLog", "No"}, {"Report", "ExtReport", "No"}}},
        Row{"W=a-b-c|", "", {{"Report", "ReportFileName", "a"}, {"Report", "Report", "Yes"},
                             {"Report", "UseSysLog", "No"}, {"Report", "ExtReport", "No"}}},
        Row{"W-a+|", "", {{"Report", "Report", "Yes"}, {"Report", "UseSysLog", "No"}, {"Report", "Append", "Yes"}}},
        Row{"Q|1|,|.|/|:|;|<|=|>|@|?|+|Z|G|J|N|D|0|9|[|", "", {}},
        // The file's keys replace what they name and its names replace all
        // names; the switches before it stay.
        Row{"U-|F=<other>|", "", {{"*", "Packed", "Yes"}, {"0", "Names", "*/opt"}, {"0", "Memory", "No"},
                                  {"gone", "1", ""}}},
        // Places: the profile's selection is dropped, the places selected.
        Row{"", ".;/home;/HOME/;", {{"0", "Names", "./var/spool;*<start>;*/home;*/HOME/"}, {"1", "Names", "/usr"}}},
        Row{"", ";;/a;;", {{"0", "Names", "./var/spool;*/a"}, {"1", "Names", "/usr"}}},
        Row{"", "/usr;", {}},
        Row{"", "/USR;", {{"0", "Names", "./var/spool;*/USR"}, {"1", "Names", "/usr"}}},
        Row{"", "*;*:;", {{"1", "Names", "/usr"}}}));

TEST_F(ProfileFolder, AutoYesFollowsTheYSwitch) {
    autoYes = 0;
    applyScannerSwitches("Y|");
    EXPECT_EQ(autoYes, 1);
    applyScannerSwitches("y-|");
    EXPECT_EQ(autoYes, 0);
    applyScannerSwitches("yes|");
    EXPECT_EQ(autoYes, 1);
    autoYes = 0;
}

}  // namespace
