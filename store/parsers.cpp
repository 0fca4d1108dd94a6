/*
 * Reads the value of one "key=value" profile line into a typed field: each whole parser matches
 * the key, then hands the rest of the line to its value half. A bad boolean or bit value raises
 * the shared profileError byte but still returns 1, so the caller stops trying other keys. Numbers
 * pass through readNumber, which holds them inside the 64-bit range, and then parseNumber, which
 * keeps their low 32 bits.
 */
#include "store/parsers.h"

#include "store/asciicase.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

// Only parseBoolValue and parseBitValue write it here, and only with profileErrorBadValue; nothing
// in this file clears it.
std::uint8_t profileError = 0;

namespace {

// Skips spaces only, so a tab stays part of the value.
std::string_view skipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// The key match shared by the parsers: the key (any case), optional blanks,
// "=". On a match, value is the rest of the line after the "=".
bool matchKey(const char* key, std::string_view line, std::string_view& value) {
    const std::string_view k(key);
    // Because blanks and "=" must follow the key, a shorter key never matches a longer key it
    // prefixes: key "File" against "FileMask=x" fails, since "Mask=x" does not start with "=".
    return startsWithIgnoringCase(line, k) && valueAfterKeyName(line.substr(k.size()), value);
}

// The text a boolean or bit value is judged by: the part before its last blank.
std::string_view judgedText(std::string_view value) {
    // Only the last blank splits, so "No comment" is judged as "No", while "Yes a b" is judged as
    // "Yes a" and counts as a bad value.
    std::size_t blank = value.rfind(' ');
    return blank == std::string_view::npos ? value : value.substr(0, blank);
}

}  // namespace

bool valueAfterKeyName(std::string_view afterName, std::string_view& value) {
    std::string_view rest = skipBlanks(afterName);
    if (rest.empty() || rest.front() != '=') return false;
    value = rest.substr(1);
    return true;
}

bool isKeyLineOf(std::string_view line, std::string_view name) {
    std::string_view value;
    return startsWithIgnoringCase(line, name) && valueAfterKeyName(line.substr(name.size()), value);
}

int parseStringValue(std::string_view value, std::string& destination) {
    value = skipBlanks(value);
    // Leading blanks are dropped and trailing ones kept; an empty or all-blank value leaves
    // destination as it was.
    if (!value.empty()) destination.assign(value.data(), value.size());
    return 1;
}

int parseStringValue(std::string_view value, std::optional<std::string>& destination) {
    value = skipBlanks(value);
    if (!value.empty()) destination.emplace(value.data(), value.size());
    return 1;
}

int parseStringBufValue(std::string_view value, std::string& destination, std::size_t bound) {
    value = skipBlanks(value);
    if (value.empty()) return 1;
    // The length is measured after leading blanks are skipped, with trailing blanks counted;
    // returning 0 leaves destination unchanged.
    if (value.size() > bound) return 0;
    destination.assign(value.data(), value.size());
    return 1;
}

int parseDigitValue(std::string_view value, std::uint8_t& destination, std::uint8_t highest) {
    // The value is not blank-skipped, so "= 1" or "12" leaves destination unchanged; with highest
    // 2, "0" to "2" are taken and "3" is ignored.
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '0' + highest)
        destination = static_cast<std::uint8_t>(value[0] - '0');
    return 1;
}

int parseBoolValue(std::string_view value, std::uint8_t& destination) {
    // Unlike parseBitValue, this also takes "None" as 0.
    std::string_view judged = judgedText(skipBlanks(value));
    if (equalIgnoringCase(judged, "Yes"))
        destination = 1;
    else if (equalIgnoringCase(judged, "No") || equalIgnoringCase(judged, "None"))
        destination = 0;
    else
        profileError = profileErrorBadValue;
    return 1;
}

