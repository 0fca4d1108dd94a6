// The text a save writes: the profile in memory (objectList and
// ProfileSettings) made into the bytes of a ".prf" file in the new dialect,
// as an edit of the old file's text. Scan objects with equal settings share
// one "[Object]" section (merge.cpp); the plan notes every line the save
// writes (plan.cpp); one pass over the old text's lines edits them
// (onepass.cpp, with the "[Object]" sections in objectsections.cpp) to the
// very bytes that applying every key edit to the whole text one after the
// other gives (keybykey.cpp, the slow, obviously faithful way).
//
// The key edits take the file's bytes and give the bytes the file holds
// afterwards. Lines are the runs of bytes between CR and LF bytes; runs of
// line ends only separate lines, so empty lines vanish from every stretch an
// edit rewrites. A line's own line end is the first CR or LF after it plus
// one LF right behind that byte. Section and key texts compare without
// regard to letter case. Every edit works only in the sections a header
// opens for a reader (the header alone on its line, after leading blanks):
// the lines of a section that a reader skips (as under "[Object] ;mine")
// stay as they are; only the old dialect's "[Location]" and "[Actions]"
// sections go whenever their header line's text begins with that name (see
// headsRemovedSection). A whole-profile key is set on the key's lines as a
// reader takes them (the last one replaced, the earlier ones left out); in
// the writer's own "[Object]" sections, which hold each key once (every
// "[Object]" section a reader opens is removed first), a key text matches at
// the start of a line. A line whose text begins with "[" opens a
// section (ending the one before it), whether a reader knows it or not.
#pragma once

#include "store/asciicase.h"
#include "store/textbuffer.h"
#include "store/textfile.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct KeyDescriptor;
struct ObjectRecord;

// The text of a save ------------------------------------------------------------

// The bytes the writer makes of a file holding oldBytes (empty for a new
// file) from the profile in memory; getSettingsData is not called.
std::string profileFileText(std::string_view oldBytes);

// The same text, in a buffer of the writer's own that stays valid until the
// next call; releaseProfileText lets the writer drop its buffers when they
// are far larger than this text needed, and keep them for the next save
// otherwise.
std::string_view composeProfileText(std::string_view oldBytes);
void releaseProfileText();
// The first place that the text composed last writes unmarked though it
// begins with "*" or "." (so that a reader would take it for another,
// marked place); empty when it writes none.
const std::string& unmarkedPlaceOfComposedText();

// The same by comparing every record with every later one and applying
// every key edit to the whole text one after the other (the slow, obviously
// faithful way; for tests and benchmarks).
std::string profileFileTextKeyByKey(std::string_view oldBytes);

// The key edits ------------------------------------------------------------------

// "Yes" when flag is not 0, else "No".
const char* yesNoText(unsigned char flag);

// Sets key (with its "=", e.g. "ScanRemovable=") to value where a reader
// takes it from, in the sections that a header line of exactly section (e.g.
// "[Options]", in any letter case, nothing after its "]") opens: the key's
// line a reader reads last is replaced and the key's earlier lines there are
// left out (a reader keeps an earlier value under an empty text, so a stale
// copy could come back); without one, the key goes at the end of the first
// such section, or, without one, of a section added at the end. Rewritten
// lines end in CR LF.
std::string setKey(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view value);

// 1 when the lines of text (what follows an "[Object]" header line), up to
// the next section opener, hold a "Names=" line whose value equals names
// (an empty value matches an empty names text); else 0.
int findObjectSection(std::string_view text, std::string_view names);

// Sets key to value in the "[Object]" section (one a reader opens) whose
// Names= value is names; appends such a section when there is none.
// Rewritten lines end in LF; a key line replaced in place ends in CR LF.
std::string setObjectKey(std::string_view file, std::string_view names, std::string_view key,
                         std::string_view value);

// Removes every section whose header line headsRemovedSection (see there),
// with its lines up to the next section opener. Kept lines end in LF.
std::string deleteSection(std::string_view file, std::string_view header);

// What the files of the save share.
namespace prfsave {

// Lines of a text (keybykey.cpp) ---------------------------------------------------

inline bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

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

// Whether line opens the section header ("[Options]") for a reader: its
// text as read is header in any letter case, nothing after its "]".
bool isHeaderOf(std::string_view line, std::string_view header);

// Whether line heads a section that a save removes for header: for
// "[Object]", a section a reader opens (isHeaderOf), so that one the reader
// skips stays; for "[Location]" and "[Actions]", any line whose text, after
// leading blanks, begins with header in any letter case, since the reader
// tells the file's dialect by finding these texts.
bool headsRemovedSection(std::string_view line, std::string_view header);

// True when the line after pos exists and opens a section.
bool nextLineIsOpener(std::string_view text, size_t pos);

// Merging records of equal settings (merge.cpp) ------------------------------------

// For each of a list of hashes, the index of the next later entry with the
// same hash (none: the size of the list): equal hashes chained in list
// order, found through one table instead of a sort.
std::vector<size_t> sameHashChains(const std::vector<std::uint64_t>& hashes);

// Whether the record has a section of its own: it has names, and no
// record before it took them.
bool mergeable(const ObjectRecord* r);

// Every record with names takes the names of each later record of equal
// settings, in list order, as comparing every record with every later one
// would (pairwise: does just that). nameCount: the names of all records.
void mergeEqualRecords(const std::vector<ObjectRecord*>& records, size_t nameCount, bool pairwise);

// The plan (plan.cpp) ----------------------------------------------------------------

// A key line of the plan, "Key=value"; its bytes lie in the plan's arena.
// key: the key's place among the keys of its section.
struct PlannedLine {
    std::uint32_t begin = 0, keyEnd = 0, end = 0;
    std::uint8_t key = 0;
};
// One "[Object]" section: its key lines, the first being "Names=".
struct PlannedSection {
    size_t firstLine = 0, lineCount = 0;
};
struct PlannedSetting {
    std::string_view header;  // "[Options]"
    PlannedLine line;
};
struct SavePlan {
    TextBuffer arena;
    std::vector<PlannedLine> objectLines;
    std::vector<PlannedSection> objects;
    std::vector<PlannedSetting> settings;
    // The object sections stand in the arena as the writer appends them
    // after the old lines: each "[Object]" and key line followed by LF, an
    // empty line after each section. The block is that text after the first
    // "[Object]" line, up to the end of the last key line.
    size_t blockBegin = 0, blockEnd = 0;
    bool lineEndInValue = false;  // some name or text holds a CR or LF byte
    // The first name a Names= value holds unmarked though a reader would
    // take it for a marked one (writtenAsAnotherPlace); empty when none.
    std::string unmarkedPlace;

