#include "store/keys.h"

namespace {

using R = ObjectRecord;
using P = ProfileSettingsBlock;
using A = ActionSettings;
using K = KeyKind;
using O = KeyOwner;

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
#define OLD(section, name, kind, owner, field, ...) \
    key(Dialect::Old, section, name, kind, owner, field, ##__VA_ARGS__)
#define REC(f) &recordField<&R::f>
#define HEAD(f) &headField<&R::f>
#define SET(f) &settingsField<&P::f>
#define ACT(g, f) &actionField<&P::g, &A::f>

KeyDescriptor readOnly(KeyDescriptor k) {
    k.written = false;
    return k;
}
KeyDescriptor writtenAs(KeyDescriptor k, KeyWrite w) {
    k.write = w;
    return k;
}
KeyDescriptor sharedByGroups(KeyDescriptor k) {
    k.share = KeyShare::ToAllGroups;
    return k;
}

// One action group's section: the same seven keys for each group, of which
// the first two carry the group's word.
template <auto Group>
void addActionGroup(std::vector<KeyDescriptor>& t, const char* section, const char* copyKey, const char* folderKey) {
    t.push_back(NEW(section, copyKey, K::Boolean, O::Settings, (&actionField<Group, &A::Copy>)));
    t.push_back(NEW(section, folderKey, K::Text, O::Settings, (&actionField<Group, &A::Folder>)));
    t.push_back(NEW(section, "CopyWithPath", K::Boolean, O::Settings, (&actionField<Group, &A::CopyWithPath>)));
    t.push_back(NEW(section, "ChangeExt", K::Boolean, O::Settings, (&actionField<Group, &A::ChangeExt>)));
    t.push_back(NEW(section, "NewExtension", K::Text, O::Settings, (&actionField<Group, &A::NewExtension>)));
    t.push_back(NEW(section, "ChownTo", K::TextBounded, O::Settings, (&actionField<Group, &A::ChownTo>), 0,
                    static_cast<std::uint32_t>(chownToMax)));
    t.push_back(NEW(section, "ChModTo", K::FileMode, O::Settings, (&actionField<Group, &A::ChModTo>)));
}

std::vector<KeyDescriptor> buildTable() {
    std::vector<KeyDescriptor> t;
    // New dialect, in the order the writer writes it.
    t.push_back(NEW("Object", "Names", K::Names, O::Record, REC(namesText)));
    t.push_back(NEW("Object", "Memory", K::Boolean, O::Record, REC(Memory)));
    t.push_back(NEW("Object", "Sectors", K::Boolean, O::Record, REC(Sectors)));
    t.push_back(NEW("Object", "Files", K::Boolean, O::Record, REC(Files)));
    t.push_back(NEW("Object", "FileMask", K::Digit, O::Record, REC(FileMask), 3));
    t.push_back(NEW("Object", "UserMask", K::Text, O::Record, REC(UserMask)));
    t.push_back(NEW("Object", "ExcludeFiles", K::Digit, O::Record, REC(ExcludeFiles), 3));
    t.push_back(NEW("Object", "ExcludeMask", K::Text, O::Record, REC(ExcludeMask)));
    t.push_back(NEW("Object", "ExcludeDir", K::Text, O::Record, REC(ExcludeDir)));
    t.push_back(NEW("Object", "Packed", K::Boolean, O::Record, REC(Packed)));
    t.push_back(NEW("Object", "Archives", K::Boolean, O::Record, REC(Archives)));
    t.push_back(NEW("Object", "MailBases", K::Boolean, O::Record, REC(MailBases)));
    t.push_back(NEW("Object", "MailPlain", K::Boolean, O::Record, REC(MailPlain)));
    t.push_back(NEW("Object", "Embedded", K::Boolean, O::Record, REC(Embedded)));
    t.push_back(writtenAs(NEW("Object", "InfectedAction", K::Digit, O::Record, REC(actionCode), 3), KeyWrite::LowNibble));
    t.push_back(NEW("Object", "BackupInfected", K::Boolean, O::Record, REC(BackupInfected)));
    t.push_back(writtenAs(NEW("Object", "IfDisinfImpossible", K::Digit, O::Record, REC(IfDisinfImpossible), 3),
                          KeyWrite::DisinfCode));
    t.push_back(NEW("Object", "Warnings", K::Boolean, O::Record, REC(Warnings)));
    t.push_back(NEW("Object", "CodeAnalyser", K::Boolean, O::Record, REC(CodeAnalyser)));
    t.push_back(NEW("Object", "RedundantScan", K::Boolean, O::Record, REC(RedundantScan)));
    t.push_back(NEW("Object", "SubDirectories", K::Boolean, O::Record, REC(SubDirectories)));
    t.push_back(NEW("Object", "CrossFs", K::Bit, O::Record, REC(linkFlags), linkCrossFs));
    t.push_back(readOnly(NEW("Object", "SelfExtArchives", K::Boolean, O::Record, REC(SelfExtArchives))));

    t.push_back(NEW("Options", "ScanRemovable", K::Boolean, O::Settings, SET(ScanRemovable)));
    t.push_back(NEW("Options", "ScanSubDirAtEnd", K::Boolean, O::Settings, SET(ScanSubDirAtEnd)));
    t.push_back(NEW("Options", "ParallelScan", K::Boolean, O::Settings, SET(ParallelScan)));
    t.push_back(NEW("Options", "LimitForProcess", K::Decimal, O::Settings, SET(LimitForProcess)));
    t.push_back(NEW("Options", "EndlesslyScan", K::Boolean, O::Settings, SET(EndlesslyScan)));
    t.push_back(NEW("Options", "ScanDelay", K::Decimal, O::Settings, SET(ScanDelay)));
    t.push_back(writtenAs(NEW("Options", "Symlinks", K::Bit, O::Head, HEAD(linkFlags), linkSymlinksMask),
                          KeyWrite::SymlinksMode));

    t.push_back(NEW("Report", "Report", K::Bit, O::Settings, SET(reportFlags), 1));
    t.push_back(NEW("Report", "UseSysLog", K::Bit, O::Settings, SET(reportFlags), 2));
    t.push_back(NEW("Report", "ReportFileName", K::Text, O::Settings, SET(ReportFileName)));
    t.push_back(NEW("Report", "Append", K::Boolean, O::Settings, SET(Append)));
    t.push_back(NEW("Report", "ReportFileLimit", K::Boolean, O::Settings, SET(ReportFileLimit)));
    t.push_back(NEW("Report", "ReportFileSize", K::Decimal, O::Settings, SET(ReportFileSize)));
    t.push_back(NEW("Report", "ExtReport", K::Boolean, O::Settings, SET(ExtReport)));
    t.push_back(NEW("Report", "RepCreateFlag", K::FileMode, O::Settings, SET(RepCreateFlag)));
    t.push_back(NEW("Report", "UseCR", K::Boolean, O::Settings, SET(UseCR)));
    t.push_back(NEW("Report", "RepForEachDisk", K::Boolean, O::Settings, SET(RepForEachDisk)));
    t.push_back(NEW("Report", "LongStrings", K::Boolean, O::Settings, SET(LongStrings)));
    t.push_back(NEW("Report", "UserReport", K::Boolean, O::Settings, SET(UserReport)));
    t.push_back(NEW("Report", "UserReportName", K::TextBounded, O::Settings, SET(UserReportName), 0, 511));
    t.push_back(NEW("Report", "ShowOK", K::Bit, O::Settings, SET(showFlags), 1));
    t.push_back(NEW("Report", "ShowPack", K::Bit, O::Settings, SET(showFlags), 2));
    t.push_back(NEW("Report", "ShowPassworded", K::Bit, O::Settings, SET(showFlags), 4));
    t.push_back(NEW("Report", "ShowSuspision", K::Bit, O::Settings, SET(showFlags), 8));
    t.push_back(NEW("Report", "ShowWarning", K::Bit, O::Settings, SET(showFlags), 16));
    t.push_back(NEW("Report", "ShowCorrupted", K::Bit, O::Settings, SET(showFlags), 32));
    t.push_back(NEW("Report", "ShowUnknown", K::Bit, O::Settings, SET(showFlags), 64));

    addActionGroup<&P::infectedActions>(t, "ActionWithInfected", "InfectedCopy", "InfectedFolder");
    addActionGroup<&P::suspiciousActions>(t, "ActionWithSuspicion", "SuspiciousCopy", "SuspiciousFolder");
    addActionGroup<&P::corruptedActions>(t, "ActionWithCorrupted", "CorruptedCopy", "CorruptedFolder");

    t.push_back(NEW("TempFiles", "UseMemoryFiles", K::Boolean, O::Settings, SET(UseMemoryFiles)));
    t.push_back(NEW("TempFiles", "LimitForMemFiles", K::Decimal, O::Settings, SET(LimitForMemFiles)));
    t.push_back(NEW("TempFiles", "MemFilesMaxSize", K::Decimal, O::Settings, SET(MemFilesMaxSize)));
    t.push_back(NEW("TempFiles", "TempPath", K::Text, O::Settings, SET(TempPath)));

    t.push_back(NEW("Priority", "Father", K::Decimal, O::Settings, SET(Father)));
    t.push_back(NEW("Priority", "Child", K::Decimal, O::Settings, SET(Child)));

    t.push_back(NEW("Mail", "SendMail", K::Boolean, O::Settings, SET(SendMail)));
    t.push_back(NEW("Mail", "SendOnEach", K::Boolean, O::Settings, SET(SendOnEach)));
    t.push_back(NEW("Mail", "SendAtEnd", K::Boolean, O::Settings, SET(SendAtEnd)));
    t.push_back(NEW("Mail", "SendTo", K::TextBounded, O::Settings, SET(SendTo), 0, 40));
    t.push_back(NEW("Mail", "CC", K::TextBounded, O::Settings, SET(CC), 0, 40));

    t.push_back(NEW("Customize", "Sound", K::Boolean, O::Settings, SET(Sound)));
    t.push_back(NEW("Customize", "UpdateCheck", K::Boolean, O::Settings, SET(UpdateCheck)));
    t.push_back(NEW("Customize", "UpdateInterval", K::Decimal, O::Settings, SET(UpdateInterval)));
    t.push_back(NEW("Customize", "OtherMessages", K::Bit, O::Settings, SET(messageFlags), 1));
    t.push_back(NEW("Customize", "RedundantMessage", K::Bit, O::Settings, SET(messageFlags), 2));
    t.push_back(NEW("Customize", "DeleteAllMessage", K::Bit, O::Settings, SET(messageFlags), 4));
    t.push_back(NEW("Customize", "ExitOnBadBases", K::Boolean, O::Settings, SET(ExitOnBadBases)));
    t.push_back(NEW("Customize", "UseExtendedExitCode", K::Boolean, O::Settings, SET(UseExtendedExitCode)));
    t.push_back(readOnly(NEW("Customize", "Verbose", K::Bit, O::Settings, SET(messageFlags), 16)));

    // Old dialect (read only); every per-object key goes to the head record.
    t.push_back(OLD("Location", "List", K::Names, O::Record, REC(namesText)));
    t.push_back(OLD("Location", "SubDirectories", K::Boolean, O::Record, REC(SubDirectories)));
    t.push_back(OLD("Location", "ScanSubDirAtEnd", K::Boolean, O::Settings, SET(ScanSubDirAtEnd)));

    t.push_back(OLD("Objects", "Memory", K::Boolean, O::Record, REC(Memory)));
    t.push_back(OLD("Objects", "Sectors", K::Boolean, O::Record, REC(Sectors)));
    t.push_back(OLD("Objects", "Files", K::Boolean, O::Record, REC(Files)));
    t.push_back(OLD("Objects", "Packed", K::Boolean, O::Record, REC(Packed)));
    t.push_back(OLD("Objects", "Archives", K::Boolean, O::Record, REC(Archives)));
    t.push_back(OLD("Objects", "MailBases", K::Boolean, O::Record, REC(MailBases)));
    t.push_back(OLD("Objects", "MailPlain", K::Boolean, O::Record, REC(MailPlain)));
    t.push_back(OLD("Objects", "FileMask", K::Digit, O::Record, REC(FileMask), 3));
    t.push_back(OLD("Objects", "ExcludeFiles", K::Digit, O::Record, REC(ExcludeFiles), 3));
    t.push_back(OLD("Objects", "UserMask", K::Text, O::Record, REC(UserMask)));
    t.push_back(OLD("Objects", "ExcludeMask", K::Text, O::Record, REC(ExcludeMask)));
    t.push_back(OLD("Objects", "ExcludeDir", K::Text, O::Record, REC(ExcludeDir)));

    t.push_back(OLD("Actions", "InfectedFolder", K::Text, O::Settings, ACT(infectedActions, Folder)));
    t.push_back(OLD("Actions", "SuspiciousFolder", K::Text, O::Settings, ACT(suspiciousActions, Folder)));
    t.push_back(OLD("Actions", "InfectedAction", K::Digit, O::Record, REC(actionCode), 3));
    t.push_back(OLD("Actions", "ChownTo", K::TextBounded, O::Settings, ACT(infectedActions, ChownTo), 0, 39));
    t.push_back(OLD("Actions", "ChModTo", K::FileMode, O::Settings, ACT(infectedActions, ChModTo)));
    t.push_back(OLD("Actions", "InfectedCopy", K::Boolean, O::Settings, ACT(infectedActions, Copy)));
    t.push_back(OLD("Actions", "SuspiciousCopy", K::Boolean, O::Settings, ACT(suspiciousActions, Copy)));
    t.push_back(sharedByGroups(OLD("Actions", "CopyWithPath", K::Boolean, O::Settings, ACT(infectedActions, CopyWithPath))));
    t.push_back(sharedByGroups(OLD("Actions", "ChangeExt", K::Boolean, O::Settings, ACT(infectedActions, ChangeExt))));
    t.push_back(sharedByGroups(OLD("Actions", "NewExtension", K::Text, O::Settings, ACT(infectedActions, NewExtension))));

    t.push_back(OLD("Options", "ReportFileSize", K::Decimal, O::Settings, SET(ReportFileSize)));
    t.push_back(OLD("Options", "Warnings", K::Boolean, O::Record, REC(Warnings)));
    t.push_back(OLD("Options", "CodeAnalyser", K::Boolean, O::Record, REC(CodeAnalyser)));
    t.push_back(OLD("Options", "RedundantScan", K::Boolean, O::Record, REC(RedundantScan)));
    t.push_back(OLD("Options", "ShowOK", K::Bit, O::Settings, SET(showFlags), 1));
    t.push_back(OLD("Options", "ShowPack", K::Bit, O::Settings, SET(showFlags), 2));
    t.push_back(OLD("Options", "ShowPassworded", K::Bit, O::Settings, SET(showFlags), 4));
    t.push_back(OLD("Options", "ShowSuspision", K::Bit, O::Settings, SET(showFlags), 8));
    t.push_back(OLD("Options", "ShowWarning", K::Bit, O::Settings, SET(showFlags), 16));
    t.push_back(OLD("Options", "ShowCorrupted", K::Bit, O::Settings, SET(showFlags), 32));
    t.push_back(OLD("Options", "ShowUnknown", K::Bit, O::Settings, SET(showFlags), 64));
    t.push_back(OLD("Options", "Sound", K::Boolean, O::Settings, SET(Sound)));
    t.push_back(OLD("Options", "Symlinks", K::Bit, O::Head, HEAD(linkFlags), linkSymlinksMask));
    t.push_back(OLD("Options", "CrossFs", K::Bit, O::Head, HEAD(linkFlags), linkCrossFs));
    t.push_back(OLD("Options", "UseMemoryFiles", K::Boolean, O::Settings, SET(UseMemoryFiles)));
    t.push_back(OLD("Options", "LimitForMemFiles", K::Decimal, O::Settings, SET(LimitForMemFiles)));
    t.push_back(OLD("Options", "MemFilesMaxSize", K::Decimal, O::Settings, SET(MemFilesMaxSize)));
    t.push_back(OLD("Options", "Report", K::Bit, O::Settings, SET(reportFlags), 1));
    t.push_back(OLD("Options", "UseSysLog", K::Bit, O::Settings, SET(reportFlags), 2));
    t.push_back(OLD("Options", "ReportFileName", K::Text, O::Settings, SET(ReportFileName)));
    t.push_back(OLD("Options", "ExtReport", K::Boolean, O::Settings, SET(ExtReport)));
    t.push_back(OLD("Options", "RepForEachDisk", K::Boolean, O::Settings, SET(RepForEachDisk)));
    t.push_back(OLD("Options", "LongStrings", K::Boolean, O::Settings, SET(LongStrings)));
    t.push_back(OLD("Options", "Append", K::Boolean, O::Settings, SET(Append)));
    t.push_back(OLD("Options", "ReportFileLimit", K::Boolean, O::Settings, SET(ReportFileLimit)));
    t.push_back(OLD("Options", "UserReport", K::Boolean, O::Settings, SET(UserReport)));
    t.push_back(OLD("Options", "UseCR", K::Boolean, O::Settings, SET(UseCR)));
    t.push_back(OLD("Options", "UserReportName", K::TextBounded, O::Settings, SET(UserReportName), 0, 511));
    t.push_back(OLD("Options", "RepCreateFlag", K::FileMode, O::Settings, SET(RepCreateFlag)));

    t.push_back(OLD("Customize", "OtherMessages", K::Bit, O::Settings, SET(messageFlags), 1));
    t.push_back(OLD("Customize", "ExitOnBadBases", K::Boolean, O::Settings, SET(ExitOnBadBases)));
    t.push_back(OLD("Customize", "UseExtendedExitCode", K::Boolean, O::Settings, SET(UseExtendedExitCode)));
    t.push_back(OLD("Customize", "Verbose", K::Bit, O::Settings, SET(messageFlags), 16));

    t.push_back(OLD("Priority", "Father", K::Decimal, O::Settings, SET(Father)));
    t.push_back(OLD("Priority", "Child", K::Decimal, O::Settings, SET(Child)));

    t.push_back(OLD("Mail", "SendMail", K::Boolean, O::Settings, SET(SendMail)));
    t.push_back(OLD("Mail", "SendOnEach", K::Boolean, O::Settings, SET(SendOnEach)));
    t.push_back(OLD("Mail", "SendAtEnd", K::Boolean, O::Settings, SET(SendAtEnd)));
    t.push_back(OLD("Mail", "SendTo", K::TextBounded, O::Settings, SET(SendTo), 0, 40));
    t.push_back(OLD("Mail", "CC", K::TextBounded, O::Settings, SET(CC), 0, 40));

    t.push_back(OLD("Monitor", "Color", K::Boolean, O::Settings, SET(Color)));
    return t;
}

template <typename Out>
void appendYesNo(Out& out, bool flag) {
    out.append(flag ? "Yes" : "No", flag ? 3 : 2);
}

// Appends value in decimal ("%ld") or octal ("%lo").
template <typename Out>
void appendNumber(Out& out, long value, unsigned base) {
    char digits[32];
    char* end = digits + sizeof digits;
    char* p = end;
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % base);
        magnitude /= base;
    } while (magnitude);
    if (value < 0) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}

}  // namespace

