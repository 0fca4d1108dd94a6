// ASCII letter case. The profile's section headers and keys, the ini file's
// headers and the command line's switches are read without regard to it
// (the names of places are not: there it counts, as in the file system);
// every byte other than A-Z and a-z (the KOI8-R letters among them) stands
// for itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// lowerAscii on the eight bytes of a word at once. Of each byte its low
// seven bits plus 0x80 - 'A' reach the high bit from 'A' on, plus
// 0x80 - 'Z' - 1 from past 'Z' on; no sum carries into the next byte. The
// bytes between, whose own high bit is clear, get the 0x20 bit.
constexpr std::uint64_t lowerAsciiWord(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    std::uint64_t low7 = w & ~highs;
    std::uint64_t fromA = low7 + (0x80 - 'A') * ones;
    std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * ones;
    return w | ((fromA & ~pastZ & ~w & highs) >> 2);
}

// Whether a and b are one text but for the case of their letters; eight
// bytes are compared at a time, most often written alike.
inline bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y && lowerAsciiWord(x) != lowerAsciiWord(y)) return false;
    }
    for (; i < a.size(); ++i)
        if (a[i] != b[i] && lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Whether text begins with prefix but for the case of their letters.
inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}