    std::string_view text(const PlannedLine& l) const { return arena.view().substr(l.begin, l.end - l.begin); }
    std::string_view key(const PlannedLine& l) const { return arena.view().substr(l.begin, l.keyEnd - l.begin); }
    std::string_view value(const PlannedLine& l) const {
        return arena.view().substr(l.keyEnd, l.end - l.keyEnd);
    }
    const PlannedLine& line(const PlannedSection& s, size_t i) const { return objectLines[s.firstLine + i]; }
    std::string_view names(const PlannedSection& s) const { return value(line(s, 0)); }
};

// The keys the writer writes, of "[Object]" or of the whole-profile
// sections, in writing order, with their "Key=" texts.
struct WrittenKey {
    const KeyDescriptor* descriptor;
    std::string keyText;  // "Memory="
};
const std::vector<WrittenKey>& writtenKeys(bool object);

// The whole-profile key written as keyText ("Sound=") in the section of
// header ("[Customize]"), in any letter case; null when none is.
const KeyDescriptor* writtenSettingKey(std::string_view header, std::string_view keyText);

// A key that the writer never writes can share a written key's field: a
// "Verbose" line ORs a digit into the byte of the three message keys, so
// that, read after them, it can turn a message back on. undoesSetting: whether
// line (its text as a reader takes it, in a section of key's) is such a
// line that, read after the line of key with value, leaves key's bits other
// than that line set them. undoableByUnwrittenKey: whether any line can.
// A save then writes the key's line after the last such line.
bool undoesSetting(std::string_view line, const KeyDescriptor& key, std::string_view value);
bool undoableByUnwrittenKey(const KeyDescriptor& key);

// Merges records of equal settings (borrowing the names of the later ones),
// notes every section's key lines, and gives every record back exactly the
// names and kinds it had. pairwise: compare every record with every later
// one, as the slow, obviously faithful process does.
void planSave(SavePlan& plan, bool pairwise);

// The key-by-key process (keybykey.cpp) ----------------------------------------------

// A text that does not end in a line end gets CR LF.
void endWithLineEnd(std::string& text);

// The plan's edits applied to the whole text one after the other.
std::string applyKeyByKey(std::string_view oldBytes, const SavePlan& plan);

// The one pass (onepass.cpp, objectsections.cpp) -------------------------------------
//
// The text is held as its lines, each with the run of line-end bytes that
// follows it, and every edit is made on them as the key-by-key edit makes it
// on the bytes. An edit rewrites the text line by line up to the line it
// changes, which gives every line before it the line end that rewriting
// writes (it depends only on whether the next line opens a section); that is
// done once per line, with a note of how far the lines already hold it.

struct Line {
    std::string_view text;
    std::string_view sep;  // the line-end bytes after it; empty only for the last line
};

// The line ends that rewriting writes.
inline constexpr std::string_view lf = "\n", lfLf = "\n\n", crLf = "\r\n", crLfCrLf = "\r\n\r\n";

inline bool opens(const Line& l) { return isSectionOpener(l.text); }

// The length of the line end at the start of sep: its first byte and one LF
// right behind it.
inline size_t lineEndLength(std::string_view sep) { return sep.size() > 1 && sep[1] == '\n' ? 2 : 1; }

// Texts made while editing that are not in the old text or the plan.
class Keeper {
public:
    std::string_view keep(std::string s) {
        store_.push_back(std::move(s));
        return store_.back();
    }
    // A run of n LF bytes.
    std::string_view lfRun(size_t n) {
        static const std::string many(64, '\n');
        return n <= many.size() ? std::string_view(many).substr(0, n) : keep(std::string(n, '\n'));
    }
    // CR LF, then what followed the old line end of sep.
    std::string_view crLfThenRest(std::string_view sep) {
        std::string_view rest = sep.substr(lineEndLength(sep));
        return rest.empty() ? crLf : keep("\r\n" + std::string(rest));
    }

private:
    std::deque<std::string> store_;
};

// Appends the plan's "[Object]" sections after lines (the old lines; lead:
// the line ends before the first of them) as the key-by-key edits of every
// planned key leave them. asBlock: no later edit touches the lines after the
// first "[Object]" line, which may then stand as one line of the plan's text.
// False when the sections outgrow the room counted for them (which cannot
// happen); the text is then made key by key.
bool appendObjectSections(const SavePlan& plan, bool asBlock, std::vector<Line>& lines, std::string_view& lead,
                          Keeper& keeper);

}  // namespace prfsave