const std::vector<KeyDescriptor>& profileKeys() {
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
    value.clear();
    return appendKeyValue(k, context, value);
}

namespace {

template <typename Out>
bool appendValue(const KeyDescriptor& k, const KeyContext& context, Out& out) {
    if (!k.written || k.kind == KeyKind::Names) return false;
    FieldRef field = k.field(context);
    if (auto p = std::get_if<std::uint8_t*>(&field)) {
        if (!*p) return false;
        std::uint8_t v = **p;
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
        if (k.kind == KeyKind::Boolean) appendYesNo(out, v != 0);
        else if (k.kind == KeyKind::Bit) appendYesNo(out, (v & k.mask) != 0);
        else appendNumber(out, v, 10);
        return true;
    }
    if (auto p = std::get_if<std::int32_t*>(&field)) {
        if (!*p) return false;
        std::int32_t v = **p;
        switch (k.kind) {
            case KeyKind::Bit: appendYesNo(out, (v & k.mask) != 0); break;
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
    if (auto p = std::get_if<std::optional<std::string>*>(&field)) {
        if (!*p) return false;
        if (**p) out.append((**p)->data(), (**p)->size());
        return true;
    }
    return false;
}

}  // namespace

bool appendKeyValue(const KeyDescriptor& k, const KeyContext& context, std::string& out) {
    return appendValue(k, context, out);
}

bool appendKeyValue(const KeyDescriptor& k, const KeyContext& context, TextBuffer& out) {
    return appendValue(k, context, out);
}
