#include "store/asciicase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

// Only A-Z and a-z change case: the bytes beside them ("@", "[", "`", "{")
// and the KOI8-R letters, whose cases also lie 0x20 apart, stay.
TEST(AsciiCase, OnlyAsciiLettersChangeCase) {
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        bool upper = i >= 'A' && i <= 'Z', lower = i >= 'a' && i <= 'z';
        EXPECT_EQ(lowerAscii(c), upper ? static_cast<char>(i + 32) : c) << i;
        EXPECT_EQ(upperAscii(c), lower ? static_cast<char>(i - 32) : c) << i;
        EXPECT_EQ(isAsciiLetter(c), upper || lower) << i;
    }
}

// The word at a time gives what the byte at a time gives, for every byte in
// every place of the word, and for words of mixed bytes.
TEST(AsciiCase, AWordLowersAsItsBytesDo) {
    auto byBytes = [](std::uint64_t w) {
        unsigned char b[8];
        std::memcpy(b, &w, 8);
        for (unsigned char& c : b) c = static_cast<unsigned char>(lowerAscii(static_cast<char>(c)));
        std::memcpy(&w, b, 8);
        return w;
    };
    // Around the byte: nothing, or the letters and bytes at the edges of A-Z and a-z.
    for (std::uint64_t around : {0x0ULL, 0x5a41405b7a61607bULL})
        for (int place = 0; place < 8; ++place)
            for (std::uint64_t byte = 0; byte < 256; ++byte) {
                std::uint64_t w = (around & ~(0xffULL << (8 * place))) | (byte << (8 * place));
                EXPECT_EQ(lowerAsciiWord(w), byBytes(w)) << std::hex << w;
            }
    std::mt19937_64 random(7);
    for (int i = 0; i < 10000; ++i) {
        std::uint64_t w = random();
        ASSERT_EQ(lowerAsciiWord(w), byBytes(w)) << std::hex << w;
    }
}

TEST(AsciiCase, ComparesTextsAndPrefixes) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
        bool startsWith;  // a begins with b
    } cases[] = {
        {"", "", true, true},
        {"Memory", "MEMORY", true, true},
        {"memory=Yes", "MEMORY=", false, true},
        {"Mem", "Memory", false, false},
        {"[object]", "[Object]", true, true},
        {"@", "`", false, false},
        {"[", "{", false, false},
        {"\xc1", "\xe1", false, false},  // KOI8-R small and capital a
        {"Names=x", "names=", false, true},
        {"Namez=", "names=", false, false},
        // Longer than a word: the bytes compared eight at a time, then the rest.
        {"SuspiciousFolder=Suspicious", "SUSPICIOUSFOLDER=", false, true},
        {"/srv/Data7/cache/", "/SRV/data7/CACHE/", true, true},
        {"/srv/data@/cache/", "/srv/data`/cache/", false, false},
        {"/srv/data7/cache[", "/srv/data7/cache{", false, false},
        {"/srv/\xc1" "ata7/cache", "/srv/\xe1" "ata7/cache", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equalIgnoringCase(c.a, c.b), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(equalIgnoringCase(c.b, c.a), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(startsWithIgnoringCase(c.a, c.b), c.startsWith) << c.a << " " << c.b;
    }
    // Texts of every length up to three words, of letters and the bytes at
    // their edges, against the comparison byte by byte.
    const char bytes[] = "aAzZ@[`{\xc1\xe1";
    std::mt19937 random(11);
    for (int i = 0; i < 20000; ++i) {
        std::string a, b;
        for (int n = static_cast<int>(random() % 25); n > 0; --n) {
            char c = bytes[random() % (sizeof bytes - 1)];
            a += c;
            b += random() % 4 ? c : bytes[random() % (sizeof bytes - 1)];
        }
        bool same = true;
        for (std::size_t k = 0; k < a.size(); ++k) same = same && lowerAscii(a[k]) == lowerAscii(b[k]);
        ASSERT_EQ(equalIgnoringCase(a, b), same) << a << " " << b;
    }
}

}  // namespace
