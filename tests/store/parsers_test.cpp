/*
 * Tests the profile-line parsers and the line cutter. Each parser is given a key name, a whole
 * line and a target. It returns 1 when the line names that key and 0 otherwise. It writes the
 * target only for a value it accepts. A bad value can also set the shared profileError, which
 * later calls never clear. forEachLine is checked against a simple reference cutter on random byte
 * strings.
 */
#include "store/parsers.h"
#include "store/textfile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// line is the profile text; start is the target before the call; taken is the expected return;
// expected is the target afterwards; error is the expected profileError.
struct ByteCase {
    const char* line;
    int start;
    int taken;
    int expected;
    int error;
};

TEST(ParseBool, Values) {
    // The key matches in any case and may have blanks before "=" or before the value. "None" gives
    // 0 without error. "Y", an empty value and "Yes" with two trailing blanks set error 16 and
    // leave the target as it was. "MemoryX" and "Memory:" are not this key, so they return 0.
    const ByteCase cases[] = {
        {"memory=YES", 0, 1, 1, 0},      {"Memory = No", 1, 1, 0, 0},     {"Memory=None", 1, 1, 0, 0},
        {"MemoryX=Yes", 0, 0, 0, 0},     {"Memory:Yes", 0, 0, 0, 0},      {"Memory=Y", 0, 1, 0, 16},
        {"Memory=Yes maybe", 0, 1, 1, 0}, {"Memory=", 1, 1, 1, 16},       {"Memory=Yes ", 0, 1, 1, 0},
        {"Memory=Yes  ", 0, 1, 0, 16},   {"Memory=   yes", 0, 1, 1, 0},   {"Mem", 0, 0, 0, 0},
    };
    for (const ByteCase& c : cases) {
        profileError = 0;
        std::uint8_t v = static_cast<std::uint8_t>(c.start);
        EXPECT_EQ(parseBool("Memory", c.line, v), c.taken) << c.line;
        EXPECT_EQ(v, c.expected) << c.line;
        EXPECT_EQ(profileError, c.error) << c.line;
    }
}

TEST(ParseBit, Values) {
    const ByteCase cases[] = {
        {"X=No", 5, 1, 1, 0},   {"X=Yes", 5, 1, 5, 0},  {"X=2", 5, 1, 3, 0},  {"X=None", 5, 1, 5, 16},
        {"X=yes 1", 1, 1, 5, 0}, {"X=12", 5, 1, 5, 16}, {"XY=Yes", 0, 0, 0, 0},
    };
    for (const ByteCase& c : cases) {
        profileError = 0;
        std::uint8_t v = static_cast<std::uint8_t>(c.start);
        EXPECT_EQ(parseBit("X", c.line, v, 4), c.taken) << c.line;
        EXPECT_EQ(v, c.expected) << c.line;
        EXPECT_EQ(profileError, c.error) << c.line;
    }
    std::uint8_t link = 4;
    // (4 & ~3) | 2 = 6, so bits outside the mask survive.
    parseBit("Symlinks", "Symlinks=2", link, 3);
    EXPECT_EQ(link, 6);
}

TEST(ParseDigit, OnlyOneCharacterUpToTheHighest) {
    const ByteCase cases[] = {
        {"K=0", 9, 1, 0, 0}, {"K=3", 9, 1, 3, 0}, {"K=4", 9, 1, 9, 0},  {"K=03", 9, 1, 9, 0},
        {"K= 1", 9, 1, 9, 0}, {"K=", 9, 1, 9, 0}, {"k =2", 9, 1, 2, 0}, {"KK=1", 9, 0, 9, 0},
    };
    for (const ByteCase& c : cases) {
        profileError = 0;
        std::uint8_t v = static_cast<std::uint8_t>(c.start);
        EXPECT_EQ(parseDigit("K", c.line, v, 3), c.taken) << c.line;
        EXPECT_EQ(v, c.expected) << c.line;
        EXPECT_EQ(profileError, 0) << c.line;
    }
}

