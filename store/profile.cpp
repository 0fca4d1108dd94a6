/*
 * Holds the profile's in-memory state: the global settings block and a singly linked list of
 * object records, where each record owns a chain of names with first and last pointers. Adding,
 * removing or re-kinding records and names raises a version counter that objectListVersion
 * reports. Name lookups compare names after comparableName across all records, and adding a name
 * that already exists merges its kind bits rather than adding a second entry. setProfileDefaults
 * empties the list and leaves exactly one default record at its head.
 */
#include "store/profile.h"

#include "store/hashing.h"
#include "store/tempdir.h"

#include <cstring>
#include <new>

ProfileSettingsBlock ProfileSettings;
ObjectRecord* objectList = nullptr;
ObjectRecord* currentObject = nullptr;

namespace {

std::uint64_t listVersion = 0;

}  // namespace

// Deleting a record frees every name in its chain and raises the version.
ObjectRecord::~ObjectRecord() { releaseNameChain(this); }

std::string_view comparableName(std::string_view name) {
    if (name.size() > 512) name = name.substr(0, 512);
    // Names compare on at most 512 characters with one trailing backslash dropped, so "a\" and "a"
    // are the same name; objectNameHash hashes this same form, so equal names hash equal.
    if (!name.empty() && name.back() == '\\') name.remove_suffix(1);
    return name;
}

bool sameObjectName(std::string_view a, std::string_view b) { return comparableName(a) == comparableName(b); }

char nameMark(std::uint8_t kind) {
    switch (kind & 0x0f) {
    case nameKindSelected: return '*';
    case nameKindExcluded: return '.';
    default: return 0;
    }
}

bool nameNeedsMark(std::string_view name) { return !name.empty() && (name.front() == '*' || name.front() == '.'); }

std::uint64_t objectNameHash(std::string_view name) { return mixBytes(hashSeed, comparableName(name)); }

std::uint64_t objectListVersion() { return listVersion; }

void objectListChanged() { ++listVersion; }

std::uint8_t disinfImpossibleCode(std::uint8_t ifDisinfImpossible) {
    // The codes are 0 to 0x10, 1 (through default) to 0x00, 2 to 0x40 and 3 to 0x20; any other
    // value also gives 0x00, which disinfImpossibleFromCode reads back as 1.
    switch (ifDisinfImpossible) {
        case 0: return 0x10;
        case 2: return 0x40;
        case 3: return 0x20;
        default: return 0x00;
    }
}

void rebuildActionCode(ObjectRecord& record) {
    // The low four bits are kept and the high four replaced: actionCode 0x23 with
    // IfDisinfImpossible 2 becomes 0x43.
    record.actionCode = static_cast<std::uint8_t>((record.actionCode & 0x0f) |
                                                  disinfImpossibleCode(record.IfDisinfImpossible));
}

int disinfImpossibleFromCode(std::uint8_t actionCode) {
    switch (actionCode & 0xf0) {
        case 0x10: return 0;
        case 0x00: return 1;
        case 0x40: return 2;
        case 0x20: return 3;
        default: return -1;
    }
}

ObjectRecord* newObjectRecord() { return new (std::nothrow) ObjectRecord(); }

void freeObjectRecord(ObjectRecord* record) { delete record; }

int copyObjectSettings(ObjectRecord* d, const ObjectRecord* s) {
    if (!d) return 1;
    if (!s) return 0;
    d->Memory = s->Memory;
    d->Sectors = s->Sectors;
    d->Files = s->Files;
    d->Packed = s->Packed;
    d->Archives = s->Archives;
    d->SelfExtArchives = s->SelfExtArchives;
    d->MailBases = s->MailBases;
    d->MailPlain = s->MailPlain;
    d->Embedded = s->Embedded;
    d->FileMask = s->FileMask;
    d->UserMask = s->UserMask;
    d->ExcludeFiles = s->ExcludeFiles;
    d->ExcludeMask = s->ExcludeMask;
    d->ExcludeDir = s->ExcludeDir;
    d->BackupInfected = s->BackupInfected;
    d->IfDisinfImpossible = s->IfDisinfImpossible;
    d->Warnings = s->Warnings;
    d->CodeAnalyser = s->CodeAnalyser;
    d->RedundantScan = s->RedundantScan;
    d->SubDirectories = s->SubDirectories;
    d->linkFlags = s->linkFlags;
    // The high four bits are rebuilt from the copied IfDisinfImpossible rather than copied from s;
    // the name chain and next are not copied.
    d->actionCode = static_cast<std::uint8_t>(s->actionCode & 0x0f);
    rebuildActionCode(*d);
    return 0;
}

