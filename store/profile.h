// The scanner profile held in memory: the scan objects (objectList, a singly
// linked list of ObjectRecord, each with its chain of ObjectName entries),
// the cursor currentObject, and the whole-profile block ProfileSettings with
// its three ActionSettings groups; their defaults, and the operations on
// records, names and small text lists that the reader, the writer and the
// front end share.
//
// Ownership: objectList owns every record; a record owns its texts and its
// name chain (deleting a record releases its chain, never its next record);
// currentObject owns nothing. Texts are std::string; the two texts whose
// "none" differs from "empty" (a record's namesText and an action group's
// NewExtension) are std::optional<std::string>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of a record's name chain.
struct ObjectName {
    std::string name;            // the path as the user or the file gave it
    std::int32_t classCode = 0;  // 0 for every path
    std::uint8_t kind = 0;       // low nibble: 0 plain, 1 selected ("*"), 2 excluded ("."), 3 both;
                                 // bit 7: first name of a record borrowed while the writer merges
    ObjectName* next = nullptr;
};

constexpr std::uint8_t nameKindPlain = 0;
constexpr std::uint8_t nameKindSelected = 1;
constexpr std::uint8_t nameKindExcluded = 2;
constexpr std::uint8_t nameKindBorrowed = 0x80;

// One scan object ("[Object]" section): its names and its settings.
// The member initialisers are the record defaults.
struct ObjectRecord {
    std::optional<std::string> namesText;  // raw Names=/List= value between reading and the post-pass
    ObjectName* firstName = nullptr;
    ObjectName* lastName = nullptr;
    std::uint8_t Memory = 0;
    std::uint8_t Sectors = 0;
    std::uint8_t Files = 1;
    std::uint8_t Packed = 1;
    std::uint8_t Archives = 1;
    std::uint8_t SelfExtArchives = 1;
    std::uint8_t MailBases = 1;
    std::uint8_t MailPlain = 0;
    std::uint8_t Embedded = 1;
    std::uint8_t FileMask = 0;            // 0 smart, 1 programs, 2 all, 3 UserMask
    std::string UserMask;
    std::uint8_t ExcludeFiles = 0;        // bit 0 ExcludeMask, bit 1 ExcludeDir
    std::string ExcludeMask = "*.txt *.cmd";
    std::string ExcludeDir;
    std::uint8_t actionCode = 0;          // low nibble InfectedAction, high nibble IfDisinfImpossible code
    std::uint8_t BackupInfected = 0;
    std::uint8_t IfDisinfImpossible = 1;
    std::uint8_t Warnings = 1;
    std::uint8_t CodeAnalyser = 1;
    std::uint8_t RedundantScan = 0;
    std::uint8_t SubDirectories = 1;
    std::uint8_t linkFlags = 4;           // bits 0-1 Symlinks (head record only), bit 2 CrossFs
    ObjectRecord* next = nullptr;

    ObjectRecord() = default;
    ObjectRecord(const ObjectRecord&) = delete;
    ObjectRecord& operator=(const ObjectRecord&) = delete;
    ~ObjectRecord();  // releases the name chain (not the next record)
};

constexpr std::uint8_t linkSymlinksMask = 0x03;
constexpr std::uint8_t linkCrossFs = 0x04;

// The high nibble of actionCode for an IfDisinfImpossible value (0..3);
// 0 for any other value.
std::uint8_t disinfImpossibleCode(std::uint8_t ifDisinfImpossible);
// Keeps the low nibble of actionCode and sets the high nibble from IfDisinfImpossible.
void rebuildActionCode(ObjectRecord& record);
// The IfDisinfImpossible digit that the high nibble of actionCode stands for,
// or -1 when it holds none of the four codes.
int disinfImpossibleFromCode(std::uint8_t actionCode);

// What to do with infected, suspicious or corrupted objects.
struct ActionSettings {
    std::uint8_t Copy = 0;
    std::uint8_t CopyWithPath = 0;
    std::string ChownTo;                      // at most chownToMax characters
    std::uint8_t ChangeExt = 0;
    std::optional<std::string> NewExtension;  // none is written as an empty value
    std::int32_t ChModTo = -1;                // -1 unset (written "No")
    std::string Folder;                       // each group's own, see actionDefaults
};

