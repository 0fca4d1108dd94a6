/*
 * Builds, once, the table of every profile key in both dialects and turns a key's current value
 * into its written text. Each row gives its dialect, section, key, kind, owner and a function that
 * finds its field through a KeyContext. New rows are written and read, while Old rows are only
 * read. Old rows are copied by name from New rows already in the table, so New rows must be pushed
 * first, with the infected action group before the others.
 */
#include "store/keys.h"

#include <cstring>
#include <initializer_list>

namespace {

using R = ObjectRecord;
using P = ProfileSettingsBlock;
using A = ActionSettings;
using K = KeyKind;
using O = KeyOwner;

// The write form and sharing start at KeyDescriptor's defaults. written follows the dialect alone,
// so every Old row is only read. mask and bound are 0 unless given.
KeyDescriptor key(Dialect d, const char* section, const char* name, KeyKind kind, KeyOwner owner,
                  FieldRef (*field)(const KeyContext&), std::uint32_t mask = 0, std::uint32_t bound = 0) {
    KeyDescriptor k{d, section, name, kind, owner, field};
    k.mask = mask;
    k.bound = bound;
    k.written = d == Dialect::New;
    return k;
}

// Shorthands for the table.
#define NEW(section, name, kind, owner, field, ...) \
    key(Dialect::New, section, name, kind, owner, field, ##__VA_ARGS__)
// The ## before __VA_ARGS__ drops the comma when no mask or bound follows, so short rows take
// key()'s defaults.
#define OLD(section, name, kind, owner, field, ...) \
    key(Dialect::Old, section, name, kind, owner, field, ##__VA_ARGS__)
// These macros turn a member name into the address of a field-finding function for that member of
// ObjectRecord (REC, HEAD) or ProfileSettingsBlock (SET).
#define REC(f) &recordField<&R::f>
#define HEAD(f) &headField<&R::f>
#define SET(f) &settingsField<&P::f>

// Keeps a New row readable but stops appendValue from writing it; used for SelfExtArchives and
// Verbose.
KeyDescriptor readOnly(KeyDescriptor k) {
    k.written = false;
    return k;
}
// Picks one of appendValue's special forms for byte fields, in place of the Plain output of the
// row's kind.
KeyDescriptor writtenAs(KeyDescriptor k, KeyWrite w) {
    k.write = w;
    return k;
}
KeyDescriptor sharedByGroups(KeyDescriptor k) {
    k.share = KeyShare::ToAllGroups;
    return k;
}

// An old-dialect key that the new dialect names alike: the new row of that
// name (for the keys every action group has, the infected group's, which
// comes first) in the old section, only read. A name no new row has gives
// a row without a field.
KeyDescriptor oldAs(const std::vector<KeyDescriptor>& t, const char* section, const char* name) {
    // Only New rows match, so earlier Old rows never shadow them, and the first match wins.
    // Because the infected group's rows are pushed first, shared names such as CopyWithPath or
    // ChModTo find that group's row. Only kind, owner, field, mask and bound carry over, so
    // special write forms are not copied.
    for (const KeyDescriptor& k : t)
        if (k.dialect == Dialect::New && std::strcmp(k.key, name) == 0)
            return key(Dialect::Old, section, k.key, k.kind, k.owner, k.field, k.mask, k.bound);
    // This fallback row has a null field, which appendValue never reaches because Old rows are not
    // written.
    return key(Dialect::Old, section, name, K::YesNo, O::Settings, nullptr);
}

void addOld(std::vector<KeyDescriptor>& t, const char* section, std::initializer_list<const char*> names) {
    for (const char* name : names) t.push_back(oldAs(t, section, name));
}

// One action group's section: the same seven keys for each group, of which
// the first two carry the group's word.
template <auto Group>
void addActionGroup(std::vector<KeyDescriptor>& t, const char* section, const char* copyKey, const char* folderKey) {
    // The parentheses keep the comma inside actionField's template arguments from splitting the
    // macro arguments. Group selects which ActionSettings member of ProfileSettingsBlock every row
    // of this section reaches.
    t.push_back(NEW(section, copyKey, K::YesNo, O::Settings, (&actionField<Group, &A::Copy>)));
    t.push_back(NEW(section, folderKey, K::Text, O::Settings, (&actionField<Group, &A::Folder>)));
    t.push_back(NEW(section, "CopyWithPath", K::YesNo, O::Settings, (&actionField<Group, &A::CopyWithPath>)));
    t.push_back(NEW(section, "ChangeExt", K::YesNo, O::Settings, (&actionField<Group, &A::ChangeExt>)));
    t.push_back(NEW(section, "NewExtension", K::Text, O::Settings, (&actionField<Group, &A::NewExtension>)));
    t.push_back(NEW(section, "ChownTo", K::TextBounded, O::Settings, (&actionField<Group, &A::ChownTo>), 0,
                    static_cast<std::uint32_t>(chownToMax)));
    t.push_back(NEW(section, "ChModTo", K::FileMode, O::Settings, (&actionField<Group, &A::ChModTo>)));
}

std::vector<KeyDescriptor> buildTable() {
    // New rows go first because oldAs, further down, looks them up by name in this same vector.
    std::vector<KeyDescriptor> t;
    // New dialect, in the order the writer writes it.
    t.push_back(NEW("Object", "Names", K::Names, O::Record, REC(namesText)));
    t.push_back(NEW("Object", "Memory", K::YesNo, O::Record, REC(Memory)));
    t.push_back(NEW("Object", "Sectors", K::YesNo, O::Record, REC(Sectors)));
    t.push_back(NEW("Object", "Files", K::YesNo, O::Record, REC(Files)));
    t.push_back(NEW("Object", "FileMask", K::Digit, O::Record, REC(FileMask), 3));
    t.push_back(NEW("Object", "UserMask", K::Text, O::Record, REC(UserMask)));
    t.push_back(NEW("Object", "ExcludeFiles", K::Digit, O::Record, REC(ExcludeFiles), 3));
    t.push_back(NEW("Object", "ExcludeMask", K::Text, O::Record, REC(ExcludeMask)));
    t.push_back(NEW("Object", "ExcludeDir", K::Text, O::Record, REC(ExcludeDir)));
    t.push_back(NEW("Object", "Packed", K::YesNo, O::Record, REC(Packed)));
    t.push_back(NEW("Object", "Archives", K::YesNo, O::Record, REC(Archives)));
    t.push_back(NEW("Object", "MailBases", K::YesNo, O::Record, REC(MailBases)));
    t.push_back(NEW("Object", "MailPlain", K::YesNo, O::Record, REC(MailPlain)));
    t.push_back(NEW("Object", "Embedded", K::YesNo, O::Record, REC(Embedded)));
    // InfectedAction is read as a digit into actionCode but written as its low four bits: an
    // actionCode of 0x25 is written as 5.
    t.push_back(writtenAs(NEW("Object", "InfectedAction", K::Digit, O::Record, REC(actionCode), 3), KeyWrite::LowNibble));
    t.push_back(NEW("Object", "BackupInfected", K::YesNo, O::Record, REC(BackupInfected)));
    // The written digit is derived from actionCode by disinfImpossibleFromCode, not from the
    // IfDisinfImpossible byte; a negative result leaves the key out.
    t.push_back(writtenAs(NEW("Object", "IfDisinfImpossible", K::Digit, O::Record, REC(IfDisinfImpossible), 3),
                          KeyWrite::DisinfCode));
    t.push_back(NEW("Object", "Warnings", K::YesNo, O::Record, REC(Warnings)));
    t.push_back(NEW("Object", "CodeAnalyser", K::YesNo, O::Record, REC(CodeAnalyser)));
    t.push_back(NEW("Object", "RedundantScan", K::YesNo, O::Record, REC(RedundantScan)));
    t.push_back(NEW("Object", "SubDirectories", K::YesNo, O::Record, REC(SubDirectories)));
    t.push_back(NEW("Object", "CrossFs", K::Bit, O::Record, REC(linkFlags), linkCrossFs));
    t.push_back(readOnly(NEW("Object", "SelfExtArchives", K::YesNo, O::Record, REC(SelfExtArchives))));

    t.push_back(NEW("Options", "ScanRemovable", K::YesNo, O::Settings, SET(ScanRemovable)));
    t.push_back(NEW("Options", "ScanSubDirAtEnd", K::YesNo, O::Settings, SET(ScanSubDirAtEnd)));
    t.push_back(NEW("Options", "ParallelScan", K::YesNo, O::Settings, SET(ParallelScan)));
    t.push_back(NEW("Options", "LimitForProcess", K::Decimal, O::Settings, SET(LimitForProcess)));
    t.push_back(NEW("Options", "EndlesslyScan", K::YesNo, O::Settings, SET(EndlesslyScan)));
    t.push_back(NEW("Options", "ScanDelay", K::Decimal, O::Settings, SET(ScanDelay)));
    // Symlinks belongs to the head record and is written as the number linkFlags &
    // linkSymlinksMask, not as Yes or No.
    t.push_back(writtenAs(NEW("Options", "Symlinks", K::Bit, O::Head, HEAD(linkFlags), linkSymlinksMask),
                          KeyWrite::SymlinksMode));

    // Report and UseSysLog are bits 1 and 2 of one reportFlags value. The Show keys below share
    // showFlags the same way, one bit each from 1 to 64.
    t.push_back(NEW("Report", "Report", K::Bit, O::Settings, SET(reportFlags), 1));
    t.push_back(NEW("Report", "UseSysLog", K::Bit, O::Settings, SET(reportFlags), 2));
    t.push_back(NEW("Report", "ReportFileName", K::Text, O::Settings, SET(ReportFileName)));
    t.push_back(NEW("Report", "Append", K::YesNo, O::Settings, SET(Append)));
    t.push_back(NEW("Report", "ReportFileLimit", K::YesNo, O::Settings, SET(ReportFileLimit)));
    t.push_back(NEW("Report", "ReportFileSize", K::Decimal, O::Settings, SET(ReportFileSize)));
    t.push_back(NEW("Report", "ExtReport", K::YesNo, O::Settings, SET(ExtReport)));
    t.push_back(NEW("Report", "RepCreateFlag", K::FileMode, O::Settings, SET(RepCreateFlag)));
    t.push_back(NEW("Report", "UseCR", K::YesNo, O::Settings, SET(UseCR)));
    t.push_back(NEW("Report", "RepForEachDisk", K::YesNo, O::Settings, SET(RepForEachDisk)));
    t.push_back(NEW("Report", "LongStrings", K::YesNo, O::Settings, SET(LongStrings)));
    t.push_back(NEW("Report", "UserReport", K::YesNo, O::Settings, SET(UserReport)));
    // UserReportName is bounded by 511, and SendTo and CC below by 40.
    t.push_back(NEW("Report", "UserReportName", K::TextBounded, O::Settings, SET(UserReportName), 0, 511));
    t.push_back(NEW("Report", "ShowOK", K::Bit, O::Settings, SET(showFlags), 1));
    t.push_back(NEW("Report", "ShowPack", K::Bit, O::Settings, SET(showFlags), 2));
    t.push_back(NEW("Report", "ShowPassworded", K::Bit, O::Settings, SET(showFlags), 4));
    t.push_back(NEW("Report", "ShowSuspision", K::Bit, O::Settings, SET(showFlags), 8));
    t.push_back(NEW("Report", "ShowWarning", K::Bit, O::Settings, SET(showFlags), 16));
    t.push_back(NEW("Report", "ShowCorrupted", K::Bit, O::Settings, SET(showFlags), 32));
    t.push_back(NEW("Report", "ShowUnknown", K::Bit, O::Settings, SET(showFlags), 64));

    // The infected group must come first, because oldAs takes the first New row of a shared key
    // name.
    addActionGroup<&P::infectedActions>(t, "ActionWithInfected", "InfectedCopy", "InfectedFolder");
    addActionGroup<&P::suspiciousActions>(t, "ActionWithSuspicion", "SuspiciousCopy", "SuspiciousFolder");
    addActionGroup<&P::corruptedActions>(t, "ActionWithCorrupted", "CorruptedCopy", "CorruptedFolder");

    t.push_back(NEW("TempFiles", "UseMemoryFiles", K::YesNo, O::Settings, SET(UseMemoryFiles)));
    t.push_back(NEW("TempFiles", "LimitForMemFiles", K::Decimal, O::Settings, SET(LimitForMemFiles)));
    t.push_back(NEW("TempFiles", "MemFilesMaxSize", K::Decimal, O::Settings, SET(MemFilesMaxSize)));
    t.push_back(NEW("TempFiles", "TempPath", K::Text, O::Settings, SET(TempPath)));

    t.push_back(NEW("Priority", "Father", K::Decimal, O::Settings, SET(Father)));
    t.push_back(NEW("Priority", "Child", K::Decimal, O::Settings, SET(Child)));

    t.push_back(NEW("Mail", "SendMail", K::YesNo, O::Settings, SET(SendMail)));
    t.push_back(NEW("Mail", "SendOnEach", K::YesNo, O::Settings, SET(SendOnEach)));
    t.push_back(NEW("Mail", "SendAtEnd", K::YesNo, O::Settings, SET(SendAtEnd)));
    t.push_back(NEW("Mail", "SendTo", K::TextBounded, O::Settings, SET(SendTo), 0, 40));
    t.push_back(NEW("Mail", "CC", K::TextBounded, O::Settings, SET(CC), 0, 40));

    t.push_back(NEW("Customize", "Sound", K::YesNo, O::Settings, SET(Sound)));
    t.push_back(NEW("Customize", "UpdateCheck", K::YesNo, O::Settings, SET(UpdateCheck)));
    t.push_back(NEW("Customize", "UpdateInterval", K::Decimal, O::Settings, SET(UpdateInterval)));
    t.push_back(NEW("Customize", "OtherMessages", K::Bit, O::Settings, SET(messageFlags), 1));
    t.push_back(NEW("Customize", "RedundantMessage", K::Bit, O::Settings, SET(messageFlags), 2));
    t.push_back(NEW("Customize", "DeleteAllMessage", K::Bit, O::Settings, SET(messageFlags), 4));
    t.push_back(NEW("Customize", "ExitOnBadBases", K::YesNo, O::Settings, SET(ExitOnBadBases)));
    t.push_back(NEW("Customize", "UseExtendedExitCode", K::YesNo, O::Settings, SET(UseExtendedExitCode)));
    // Verbose, bit 16 of messageFlags, is read but never written.
    t.push_back(readOnly(NEW("Customize", "Verbose", K::Bit, O::Settings, SET(messageFlags), 16)));

    // Old dialect (read only); every per-object key goes to the head record.
    // Its sections hold these keys, in this order.
    t.push_back(OLD("Location", "List", K::Names, O::Record, REC(namesText)));
    addOld(t, "Location", {"SubDirectories", "ScanSubDirAtEnd"});
    addOld(t, "Objects", {"Memory", "Sectors", "Files", "Packed", "Archives", "MailBases", "MailPlain", "FileMask",
                          "ExcludeFiles", "UserMask", "ExcludeMask", "ExcludeDir"});
    addOld(t, "Actions", {"InfectedFolder", "SuspiciousFolder", "InfectedAction", "ChownTo", "ChModTo",
                          "InfectedCopy", "SuspiciousCopy"});
    // The New dialect has these three keys once per group, so the row found for the infected group
    // is marked as shared by the groups.
    for (const char* name : {"CopyWithPath", "ChangeExt", "NewExtension"})
        t.push_back(sharedByGroups(oldAs(t, "Actions", name)));
    // Symlinks here copies the New row along with its head owner. CrossFs needs its own row
    // because its New row belongs to the record.
    addOld(t, "Options", {"ReportFileSize", "Warnings", "CodeAnalyser", "RedundantScan", "ShowOK", "ShowPack",
                          "ShowPassworded", "ShowSuspision", "ShowWarning", "ShowCorrupted", "ShowUnknown", "Sound",
                          "Symlinks"});
    // CrossFs is the head record's here, as Symlinks is.
    t.push_back(OLD("Options", "CrossFs", K::Bit, O::Head, HEAD(linkFlags), linkCrossFs));
    addOld(t, "Options", {"UseMemoryFiles", "LimitForMemFiles", "MemFilesMaxSize", "Report", "UseSysLog",
                          "ReportFileName", "ExtReport", "RepForEachDisk", "LongStrings", "Append", "ReportFileLimit",
                          "UserReport", "UseCR", "UserReportName", "RepCreateFlag"});
    addOld(t, "Customize", {"OtherMessages", "ExitOnBadBases", "UseExtendedExitCode", "Verbose"});
    addOld(t, "Priority", {"Father", "Child"});
    addOld(t, "Mail", {"SendMail", "SendOnEach", "SendAtEnd", "SendTo", "CC"});
    // Color has no New row, so its row is given directly and is only ever read.
    t.push_back(OLD("Monitor", "Color", K::YesNo, O::Settings, SET(Color)));
    return t;
}

template <typename Out>
void appendYesNo(Out& out, bool flag) {
    out.append(flag ? "Yes" : "No", flag ? 3 : 2);
}

// Appends value in decimal ("%ld") or octal ("%lo").
template <typename Out>
void appendNumber(Out& out, long value, unsigned base) {
    // 32 bytes hold the longest output: a 64-bit value takes 22 octal digits, plus a sign.
    char digits[32];
    char* end = digits + sizeof digits;
    char* p = end;
    // Negating in unsigned arithmetic avoids overflow for the most negative long; -5 gives a
    // magnitude of 5.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Digits fill the buffer from its end backwards, and the do-while writes at least one, so 0
    // gives "0".
    do {
        *--p = static_cast<char>('0' + magnitude % base);
        magnitude /= base;
    } while (magnitude);
    if (value < 0) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}

}  // namespace

const std::vector<KeyDescriptor>& profileKeys() {
    // Built on the first call, with the thread-safe initialisation of a function-local static, and
    // shared afterwards.
    static const std::vector<KeyDescriptor> table = buildTable();
    return table;
}

const std::vector<const char*>& profileSections(Dialect dialect) {
    static const std::vector<const char*> oldSections = {"Location", "Objects",  "Actions", "Options",
                                                         "Customize", "Priority", "Mail",    "Monitor"};
    static const std::vector<const char*> newSections = {
        "Object",    "Options", "Report",   "ActionWithInfected", "ActionWithSuspicion", "ActionWithCorrupted",
        "TempFiles", "Socket",  "Priority", "Mail",               "Customize"};
    return dialect == Dialect::Old ? oldSections : newSections;
}

bool formatKeyValue(const KeyDescriptor& k, const KeyContext& context, std::string& value) {
    // value is cleared first, so a false return leaves it empty.
    value.clear();
    return appendKeyValue(k, context, value);
}

namespace {

template <typename Out>
bool appendValue(const KeyDescriptor& k, const KeyContext& context, Out& out) {
    // Unwritten rows stop here before k.field is called; these include every Old row and therefore
    // every row without a field. Names keys are never produced here either.
    if (!k.written || k.kind == KeyKind::Names) return false;
    // FieldRef is tried as a pointer to a byte, a 32-bit integer, a string and an optional string
    // in turn. A null pointer of any of them means the field is absent in this context and gives
    // false.
    FieldRef field = k.field(context);
    if (auto p = std::get_if<std::uint8_t*>(&field)) {
        if (!*p) return false;
        std::uint8_t v = **p;
        // Special write forms apply only to byte fields; Plain falls through to output by kind.
        switch (k.write) {
            case KeyWrite::LowNibble: appendNumber(out, v & 0x0f, 10); return true;
            case KeyWrite::DisinfCode: {
                // The digit comes from the code in actionCode, not from the field itself.
                if (!context.record) return false;
                int digit = disinfImpossibleFromCode(context.record->actionCode);
                if (digit < 0) return false;
                appendNumber(out, digit, 10);
                return true;
            }
            case KeyWrite::SymlinksMode: appendNumber(out, v & linkSymlinksMask, 10); return true;
            case KeyWrite::Plain: break;
        }
        // For a Plain byte, YesNo is Yes for any nonzero value, Bit tests the row's mask, and
        // other kinds are written in decimal.
        if (k.kind == KeyKind::YesNo) appendYesNo(out, v != 0);
        else if (k.kind == KeyKind::Bit) appendYesNo(out, (v & k.mask) != 0);
        else appendNumber(out, v, 10);
        return true;
    }
    if (auto p = std::get_if<std::int32_t*>(&field)) {
        if (!*p) return false;
        std::int32_t v = **p;
        switch (k.kind) {
            case KeyKind::Bit: appendYesNo(out, (v & k.mask) != 0); break;
            // -1 is written as No and any other mode in octal; for example, 420 is written as 644.
            case KeyKind::FileMode:
                if (v == -1)
                    appendYesNo(out, false);
                else
                    appendNumber(out, static_cast<long>(static_cast<std::uint32_t>(v)), 8);
                break;
            default: appendNumber(out, v, 10); break;
        }
        return true;
    }
    if (auto p = std::get_if<std::string*>(&field)) {
        if (!*p) return false;
        out.append((*p)->data(), (*p)->size());
        return true;
    }
    // An unset optional still counts as written, with an empty value; a set one gives its text.
    if (auto p = std::get_if<std::optional<std::string>*>(&field)) {
        if (!*p) return false;
        if (**p) out.append((**p)->data(), (**p)->size());
        return true;
    }
    return false;
}

}  // namespace

// The std::string and TextBuffer overloads share appendValue, which needs only append(pointer,
// length) from its output.
bool appendKeyValue(const KeyDescriptor& k, const KeyContext& context, std::string& out) {
    return appendValue(k, context, out);
}

bool appendKeyValue(const KeyDescriptor& k, const KeyContext& context, TextBuffer& out) {
    return appendValue(k, context, out);
}