int appendObjectRecord(ObjectRecord* record) {
    if (!record) return 0;
    objectListChanged();
    // The appended record becomes the tail whatever next it brought with it.
    record->next = nullptr;
    if (!objectList) {
        objectList = record;
        return 0;
    }
    ObjectRecord* last = objectList;
    while (last->next) last = last->next;
    last->next = record;
    return 0;
}

int sameObjectSettings(const ObjectRecord* a, const ObjectRecord* b) {
    if (!a || !b) return 0;
    // Mask lists split on ";", ":", blank and ","; folder lists also split on "*". Since
    // listsDiffer compares tokens regardless of order, "a;b" and "b a" match. Name chains are not
    // compared.
    static const char masks[] = ";: ,";
    static const char folders[] = ";: ,*";
    if (a->Memory != b->Memory || a->Sectors != b->Sectors || a->Files != b->Files || a->Packed != b->Packed ||
        a->Archives != b->Archives || a->SelfExtArchives != b->SelfExtArchives || a->Embedded != b->Embedded ||
        a->MailBases != b->MailBases || a->MailPlain != b->MailPlain || a->FileMask != b->FileMask)
        return 0;
    if (listsDiffer(a->UserMask.c_str(), b->UserMask.c_str(), masks) != 0) return 0;
    if (a->ExcludeFiles != b->ExcludeFiles) return 0;
    if (listsDiffer(a->ExcludeMask.c_str(), b->ExcludeMask.c_str(), masks) != 0) return 0;
    if (listsDiffer(a->ExcludeDir.c_str(), b->ExcludeDir.c_str(), folders) != 0) return 0;
    if (a->actionCode != b->actionCode || a->BackupInfected != b->BackupInfected ||
        a->IfDisinfImpossible != b->IfDisinfImpossible || a->Warnings != b->Warnings ||
        a->CodeAnalyser != b->CodeAnalyser || a->RedundantScan != b->RedundantScan ||
        a->linkFlags != b->linkFlags || a->SubDirectories != b->SubDirectories)
        return 0;
    return 1;
}

int setProfileDefaults() {
    objectListChanged();
    while (objectList) {
        ObjectRecord* next = objectList->next;
        delete objectList;
        objectList = next;
    }
    objectList = newObjectRecord();
    // On failure the list stays empty and the settings keep their old values.
    if (!objectList) return 1;

    ProfileSettings = ProfileSettingsBlock();
    findTempDir(512, ProfileSettings.TempPath);
    return 0;
}

ObjectRecord* findObjectName(std::string_view name, std::int32_t classCode, ObjectName** found) {
    for (ObjectRecord* r = objectList; r; r = r->next) {
        // Each chain is searched only up to its first name with nameKindBorrowed set, and
        // classCode must match exactly.
        for (ObjectName* n = r->firstName; n && !(n->kind & nameKindBorrowed); n = n->next) {
            if (n->classCode != classCode) continue;
            if (sameObjectName(n->name, name)) {
                if (found) *found = n;
                return r;
            }
        }
    }
    return nullptr;
}

int addObjectName(ObjectRecord* record, std::string_view name, std::int32_t classCode, std::uint8_t kind) {
    ObjectName* entry = nullptr;
    // The lookup covers every record, so a name found in another record gets the new bits there.
    // Existing kind 1 plus kind 2 becomes 3 and returns 1; if any bit of kind is already set, it
    // returns 0 and nothing changes.
    if (findObjectName(name, classCode, &entry)) {
        if (entry->kind & kind) return 0;
        entry->kind = static_cast<std::uint8_t>(entry->kind | kind);
        objectListChanged();
        return 1;
    }
    // A null record still allows the merge above; only a new entry needs it.
    if (!record) return 0;
    ObjectName* added = new (std::nothrow) ObjectName();
    if (!added) return 0;
    added->name.assign(name.data(), name.size());
    added->classCode = classCode;
    added->kind = kind;
    objectListChanged();
    if (record->lastName)
        record->lastName->next = added;
    else
        record->firstName = added;
    record->lastName = added;
    return 1;
}