int parseBitValue(std::string_view value, std::uint8_t& destination, std::uint8_t mask) {
    // A digit clears the mask bits and then ORs in its number without masking it: mask 0x03,
    // destination 0x06 and value "1" give (0x06 & ~0x03) | 1 = 0x05.
    std::string_view judged = judgedText(skipBlanks(value));
    if (equalIgnoringCase(judged, "Yes"))
        destination = static_cast<std::uint8_t>(destination | mask);
    else if (equalIgnoringCase(judged, "No"))
        destination = static_cast<std::uint8_t>(destination & ~mask);
    else if (judged.size() == 1 && judged[0] >= '0' && judged[0] <= '9')
        destination = static_cast<std::uint8_t>((destination & ~mask) | (judged[0] - '0'));
    else
        profileError = profileErrorBadValue;
    return 1;
}

int parseString(const char* key, std::string_view line, std::string& destination) {
    std::string_view value;
    return matchKey(key, line, value) ? parseStringValue(value, destination) : 0;
}

int parseString(const char* key, std::string_view line, std::optional<std::string>& destination) {
    std::string_view value;
    return matchKey(key, line, value) ? parseStringValue(value, destination) : 0;
}

int parseStringBuf(const char* key, std::string_view line, std::string& destination, std::size_t bound) {
    std::string_view value;
    return matchKey(key, line, value) ? parseStringBufValue(value, destination, bound) : 0;
}

int parseStringMax(const char* key, std::string_view line, std::string& destination, std::size_t bound) {
    return parseStringBuf(key, line, destination, bound);
}

int parseDigit(const char* key, std::string_view line, std::uint8_t& destination, std::uint8_t highest) {
    std::string_view value;
    return matchKey(key, line, value) ? parseDigitValue(value, destination, highest) : 0;
}

// Any text whose first two letters are "no" in any case counts, so "None" and "Nope" both mean
// unset.
bool meansUnset(std::string_view text) { return startsWithIgnoringCase(text, "No"); }

bool readNumber(std::string_view text, int base, std::int64_t& number) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The magnitude stops at 2^63, the largest a negative number takes.
    const std::uint64_t most = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
        int d = text[i] - '0';
        if (d < 0 || d >= base) break;
        digits = true;
        auto digit = static_cast<std::uint64_t>(d);
        // The test keeps magnitude * base + digit from wrapping; once the next step would pass
        // 2^63, magnitude stays at 2^63, and each later digit leaves it there.
        magnitude = magnitude > (most - digit) / static_cast<std::uint64_t>(base)
                        ? most
                        : magnitude * static_cast<std::uint64_t>(base) + digit;
    }
    if (!digits) return false;
    if (negative)
        number = magnitude == most ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    else
        number = static_cast<std::int64_t>(std::min(magnitude, most - 1));
    return true;
}

long parseNumber(std::string_view text, std::int32_t& destination, NumberFormat format) {
    if (meansUnset(text)) {
        destination = -1;
        return -1;
    }
    // The set holds no blank and no "+", so " 5" or "+5" is rejected with -1 and the field is
    // kept; "No" is tested first because its letters are not in the set.
    static const char allowed[] = "0123456789-abcefABCDF";
    if (text.empty()) return -1;
    for (char c : text)
        if (c == '\0' || !std::strchr(allowed, c)) return -1;
    std::int64_t number;
    // A character of the set that is not a digit of the base ends readNumber: octal "17e" reads
    // 15. When no digit comes first, as in "-" or "e1", the field's old value is returned.
    if (!readNumber(text, format == NumberFormat::Octal ? 8 : 10, number)) return destination;
    // The field keeps the low 32 bits of what was read.
    destination = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(number)));
    // Octal "37777777777" reads 4294967295, which is stored and returned as -1.
    return destination;
}

int parseNumberKey(const char* key, std::string_view line, std::int32_t& destination, NumberFormat format) {
    std::string_view value;
    if (!matchKey(key, line, value)) return 0;
    // The parse result is dropped, so a matched key counts as taken even when its value is
    // rejected.
    parseNumber(value, destination, format);
    return 1;
}

int parseBool(const char* key, std::string_view line, std::uint8_t& destination) {
    std::string_view value;
    return matchKey(key, line, value) ? parseBoolValue(value, destination) : 0;
}

int parseBit(const char* key, std::string_view line, std::uint8_t& destination, std::uint8_t mask) {
    std::string_view value;
    return matchKey(key, line, value) ? parseBitValue(value, destination, mask) : 0;
}
