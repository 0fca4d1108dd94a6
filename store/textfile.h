// Reading a whole configuration or profile file into memory and cutting it
// into lines, shared by the profile reader and the ini reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

enum class TextFileResult {
    Read,         // bytes hold the whole file
    OpenFailed,   // missing or no permission
    NotReadable,  // not a regular file, its size unknown, or the read failed
    NoMemory,     // no buffer for the file's size
    CloseFailed,
};

// Reads the file at path whole. Never blocks: a FIFO or device is refused
// (NotReadable) without reading from it. size receives the file's size as
// far as it is known (-1 when not even that).
TextFileResult readTextFile(const std::string& path, std::string& bytes, long& size);

// From position i, skips eight bytes at a time while all of them lie above
// limit (below 0x80); returns where a byte at or below it may stand.
inline std::size_t skipBytesAbove(std::string_view text, std::size_t i, unsigned char limit) {
    const std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const std::uint64_t below = ones * (limit + 1u);
    while (i + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if ((word - below) & ~word & highs) break;  // some byte is at or below limit
        i += 8;
    }
    return i;
}

// Calls visit(line) for each line of text: lines end at every run of CR and
// LF bytes, leading blanks are skipped and empty lines are not visited. A
// NUL byte ends the text of its line: the bytes after it up to the line end
// are not visited, and the next line is read as usual. Stops when visit
// returns false.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto endsText = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    while (i < n) {
        std::size_t end = skipBytesAbove(text, i, '\r');
        while (end < n && (static_cast<unsigned char>(text[end]) > '\r' || !endsText(text[end]))) ++end;
        std::size_t start = i;
        while (start < end && text[start] == ' ') ++start;
        if (start < end && !visit(text.substr(start, end - start))) return;
        i = end;
        while (i < n && text[i] != '\r' && text[i] != '\n') ++i;  // after a NUL: the rest of its line
        while (i < n && (text[i] == '\r' || text[i] == '\n')) ++i;
    }
}

// ASCII comparison without regard to letter case.
bool equalIgnoringCase(std::string_view a, std::string_view b);
