// In-place editing of a profile's text: remove sections, set a key of a
// whole-profile section, set a key of the "[Object]" section that belongs to
// a names list. Each routine takes the file's bytes and gives the bytes the
// file holds afterwards; the writer applies them to an in-memory copy and
// puts the result on disk once.
//
// Lines are the runs of bytes between CR and LF bytes; runs of line ends
// only separate lines, so empty lines vanish from every stretch a routine
// rewrites. A line's own line end is the first CR or LF after it plus one LF
// right behind that byte. Section and key texts compare without regard to
// letter case and match at the start of a line.
#pragma once

#include <string>
#include <string_view>

// The bytes the writer makes of a file holding oldBytes (empty for a new
// file) from the profile in memory; getSettingsData is not called.
std::string profileFileText(std::string_view oldBytes);

// The same text, in a buffer of the writer's own that stays valid until the
// next call; releaseProfileText lets the writer drop its buffers when they
// are far larger than this text needed, and keep them for the next save
// otherwise.
std::string_view composeProfileText(std::string_view oldBytes);
void releaseProfileText();

// The same by comparing every record with every later one and applying
// every key edit to the whole text one after the other (the slow, obviously
// faithful way; for tests and benchmarks).
std::string profileFileTextKeyByKey(std::string_view oldBytes);

// "Yes" when flag is not 0, else "No".
const char* yesNoText(unsigned char flag);

// Sets key (with its "=", e.g. "ScanRemovable=") to value in the first
// section whose header line begins with section (e.g. "[Options]"); adds
// the key or the section when missing. Rewritten lines end in CR LF.
std::string setKey(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view value);

// 1 when the lines of text (what follows an "[Object]" header line), up to
// the next section opener, hold a "Names=" line whose value equals names
// (an empty value matches an empty names text); else 0.
int findObjectSection(std::string_view text, std::string_view names);

// Sets key to value in the "[Object]" section whose Names= value is names;
// appends such a section when there is none. Rewritten lines end in LF; a
// key line replaced in place ends in CR LF.
std::string setObjectKey(std::string_view file, std::string_view names, std::string_view key,
                         std::string_view value);

// Removes every section whose header line begins with header, with its
// lines up to the next section opener. Kept lines end in LF.
std::string deleteSection(std::string_view file, std::string_view header);

// Helpers shared with the writer.
namespace prfedit {

// One line of a text: [begin, end) without its line end; next is the offset
// just after its line end (== end when the line reaches the end of the text).
struct LineRef {
    size_t begin = 0;
    size_t end = 0;
    size_t next = 0;
    bool hasEnd = false;
};

// Takes the next line at or after pos (skipping line-end bytes); false at
// the end of the text. pos moves to the line's next.
bool nextLine(std::string_view text, size_t& pos, LineRef& line);

// True when the line after pos exists and begins with "[".
bool nextLineIsOpener(std::string_view text, size_t pos);

// ASCII case-insensitive "text begins with prefix".
bool startsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace prfedit
