// Readers of one "key=value" line of a profile or ini file against one
// expected key. Each returns 0 when the line is not that key (so that the
// caller tries its next key) and stores a good value into the destination.
// The key compares without regard to letter case and may be followed by
// blanks before the "="; the line comes with its leading blanks skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The profile reader's error byte: 0 none, 2 out of memory, 16 a bad
// boolean or bit value. Set to 0 by the reader before each file; only the
// parsers raise it in between.
extern std::uint8_t profileError;

constexpr std::uint8_t profileErrorNoMemory = 2;
constexpr std::uint8_t profileErrorBadValue = 16;

enum class NumberFormat { Decimal, Octal };  // "%ld" and "%lo"

// Heap text; an empty value keeps the old text. 0 not the key; 1 taken.
int parseString(const char* key, std::string_view line, std::string& destination);
int parseString(const char* key, std::string_view line, std::optional<std::string>& destination);
// Text of at most bound characters; an empty value keeps the old text.
// 0 not the key or the value is longer than bound; 1 taken.
int parseStringBuf(const char* key, std::string_view line, std::string& destination, std::size_t bound);
// As parseStringBuf, for a heap-text field.
int parseStringMax(const char* key, std::string_view line, std::string& destination, std::size_t bound);
// One character "0" .. highest directly after the "="; anything else is
// ignored without an error. 0 not the key; 1 taken.
int parseDigit(const char* key, std::string_view line, std::uint8_t& destination, std::uint8_t highest);
// Whether a number's text means "unset" (-1): it begins with "No" in any
// case, as "No" and "None" do.
bool meansUnset(std::string_view text);
// The number at the start of text as scanf reads it: blanks, an optional
// sign, then the digits of base (8 or 10); what follows them is ignored.
// False when no digit follows; else number receives the number, held at the
// nearest end of the 64-bit range when it lies beyond.
bool readNumber(std::string_view text, int base, std::int64_t& number);
// A number value: one that meansUnset stores and returns -1; a value that
// is empty or holds a character other than digits, "-", abcef, ABCDF is
// rejected (-1, destination unchanged); else readNumber's number, of which
// the field keeps the low 32 bits, so an octal mode written from a negative
// value reads back as that value. Returns the destination's value.
long parseNumber(std::string_view text, std::int32_t& destination, NumberFormat format);
// parseNumber on the value directly after "=". 0 not the key; 1 taken.
int parseNumberKey(const char* key, std::string_view line, std::int32_t& destination, NumberFormat format);
// "Yes" 1, "No"/"None" 0 in any case, the text before the value's last
// blank compared; else profileError 16. 0 not the key; 1 taken.
int parseBool(const char* key, std::string_view line, std::uint8_t& destination);
// "Yes" sets mask, "No" clears it; one digit clears mask and ORs the digit's
// number; else profileError 16. 0 not the key; 1 taken.
int parseBit(const char* key, std::string_view line, std::uint8_t& destination, std::uint8_t mask);

// The parsers' halves after the key: for a caller that matches the key name
// itself. valueAfterKeyName takes what follows the name on the line: false
// unless blanks and then "=" follow it; value is the rest after the "=".
// The value halves take that value and give the results the whole parsers
// give for a line of their key (parseNumber is the half of parseNumberKey).
bool valueAfterKeyName(std::string_view afterName, std::string_view& value);
// Whether a line (its text as a reader takes it) is a line of the key
// name: the name in any letter case, optional blanks, "=".
bool isKeyLineOf(std::string_view line, std::string_view name);
int parseStringValue(std::string_view value, std::string& destination);
int parseStringValue(std::string_view value, std::optional<std::string>& destination);
int parseStringBufValue(std::string_view value, std::string& destination, std::size_t bound);
int parseDigitValue(std::string_view value, std::uint8_t& destination, std::uint8_t highest);
int parseBoolValue(std::string_view value, std::uint8_t& destination);
int parseBitValue(std::string_view value, std::uint8_t& destination, std::uint8_t mask);
