// Reading a whole configuration or profile file into memory and cutting it
// into lines, shared by the profile reader and the ini reader.
#pragma once

#include "store/asciicase.h"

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
// far as it is known (-1 when not even that). The memory of what bytes held
// before is used again, without being cleared first.
TextFileResult readTextFile(const std::string& path, std::string& bytes, long& size);

// Where the first byte at or below limit (below 0x80) stands, from position
// i on; the text's size when there is none. Eight bytes are looked at a
// time: a byte at or below limit borrows when limit + 1 is taken from it,
// which sets its high bit (a byte of 0x80 or above is left out by ~word).
// A borrow can only mark bytes after the first such byte, so the lowest
// marked byte is the one sought.
inline std::size_t findByteAtOrBelow(std::string_view text, std::size_t i, unsigned char limit) {
    const std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const std::uint64_t below = ones * (limit + 1u);
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);  // the first byte lowest: a little-endian machine
        if (std::uint64_t marked = (word - below) & ~word & highs)
            return i + static_cast<std::size_t>(__builtin_ctzll(marked)) / 8;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) > limit) ++i;
    return i;
}

// The blanks a reader skips at the start of a line: the space only (a tab
// is text).
inline bool isLeadingBlank(char c) { return c == ' '; }

// The text of a line as a reader takes it: after its leading blanks.
inline std::string_view withoutLeadingBlanks(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && isLeadingBlank(line[i])) ++i;
    return line.substr(i);
}

// Whether a line opens a section (ending the one before it): its text
// begins with "[", whether or not a reader knows the section it names.
inline bool isSectionOpener(std::string_view line) {
    line = withoutLeadingBlanks(line);
    return !line.empty() && line.front() == '[';
}

// The text of a line between line ends as a reader takes it (see
// forEachLine): after its leading blanks, up to a NUL byte.
inline std::string_view lineAsRead(std::string_view line) {
    line = withoutLeadingBlanks(line);
    return line.substr(0, line.find('\0'));
}

// Whether a line's text as read opens the section name: "[", the name in
// any letter case, "]", and nothing after it (a header with a blank or any
// text after its "]" opens no section).
inline bool opensSectionNamed(std::string_view text, std::string_view name) {
    return text.size() == name.size() + 2 && text.front() == '[' && text.back() == ']' &&
           equalIgnoringCase(text.substr(1, name.size()), name);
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
        std::size_t end = findByteAtOrBelow(text, i, '\r');
        while (end < n && !endsText(text[end])) end = findByteAtOrBelow(text, end + 1, '\r');
        std::string_view line = withoutLeadingBlanks(text.substr(i, end - i));
        if (!line.empty() && !visit(line)) return;
        i = end;
        while (i < n && text[i] != '\r' && text[i] != '\n') ++i;  // after a NUL: the rest of its line
        while (i < n && (text[i] == '\r' || text[i] == '\n')) ++i;
    }
}
