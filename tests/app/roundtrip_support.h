// Random profiles, and the settings a load gives, for the tests that load a
// profile, save it without a change and compare the saved file's settings
// with the first load's. The profiles are made from the profile key table
// itself (every key a random value of its kind), so a key added to the
// table is covered without a change here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KeyDescriptor;

struct RandomProfile {
    std::string text;  // the file's bytes
    // Lines no key takes outside the object sections (foreign sections and
    // keys), in file order: a save into the file itself keeps them.
    std::vector<std::string> keptLines;
};

// The profile of seed. Its locations include names beginning with "." or
// "*", each written marked, selected or excluded, as a file can hold them.
// Its TempPath values name folder, which must exist,
// some with "/." steps appended to make them long. handEdited: the file
// also has the shapes hand-edited profiles have: a whole-profile section
// whose header has text after its "]" (which a reader skips with its lines,
// kept by a save), such an "[Object]" section naming locations of the
// profile, a key twice in its section, a section twice.
RandomProfile randomProfile(unsigned seed, const std::string& folder, bool handEdited = false);

// Sets every setting a save writes, of the whole profile and of every
// location's record, to a random value other than the one it has, one the
// settings pages and the property dialog can hold. TempPath values name
// folder, which must exist.
void setRandomSettings(unsigned seed, const std::string& folder);

// One setting of the profile in memory.
struct Setting {
    std::string where;  // "[Options]", "[Report]", ... or "location " and the location's name
    const KeyDescriptor* key;
    std::string value;  // printable
};
using SettingList = std::vector<Setting>;

// The settings of the profile in memory: every key of the whole-profile
// sections, then for every location (in name order) its kind and every
// key of its record.
SettingList currentSettings();

// Whether a reader takes the first character of name, written unmarked, for
// a mark ("*" selected, "." excluded): then a file holds name only marked.
bool takenForMarked(const std::string& name);

// The kind Space on the location list gives a location of kind: plain,
// selected, excluded, plain again (any other kind one further), but a name
// taken for marked (takenForMarked) gets selected in place of any kind
// written unmarked (low four bits neither 1 nor 2).
std::uint8_t kindAfterSpace(const std::string& name, std::uint8_t kind);

// Sets the kind that settings (as currentSettings gives them) expect for
// the location name.
void setExpectedKind(SettingList& settings, const std::string& name, std::uint8_t kind);

// The default of every key (record keys from a new record). Call while the
// profile holds its defaults.
SettingList defaultSettings();

enum class SaveKind { fresh, inPlace };  // a new file (Scan now) or the loaded file itself

// The settings a save of a profile loaded as loaded must give, once read
// back: loaded with the changes the system makes on purpose.
SettingList expectedAfterSave(const SettingList& loaded, const SettingList& defaults, SaveKind kind);

// The first setting of expected that actual does not hold (a value, a
// location missing or added), described with both values; empty when none.
std::string firstDifference(const SettingList& expected, const SettingList& actual);

// A number key of the saved text whose value text does not stand for the
// number that was read back (as -1 written as its 32-bit pattern);
// empty when none.
std::string numberTextDifference(const std::string& savedText, const SettingList& readBack);

// The first of kept that the saved text no longer holds in that order
// (lines taken between CR and LF bytes); empty when all are there.
std::string missingKeptLine(const std::string& savedText, const std::vector<std::string>& kept);

// Empty when the keys of the table that the writer never writes are exactly
// those the round trip lists as changed on purpose; else what differs.
std::string unlistedReadOnlyKeys();

// A text in printable form: quoted, bytes outside 0x20..0x7e as \xNN,
// long texts shortened with their length given.
std::string printable(const std::string& text);