int addPath(ObjectRecord* record, std::string_view name, std::uint8_t kind) {
    return addObjectName(record, name, 0, kind);
}

void setSelectedKind(std::uint8_t kind) {
    objectListChanged();
    // Each name with bit 0 set takes kind as a whole and loses its other bits; unlike
    // findObjectName, this walk also passes borrowed names.
    for (ObjectRecord* r = objectList; r; r = r->next)
        for (ObjectName* n = r->firstName; n; n = n->next)
            if (n->kind & 1) n->kind = kind;
}

void setKindByClass(int group, std::uint8_t kind) {
    objectListChanged();
    for (ObjectRecord* r = objectList; r; r = r->next)
        for (ObjectName* n = r->firstName; n; n = n->next) {
            // Group 1 covers class codes 0x30 and 0x40, group 2 covers 0x50 and 0x60, and group 3
            // covers 0x70; any other group matches nothing, though the version still rises.
            bool member = (group == 1 && (n->classCode == 0x30 || n->classCode == 0x40)) ||
                          (group == 2 && (n->classCode == 0x50 || n->classCode == 0x60)) ||
                          (group == 3 && n->classCode == 0x70);
            if (member) n->kind = kind;
        }
}

void removeObjectName(ObjectRecord* record, ObjectName* entry) {
    if (!record || !entry) return;
    ObjectName* previous = nullptr;
    ObjectName* n = record->firstName;
    while (n && n != entry) {
        previous = n;
        n = n->next;
    }
    // An entry that is not in this record's chain is left alone, and the version is unchanged.
    if (!n) return;
    objectListChanged();
    (previous ? previous->next : record->firstName) = entry->next;
    if (record->lastName == entry) record->lastName = previous;
    delete entry;
}

void releaseNameChain(ObjectRecord* record) { truncateNameChain(record, nullptr); }

void truncateNameChain(ObjectRecord* record, ObjectName* keepLast) {
    if (!record) return;
    objectListChanged();
    // keepLast must lie in the record's chain; every name after it is deleted and it becomes the
    // tail.
    ObjectName* n = keepLast ? keepLast->next : record->firstName;
    while (n) {
        ObjectName* next = n->next;
        delete n;
        n = next;
    }
    if (keepLast) {
        keepLast->next = nullptr;
        record->lastName = keepLast;
    } else {
        record->firstName = nullptr;
        record->lastName = nullptr;
    }
}

int replaceString(std::string& field, std::string_view newText) {
    field.assign(newText.data(), newText.size());
    return 0;
}

int replaceString(std::optional<std::string>& field, std::string_view newText) {
    field.emplace(newText.data(), newText.size());
    return 0;
}

char* tokenize(char* text, const char* delimiters, char** cursor) { return strtok_r(text, delimiters, cursor); }

// The tokens view into text, so they are valid only while text lives. Runs of delimiters give no
// empty tokens: "a;;b " with ";: ," gives "a" and "b", a count of 2.
int splitList(std::string_view text, std::string_view delimiters, std::vector<std::string_view>& tokens) {
    tokens.clear();
    auto isDelimiter = [&](char c) {
        for (char d : delimiters)
            if (c == d) return true;
        return false;
    };
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && isDelimiter(text[i])) ++i;
        if (i == n) break;
        std::size_t end = i;
        while (end < n && !isDelimiter(text[end])) ++end;
        tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    return static_cast<int>(tokens.size());
}

int listsDiffer(const char* a, const char* b, std::string_view delimiters) {
    if (!a && !b) return 0;
    if (!a || !b) return 1;
    std::vector<std::string_view> first, second;
    // The lists differ when their token counts differ or when a token of a is not found in b;
    // order does not matter.
    if (splitList(a, delimiters, first) != splitList(b, delimiters, second)) return 1;
    for (std::string_view token : first) {
        bool present = false;
        for (std::string_view other : second)
            if (token == other) {
                present = true;
                break;
            }
        if (!present) return 1;
    }
    return 0;
}