// An action group at its defaults, copying into folder.
inline ActionSettings actionDefaults(const char* folder) {
    ActionSettings a;
    a.Folder = folder;
    return a;
}

constexpr std::size_t chownToMax = 39;     // longest ChownTo
constexpr std::size_t mailAddressMax = 79; // longest SendTo and CC the block holds

// The whole-profile settings. The process-wide instance is ProfileSettings.
// The member initialisers are the profile defaults; setProfileDefaults puts
// them back and finds TempPath.
struct ProfileSettingsBlock {
    std::uint8_t ScanSubDirAtEnd = 0;
    std::uint8_t ScanRemovable = 1;
    std::uint8_t EndlesslyScan = 0;
    std::int32_t ScanDelay = -1;
    std::uint8_t ParallelScan = 0;
    std::int32_t LimitForProcess = 16;
    std::uint8_t reportFlags = 0;        // bit 0 Report, bit 1 UseSysLog
    std::string ReportFileName = "report.txt";
    std::uint8_t Append = 0;
    std::uint8_t ReportFileLimit = 0;
    std::int32_t ReportFileSize = 0;
    std::int32_t RepCreateFlag = 0644;   // file mode, written in octal; -1 unset ("No")
    std::uint8_t ExtReport = 1;
    std::uint8_t UseCR = 0;
    std::uint8_t RepForEachDisk = 1;
    std::uint8_t LongStrings = 0;
    std::uint8_t UserReport = 0;
    std::string UserReportName = "userreport.log";
    std::int32_t showFlags = 0x7e;       // bits 0..6: OK, Pack, Passworded, Suspision, Warning, Corrupted, Unknown
    std::uint8_t UseMemoryFiles = 0;
    std::int32_t LimitForMemFiles = -1;
    std::int32_t MemFilesMaxSize = -1;
    std::string TempPath;                // found by setProfileDefaults; at most 511 characters
    std::int32_t Father = 0;
    std::int32_t Child = 0;
    std::uint8_t socketEnabled = 1;
    std::string socketPath = "/var/run/RuxCtl";
    std::uint8_t SendMail = 0;
    std::uint8_t SendOnEach = 1;
    std::uint8_t SendAtEnd = 1;
    std::string SendTo = "root";         // at most mailAddressMax characters
    std::string CC;                      // at most mailAddressMax characters
    std::uint8_t Sound = 1;
    std::uint8_t UpdateCheck = 0;
    std::int32_t UpdateInterval = 90;
    std::int32_t messageFlags = 1;       // bit 0 OtherMessages, 1 RedundantMessage, 2 DeleteAllMessage, 4 Verbose
    std::uint8_t ExitOnBadBases = 1;
    std::uint8_t UseExtendedExitCode = 0;
    std::uint8_t Color = 0;
    ActionSettings infectedActions = actionDefaults("Infected");
    ActionSettings suspiciousActions = actionDefaults("Suspicious");
    ActionSettings corruptedActions = actionDefaults("Corrupted");
};

extern ProfileSettingsBlock ProfileSettings;
extern ObjectRecord* objectList;     // head record; never empty after setProfileDefaults
extern ObjectRecord* currentObject;  // record being filled or edited; owns nothing

// A number that changes whenever the operations below add, release, link or
// unlink a record or a name of objectList or change a name's kind. A view
// that remembers where entries stand in the list trusts what it remembers
// only while the number is the one it found them under.
std::uint64_t objectListVersion();
// For code that links, unlinks or re-kinds names itself.
void objectListChanged();

// Records ------------------------------------------------------------------

