/*
 * Tests readCommandLine by passing argument lists after the program name "tezvorel" and comparing
 * every field of the resulting CommandLine. The fields are the user name and flags, the scan
 * request and profile path, the "|"-joined switch string, the ";"-joined place string, the
 * English-only choice, where reading stopped, and the text to print. A parameterised table covers
 * single options and combinations of them. Separate tests cover order around -h, the length limits
 * of the profile name, the switches and the places, places a profile cannot keep, and the layout
 * of the version banner.
 */
#include "app/cmdline.h"

#include <gtest/gtest.h>

#include "base/startup.h"

#include <string>
#include <vector>

namespace {

// The pointers point into args, which lives until readCommandLine returns, so every argv entry
// stays valid for the whole call.
CommandLine read(std::vector<std::string> args) {
    std::vector<const char*> argv{"tezvorel"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The usage text with its %s already filled by argv[0], which read always sets to "tezvorel".
const std::string usage =
    "\nUsage: tezvorel [options][...]\nValid options are:\n"
    "    -g work with main profile          \n"
    "    -ua=username add profile to user   \n"
    "    -ud=username delete users profiles \n"
    "    -v get program version             \n"
    "    -e default language                \n";

using Stop = CommandLine::Stop;

// One argument list and the outcome expected from it. The fields match, in order, the CommandLine
// members checked in SetsTheStartUpValues.
struct Row {
    std::vector<std::string> args;
    std::string userName;
    std::uint32_t flags;
    int scan;
    std::string scanPath;
    std::string switches;
    std::string objects;
    bool english;
    Stop stop;
    std::string output;
};

// gtest prints each parameter as the command line it stands for, so a failing row is named by its
// arguments rather than by raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "tezvorel";
    for (const auto& a : r.args) *os << " " << a;
}

class OptionTable : public ::testing::TestWithParam<Row> {};

TEST_P(OptionTable, SetsTheStartUpValues) {
    const Row& r = GetParam();
    CommandLine c = read(r.args);
    EXPECT_EQ(c.userName, r.userName);
    EXPECT_EQ(c.userFileFlags, r.flags);
    EXPECT_EQ(c.scanRequested, r.scan);
    EXPECT_EQ(c.scanProfilePath, r.scanPath);
    EXPECT_EQ(c.switchString, r.switches);
    EXPECT_EQ(c.objectString, r.objects);
    EXPECT_EQ(c.englishOnly, r.english);
    EXPECT_EQ(c.stop, r.stop);
    EXPECT_EQ(c.output, r.output);
}

const Stop none = Stop::none;

// A switch "-x" adds "x|" and a place "/a" adds "/a;", appended in order. -ua adds 0x1000 to the
// flags and -ud adds 0x2000, so both give 0x3000; text after "=" names the user. -SS and -Ss set
// scan to 1 and take all the text after "=" as the path. "-SSX/tmp/a.prf" and a later bare "-SS"
// leave the path empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionTable,
    ::testing::Values(
        Row{{}, "", 0, 0, "", "", "", false, none, ""},
        // -? and -h, whatever follows, stop the reading: later arguments are not read.
        Row{{"-?", "-ua"}, "", 0, 0, "", "", "", false, Stop::usage, usage},
        Row{{"-help", "-e"}, "", 0, 0, "", "", "", false, Stop::usage, usage},
        Row{{"-x", "/a", "-h", "-y", "/b"}, "", 0, 0, "", "x|", "/a;", false, Stop::usage, usage},
        Row{{"-vv", "-e"}, "", 0, 0, "", "", "", false, Stop::version, versionBanner()},
        Row{{"-e"}, "", 0, 0, "", "", "", true, none, ""},
        Row{{"-english"}, "", 0, 0, "", "", "", true, none, ""},
        Row{{"-u=bob"}, "bob", 0, 0, "", "", "", false, none, ""},
        Row{{"-ua"}, "", 0x1000, 0, "", "", "", false, none, ""},
        Row{{"-ua=bob"}, "bob", 0x1000, 0, "", "", "", false, none, ""},
        Row{{"-ua="}, "", 0x1000, 0, "", "", "", false, none, ""},
        Row{{"-ud"}, "", 0x2000, 0, "", "", "", false, none, ""},
        Row{{"-ud=eve"}, "eve", 0x2000, 0, "", "", "", false, none, ""},
        Row{{"-ua=bob", "-ud"}, "bob", 0x3000, 0, "", "", "", false, none, ""},
        Row{{"-uax"}, "", 0x1000, 0, "", "", "", false, none, ""},
        // -u with another third character: the bad-option line, and the reading goes on.
        Row{{"-ux", "-e"}, "", 0, 0, "", "", "", true, none, "Bad option -ux\n"},
        Row{{"-u"}, "", 0, 0, "", "", "", false, none, ""},
        Row{{"-u="}, "", 0, 0, "", "", "", false, none, ""},
        Row{{"-u=bob", "-u="}, "bob", 0, 0, "", "", "", false, none, ""},
        // Later names replace earlier ones.
        Row{{"-u=bob", "-ua=eve"}, "eve", 0x1000, 0, "", "", "", false, none, ""},
        Row{{"-ud=eve", "-u=bob"}, "bob", 0x2000, 0, "", "", "", false, none, ""},
        Row{{"-SS"}, "", 0, 1, "", "", "", false, none, ""},
        Row{{"-Ss=/tmp/x.prf"}, "", 0, 1, "/tmp/x.prf", "", "", false, none, ""},
        // The name is all the text after "=": a "-" inside it belongs to it.
        Row{{"-SS=/tmp/a-b.prf"}, "", 0, 1, "/tmp/a-b.prf", "", "", false, none, ""},
        Row{{"-SS=/tmp/scan-1.prf", "-x"}, "", 0, 1, "/tmp/scan-1.prf", "x|", "", false, none, ""},
        Row{{"-SS=scan.prf"}, "", 0, 1, "scan.prf", "", "", false, none, ""},
        Row{{"-SS="}, "", 0, 1, "", "", "", false, none, ""},
        Row{{"-SSX/tmp/a.prf"}, "", 0, 1, "", "", "", false, none, ""},
        Row{{"-SS=/tmp/a.prf", "-SS=/tmp/b.prf"}, "", 0, 1, "/tmp/b.prf", "", "", false, none, ""},
        Row{{"-SS=/tmp/a.prf", "-SS"}, "", 0, 1, "", "", "", false, none, ""},
        Row{{"-S"}, "", 0, 0, "", "", "", false, none, ""},
        Row{{"-Sx"}, "", 0, 0, "", "", "", false, none, ""},
        // Every other option is a scanner switch; -H, -V, -E, -U, -s and -g included.
        Row{{"-H", "-V", "-E", "-U", "-s", "-g", "-ab=c"}, "", 0, 0, "", "H|V|E|U|s|g|ab=c|", "", false, none, ""},
        Row{{"/a", "-x", "b/c", "-y"}, "", 0, 0, "", "x|y|", "/a;b/c;", false, none, ""}));

// -h stops the reading. A -SS before it is kept with its path; a -SS after it is never read. -v
// also keeps an earlier -SS.
TEST(CommandLine, StatusAfterUsageFollowsAnEarlierScanOption) {
    CommandLine before = read({"-SS=/tmp/p.prf", "-h"});
    EXPECT_EQ(before.stop, Stop::usage);
    EXPECT_EQ(before.scanRequested, 1);
    EXPECT_EQ(before.scanProfilePath, "/tmp/p.prf");
    CommandLine after = read({"-h", "-SS=/tmp/p.prf"});
    EXPECT_EQ(after.stop, Stop::usage);
    EXPECT_EQ(after.scanRequested, 0);
    EXPECT_EQ(read({"-SS", "-v"}).scanRequested, 1);
}

// A 512-character name is taken and a 513-character one is not. The rejected name still empties
// the earlier "/old" and still requests a scan.
TEST(CommandLine, ScanProfileNameLongerThan512IsNotTaken) {
    std::string fits(512, 'p'), tooLong(513, 'p');
    EXPECT_EQ(read({"-SS=" + fits}).scanProfilePath, fits);
    CommandLine c = read({"-SS=/old", "-SS=" + tooLong});
    EXPECT_EQ(c.scanRequested, 1);
    EXPECT_EQ(c.scanProfilePath, "");
    // The limit applies to the whole name, a "-" in it included.
    EXPECT_EQ(read({"-SS=" + fits + "-" + tooLong}).scanProfilePath, "");
    // 510 characters plus "-p" make exactly 512, so the name is accepted with its "-".
    EXPECT_EQ(read({"-SS=" + fits.substr(2) + "-p"}).scanProfilePath, fits.substr(2) + "-p");
}

// Each switch adds its text plus "|". A 38-character switch adds 39, and two of them reach exactly
// 78. Then "x|" would make 80 and is dropped, and so is the 41-character "b..b|".
TEST(CommandLine, SwitchesStopAt78CharactersButLaterShortOnesStillFit) {
    std::string s38(38, 's');           // "s..s|" is 39 characters
    std::string big(40, 'b');
    CommandLine c = read({"-" + s38, "-" + s38, "-x", "-" + big});
    EXPECT_EQ(c.switchString, s38 + "|" + s38 + "|");  // exactly 78
    // 39, then the 41-character entry is dropped (80), then 37 makes 76, and "y|" brings it to
    // exactly 78.
    CommandLine d = read({"-" + s38, "-" + big, "-" + std::string(36, 't'), "-y"});
    EXPECT_EQ(d.switchString, s38 + "|" + std::string(36, 't') + "|" + "y|");
    EXPECT_LE(d.switchString.size(), switchStringLimit);
}

// A 126-character place adds 127 with its ";", and two reach 254. Then "q;" would exceed the limit
// and is dropped.
TEST(CommandLine, PlacesStopAt254CharactersButLaterShortOnesStillFit) {
    std::string p126(126, 'p');          // "p..p;" is 127 characters
    CommandLine c = read({p126, p126, "q"});
    EXPECT_EQ(c.objectString, p126 + ";" + p126 + ";");  // exactly 254
    // 127, then 201 characters dropped (328), "/x;" makes 130, 131 characters dropped (261), and
    // "/y;" makes 133.
    CommandLine d = read({p126, std::string(200, 'b'), "/x", std::string(130, 'c'), "/y"});
    EXPECT_EQ(d.objectString, p126 + ";/x;/y;");
}

// Places with a space or ";" are left out of objectString and listed in refusedPlaces in argument
// order. "." stands for startDir, so with a space in startDir that folder is refused as the third
// entry.
TEST(CommandLine, APlaceAProfileCannotKeepIsLeftOutAndKeptToBeSaid) {
    startDir = "/srv/with space/";
    CommandLine c = read({"/a", "/data/with space", "b;c", "-x", ".", "/d"});
    EXPECT_EQ(c.objectString, "/a;/d;");
    EXPECT_EQ(c.refusedPlaces, (std::vector<std::string>{"/data/with space", "b;c", "/srv/with space/"}));
    // With a plain startDir, "./" is kept in objectString exactly as written.
    startDir = "/srv/plain/";
    c = read({"./", "/e"});
    EXPECT_EQ(c.objectString, "./;/e;");  // added as the start-up folder later
    EXPECT_TRUE(c.refusedPlaces.empty());
    // startDir is a global, so it is cleared for the tests that follow.
    startDir.clear();
}

TEST(CommandLine, VersionBannerHasItsFixedShape) {
    std::string b = versionBanner();
    const std::string head = "Velmora Anti-Virus for  Linux  (Vorel) build 1, built on ";
    ASSERT_EQ(b.compare(0, head.size(), head), 0) << b;
    // "Mmm dd yyyy at hh:mm:ss \n"
    std::string rest = b.substr(head.size());
    // The build date and time vary, so only the length, compared against a sample of the same
    // shape, and the fixed pieces are checked.
    ASSERT_EQ(rest.size(), std::string("Dec 16 2026 at 11:22:33 \n").size()) << rest;
    // The 11-character date is followed by " at ".
    EXPECT_EQ(rest.substr(11, 4), " at ");
    EXPECT_EQ(rest.substr(rest.size() - 2), " \n");
}

}  // namespace