TEST(ParseNumber, DecimalOctalAndUnset) {
    struct Case {
        const char* text;
        NumberFormat format;
        long result;
        std::int32_t stored;
    };
    // A text starting with n or N, as every such case here does, gives -1 and stores -1. Other
    // rejected texts either return -1 or return the field's old value, 77, and leave the field
    // alone. Octal 755 is 7·64 + 5·8 + 5 = 493.
    const Case cases[] = {
        {"-12", NumberFormat::Decimal, -12, -12},
        {"12abc", NumberFormat::Decimal, 12, 12},
        {"12c", NumberFormat::Decimal, 12, 12},
        {"12d", NumberFormat::Decimal, -1, 77},
        {"nope", NumberFormat::Decimal, -1, -1},
        {"None", NumberFormat::Decimal, -1, -1},
        {"NOTHING", NumberFormat::Octal, -1, -1},
        {"1 2", NumberFormat::Decimal, -1, 77},
        {"", NumberFormat::Decimal, -1, 77},
        {"755", NumberFormat::Octal, 493, 493},
        {"644", NumberFormat::Octal, 420, 420},
        {"9", NumberFormat::Octal, 77, 77},
        {"-", NumberFormat::Decimal, 77, 77},
        {"abc", NumberFormat::Decimal, 77, 77},
        {"12e", NumberFormat::Decimal, 12, 12},   // lower-case d and upper-case E are not number letters
        {"12d", NumberFormat::Octal, -1, 77},
        {"12D", NumberFormat::Decimal, 12, 12},
        {"12E", NumberFormat::Decimal, -1, 77},
        {"+5", NumberFormat::Decimal, -1, 77},
        // Beyond 32 bits the field keeps the low 32 bits of the converted value.
        {"4294967296", NumberFormat::Decimal, 0, 0},
        {"37777777777", NumberFormat::Octal, -1, -1},
        {"99999999999999999999999", NumberFormat::Decimal, -1, -1},
        {"-99999999999999999999999", NumberFormat::Decimal, 0, 0},  // held at -2^63, whose low bits are 0
        {"-9223372036854775808", NumberFormat::Decimal, 0, 0},
        {"-4294967297", NumberFormat::Decimal, -1, -1},
        {"-1777777777777777777777", NumberFormat::Octal, 0, 0},
        {"2147483647", NumberFormat::Decimal, 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        std::int32_t v = 77;
        EXPECT_EQ(parseNumber(c.text, v, c.format), c.result) << c.text;
        EXPECT_EQ(v, c.stored) << c.text;
    }
}

TEST(ParseNumberKey, ValueMustFollowTheEqualsSign) {
    const ByteCase cases[] = {
        {"ScanDelay=No", 5, 1, -1, 0}, {"ScanDelay=none", 5, 1, -1, 0}, {"scandelay =12c", 5, 1, 12, 0},
        {"ScanDelay=12d", 5, 1, 5, 0}, {"ScanDelay=", 5, 1, 5, 0},      {"ScanDelay= 3", 5, 1, 5, 0},
        {"ScanDelayX=3", 5, 0, 5, 0},
    };
    for (const ByteCase& c : cases) {
        std::int32_t v = c.start;
        EXPECT_EQ(parseNumberKey("ScanDelay", c.line, v, NumberFormat::Decimal), c.taken) << c.line;
        EXPECT_EQ(v, c.expected) << c.line;
    }
}

TEST(ParseString, EmptyKeepsTheOldTextAndTrailingBlanksStay) {
    // An empty value keeps the old text. Blanks before the value are dropped and trailing ones
    // kept. An optional target stays empty when the value holds only blanks.
    std::string s = "old";
    EXPECT_EQ(parseString("ExcludeDir", "ExcludeDir=", s), 1);
    EXPECT_EQ(s, "old");
    EXPECT_EQ(parseString("ExcludeDir", "ExcludeDir=  /tmp ", s), 1);
    EXPECT_EQ(s, "/tmp ");
    EXPECT_EQ(parseString("ExcludeDir", "ExcludeDirs=/x", s), 0);
    std::optional<std::string> none;
    EXPECT_EQ(parseString("Names", "Names=   ", none), 1);
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(parseString("Names", "names = *", none), 1);
    EXPECT_EQ(none.value_or("?"), "*");
}

TEST(ParseStringBuf, BoundIsTheLongestValueTaken) {
    std::string s = "keep";
    // The bound is the longest value accepted: 40 characters are taken and 41 return 0 with the
    // old text kept. parseStringMax behaves the same at 511.
    EXPECT_EQ(parseStringBuf("SendTo", "SendTo=" + std::string(40, 'a'), s, 40), 1);
    EXPECT_EQ(s, std::string(40, 'a'));
    s = "keep";
    EXPECT_EQ(parseStringBuf("SendTo", "SendTo=" + std::string(41, 'a'), s, 40), 0);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(parseStringBuf("SendTo", "SendTo=", s, 40), 1);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(parseStringMax("UserReportName", "UserReportName=" + std::string(512, 'n'), s, 511), 0);
    EXPECT_EQ(parseStringMax("UserReportName", "UserReportName=" + std::string(511, 'n'), s, 511), 1);
    EXPECT_EQ(s.size(), 511u);
}

TEST(ProfileError, StaysOnceSet) {
    profileError = 0;
    std::uint8_t a = 0, b = 0;
    parseBool("A", "A=maybe", a);
    parseBool("B", "B=Yes", b);
    EXPECT_EQ(b, 1);
    // The error from "maybe" survives the later good parse; it is reset at the end so other tests
    // start from 0.
    EXPECT_EQ(profileError, 16);
    profileError = 0;
}

}  // namespace

// The line cutter skips eight bytes at a time; it must cut exactly where
// the plain rule does: at every run of CR and LF, blanks skipped at the
// start of a line, empty lines left out, a line's text ending at a NUL.
TEST(ForEachLine, CutsAsThePlainRuleForAnyBytes) {
    // The reference rule: CR or LF ends a line, a NUL hides the rest of that line's text, leading
    // spaces are dropped and lines left empty are skipped.
    auto plain = [](std::string_view text) {
        std::vector<std::string> lines;
        std::string line;
        bool afterNul = false;
        auto flush = [&] {
            size_t start = line.find_first_not_of(' ');
            if (start != std::string::npos) lines.push_back(line.substr(start));
            line.clear();
            afterNul = false;
        };
        for (char c : text) {
            if (c == '\r' || c == '\n')
                flush();
            else if (c == '\0')
                afterNul = true;
            else if (!afterNul)
                line += c;
        }
        flush();
        return lines;
    };
    // CR, LF and NUL sit among tab, form feed, high bytes and "=" so that each kind lands at every
    // position of an eight-byte step; only the space is a skipped blank.
    static const char alphabet[] = {'a', 'Z', '=', ' ', '\r', '\n', '\t', '\x0c', '\x0e', '\x80', '\xff', '0', '[', '\0'};
    // A fixed seed repeats the same texts on every run, and a failure names its round.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        // Lengths from 0 to 79 cover texts shorter than one eight-byte step and texts of many
        // steps.
        std::string text(rng() % 80, 'x');
        for (char& c : text) c = alphabet[rng() % sizeof alphabet];
        std::vector<std::string> cut;
        forEachLine(text, [&](std::string_view l) {
            cut.emplace_back(l);
            return true;
        });
        ASSERT_EQ(cut, plain(text)) << "round " << round;
    }
}