// A new, unlinked record with the record defaults and no names; null when
// memory runs out.
ObjectRecord* newObjectRecord();
// Releases a record with everything it owns (not its next record).
void freeObjectRecord(ObjectRecord* record);
// Copies every setting (Memory .. linkFlags) from source; actionCode takes the
// source's low nibble and a high nibble rebuilt from IfDisinfImpossible.
// Names and next are left alone. 0; 1 when destination is null.
int copyObjectSettings(ObjectRecord* destination, const ObjectRecord* source);
// Links record after the last record of objectList; clears its next. 0.
int appendObjectRecord(ObjectRecord* record);
// 1 when the two records' settings are equal (names not compared), else 0.
int sameObjectSettings(const ObjectRecord* a, const ObjectRecord* b);
// Every ProfileSettings field at its default, objectList one default record
// (the previous list released; currentObject is then stale). 0; 1 when the
// head record cannot be made.
int setProfileDefaults();

// Names --------------------------------------------------------------------

// Two names are one place when their comparable parts (at most the first
// 512 characters, one trailing backslash removed) are equal byte for byte:
// letter case counts, as the file system counts it. Every lookup of a place
// compares names so.
std::string_view comparableName(std::string_view name);
bool sameObjectName(std::string_view a, std::string_view b);
// A hash of the comparable part of a name: names that are one place hash alike.
std::uint64_t objectNameHash(std::string_view name);
// The mark a Names= value puts before a name of this kind: '*' when its low
// four bits are 1 (selected), '.' when they are 2 (excluded), none (0) for
// every other kind, plain and 3 among them (the borrowed mark aside).
char nameMark(std::uint8_t kind);
// Whether a name must stand in a Names= value with a mark: a reader takes a
// leading "*" or "." for one, so unmarked it would come back as another,
// marked place (".x" as the excluded "x"). Such a name is never written
// unmarked: the location list skips plain for it, and the writer refuses a
// save that would write it so.
bool nameNeedsMark(std::string_view name);
// Whether a name of this kind would be written unmarked though it needs a
// mark, and so be read back as another place.
inline bool writtenAsAnotherPlace(std::string_view name, std::uint8_t kind) {
    return nameMark(kind) == 0 && nameNeedsMark(name);
}
// The record holding an entry of that name (sameObjectName) and class; the
// walk of a chain stops at an entry with the borrowed mark. Null when none;
// the entry through found when given.
ObjectRecord* findObjectName(std::string_view name, std::int32_t classCode, ObjectName** found = nullptr);
// Appends a name to record, or ORs kind into the entry that already holds
// it (in any record). 1 when appended or a kind bit was added; 0 when the
// entry already had one of the kind bits (or memory ran out).
int addObjectName(ObjectRecord* record, std::string_view name, std::int32_t classCode, std::uint8_t kind);
// addObjectName with class code 0.
int addPath(ObjectRecord* record, std::string_view name, std::uint8_t kind);
// Every entry whose kind has bit 0 set gets kind = value (all chains, in full).
void setSelectedKind(std::uint8_t kind);
// Every entry whose classCode is in group 1 (0x30, 0x40), 2 (0x50, 0x60) or
// 3 (0x70) gets kind = value.
void setKindByClass(int group, std::uint8_t kind);
// Unlinks entry from record's chain and releases it; firstName and lastName
// stay valid (both null once the chain is empty). Nothing when the chain
// does not hold the entry.
void removeObjectName(ObjectRecord* record, ObjectName* entry);
// Releases every name of the record's chain and leaves it empty.
void releaseNameChain(ObjectRecord* record);
// Releases the names after keepLast (the whole chain when keepLast is null)
// and makes keepLast the chain's last entry. The writer uses it to give a
// record back the names it held before a merge.
void truncateNameChain(ObjectRecord* record, ObjectName* keepLast);

// Small text operations ----------------------------------------------------

// Replaces the field's text by a copy of newText. 0.
int replaceString(std::string& field, std::string_view newText);
int replaceString(std::optional<std::string>& field, std::string_view newText);
// The next token, as strtok_r gives it (text null after the first call).
char* tokenize(char* text, const char* delimiters, char** cursor);
// Splits text into the maximal runs of characters not in delimiters.
// Returns the number of tokens.
int splitList(std::string_view text, std::string_view delimiters, std::vector<std::string_view>& tokens);
// 0 when the lists hold the same tokens (case-sensitive, as sets counted by
// size), 1 when they differ; a null text differs from any non-null text.
int listsDiffer(const char* a, const char* b, std::string_view delimiters);
