// The one table of profile keys: for every key of both dialects, its
// section, name, value encoding, the field it carries and the bound, mask or
// highest digit of its parser. The reader offers each line to the keys of
// its section through this table; the writer walks the same table to write
// the new dialect.
//
// Writing with the table:
//   for (const KeyDescriptor& k : profileKeys())
//       if (k.dialect == Dialect::New && k.written) ...
// The entries of the new dialect stand in the order the writer writes them:
// first the keys of "[Object]" (Names first), then the whole-profile
// sections Options, Report, ActionWithInfected, ActionWithSuspicion,
// ActionWithCorrupted, TempFiles, Priority, Mail, Customize, each with its
// keys in order. For the text of a key's value call formatKeyValue with a
// KeyContext: for "[Object]" keys set record to the record being written;
// for the others set head to objectList (Symlinks reads the head record) and
// settings to &ProfileSettings. "Names" has no value here: the writer builds
// the names text from the record's chain itself.
#pragma once

#include "store/profile.h"
#include "store/textbuffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

enum class Dialect : std::uint8_t { Old, New };

enum class KeyKind : std::uint8_t {
    YesNo,        // "Yes"/"No" (read also "None")
    Bit,          // "Yes"/"No" over mask; read also one decimal digit
    Digit,        // one digit 0..mask ("%d")
    Decimal,      // "%ld", unset -1
    FileMode,     // "No" for -1 (unset), else "%lo"
    Text,         // heap text; empty value keeps the old one
    TextBounded,  // text of at most bound characters; a longer value is ignored
    Names,        // names list, kept as the record's namesText until the post-pass
};

// Whose field a key carries.
enum class KeyOwner : std::uint8_t {
    Record,      // currentObject (new dialect "[Object]") or the head record (old dialect)
    Head,        // always the head record (Symlinks, CrossFs of the old dialect)
    Settings,    // ProfileSettings
};

// How a key's value is written when it is not simply its field.
enum class KeyWrite : std::uint8_t {
    Plain,
    LowNibble,      // InfectedAction: the low four bits of actionCode
    DisinfCode,     // IfDisinfImpossible: from the high four bits of actionCode; no line without a code
    SymlinksMode,   // Symlinks: the two low bits of linkFlags in decimal
};

// How the reader shares an old-dialect "[Actions]" value of the infected
// group with the other two groups.
enum class KeyShare : std::uint8_t { None, ToAllGroups };

// The field a key carries (or a control of the settings pages shows).
using FieldRef = std::variant<std::uint8_t*, std::int32_t*, std::string*, std::optional<std::string>*>;

struct KeyContext {
    ObjectRecord* record = nullptr;             // owner Record
    ObjectRecord* head = nullptr;               // owner Head
    ProfileSettingsBlock* settings = nullptr;   // owner Settings
};

// The fields' accessors, shared by this table and the settings pages:
// recordField<&ObjectRecord::Memory>, headField<&ObjectRecord::linkFlags>,
// settingsField<&ProfileSettingsBlock::Sound>,
// actionField<&ProfileSettingsBlock::infectedActions, &ActionSettings::Copy>.
// Each gives the field in the context's owner, or a null pointer of the
// field's type when the context has no such owner.
template <auto Member>
FieldRef recordField(const KeyContext& c) {
    using T = std::remove_reference_t<decltype(c.record->*Member)>;
    return c.record ? &(c.record->*Member) : static_cast<T*>(nullptr);
}

template <auto Member>
FieldRef headField(const KeyContext& c) {
    using T = std::remove_reference_t<decltype(c.head->*Member)>;
    return c.head ? &(c.head->*Member) : static_cast<T*>(nullptr);
}

template <auto Member>
FieldRef settingsField(const KeyContext& c) {
    using T = std::remove_reference_t<decltype(c.settings->*Member)>;
    return c.settings ? &(c.settings->*Member) : static_cast<T*>(nullptr);
}

template <auto Group, auto Member>
FieldRef actionField(const KeyContext& c) {
    using T = std::remove_reference_t<decltype(c.settings->*Group.*Member)>;
    return c.settings ? &(c.settings->*Group.*Member) : static_cast<T*>(nullptr);
}

struct KeyDescriptor {
    Dialect dialect;
    const char* section;   // without brackets, e.g. "Options"
    const char* key;       // without "=", e.g. "ScanRemovable"
    KeyKind kind;
    KeyOwner owner;
    FieldRef (*field)(const KeyContext&);  // the field in the owner; null pointer inside when the owner is missing
    std::uint32_t mask = 0;    // Bit: the key's bits; Digit: the highest digit
    std::uint32_t bound = 0;   // TextBounded: the longest value taken
    bool written = false;      // the writer writes this key (new dialect only)
    KeyWrite write = KeyWrite::Plain;
    KeyShare share = KeyShare::None;
};

// Every key of both dialects: the new dialect in writing order, then the old one.
const std::vector<KeyDescriptor>& profileKeys();

// The section names of a dialect, in the order the reader tries them.
const std::vector<const char*>& profileSections(Dialect dialect);

// The text the writer puts after "key=" for this key, from the context's
// fields. False when the writer writes no line for it (a key that is only
// read, Names, or IfDisinfImpossible whose code is none of the four).
bool formatKeyValue(const KeyDescriptor& key, const KeyContext& context, std::string& value);
// The same text appended to out (nothing appended when false).
bool appendKeyValue(const KeyDescriptor& key, const KeyContext& context, std::string& out);
bool appendKeyValue(const KeyDescriptor& key, const KeyContext& context, TextBuffer& out);

