#include "store/reader.h"

#include "base/hooks.h"
#include "base/i18n.h"
#include "store/asciicase.h"
#include "store/ini.h"
#include "store/keptbuffer.h"
#include "store/keys.h"
#include "store/parsers.h"
#include "store/profile.h"
#include "store/tempdir.h"
#include "store/textfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace {

bool realAndEffectiveDiffer() { return ::getuid() != ::geteuid(); }

// The keys of one section of one dialect, with the length of each key's
// name; a line is offered only to the keys whose names are as long as its
// key name, in table order.
struct SectionKey {
    const KeyDescriptor* descriptor;
    std::size_t length;
    char first;        // the name's first letter in lower case
    bool hasAfterKey;  // afterKey has work for it
};
struct SectionKeys {
    std::vector<SectionKey> keys;  // by the length of their names, table order kept among equal lengths
    std::vector<std::size_t> start;  // where the names of each length start in keys, and one entry more

    void add(const SectionKey& key) { keys.push_back(key); }
    void index() {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const SectionKey& a, const SectionKey& b) { return a.length < b.length; });
        std::size_t longest = keys.empty() ? 0 : keys.back().length;
        start.assign(longest + 2, 0);
        for (std::size_t n = 0, k = 0; n < start.size(); ++n) {
            while (k < keys.size() && keys[k].length < n) ++k;
            start[n] = k;
        }
    }
    // The keys whose names have length n.
    std::pair<const SectionKey*, const SectionKey*> ofLength(std::size_t n) const {
        if (n + 1 >= start.size()) return {nullptr, nullptr};
        return {keys.data() + start[n], keys.data() + start[n + 1]};
    }
};

// The keys of each section of a dialect, in the order of profileSections.
const std::vector<SectionKeys>& keysBySection(Dialect dialect) {
    static const auto index = [] {
        std::vector<SectionKeys> tables[2];
        for (Dialect d : {Dialect::Old, Dialect::New}) {
            std::vector<SectionKeys>& table = tables[d == Dialect::New];
            const std::vector<const char*>& sections = profileSections(d);
            table.resize(sections.size());
            for (const KeyDescriptor& k : profileKeys())
                for (std::size_t s = 0; s < sections.size(); ++s)
                    if (k.dialect == d && std::strcmp(k.section, sections[s]) == 0)
                        table[s].add({&k, std::strlen(k.key), lowerAscii(k.key[0]),
                                            k.share != KeyShare::None || std::strcmp(k.key, "TempPath") == 0});
            for (SectionKeys& keys : table) keys.index();
        }
        return std::pair<std::vector<SectionKeys>, std::vector<SectionKeys>>(std::move(tables[0]), std::move(tables[1]));
    }();
    return dialect == Dialect::New ? index.second : index.first;
}

// The name a line gives its key: what stands before the first blank or "=".
// Only a key of exactly that name (in any case) can take the line.
std::string_view keyNameOf(std::string_view line) {
    // Letters and digits lie above "=".
    std::size_t n = findByteAtOrBelow(line, 0, '=');
    while (n < line.size() && line[n] != ' ' && line[n] != '=') n = findByteAtOrBelow(line, n + 1, '=');
    return line.substr(0, n);
}

// Offers the value of a line whose key name and "=" the caller has matched
// to that key; nonzero when the key took it.
int offerValue(const KeyDescriptor& k, std::string_view value, const KeyContext& context) {
    FieldRef field = k.field(context);
    switch (k.kind) {
        case KeyKind::YesNo:
            if (auto p = std::get_if<std::uint8_t*>(&field); p && *p) return parseBoolValue(value, **p);
            return 0;
        case KeyKind::Bit:
            if (auto p = std::get_if<std::uint8_t*>(&field); p && *p)
                return parseBitValue(value, **p, static_cast<std::uint8_t>(k.mask));
            if (auto p = std::get_if<std::int32_t*>(&field); p && *p) {
                // Bit keys of a 32-bit field work on its low byte.
                std::uint8_t low = static_cast<std::uint8_t>(**p & 0xff);
                int taken = parseBitValue(value, low, static_cast<std::uint8_t>(k.mask));
                **p = static_cast<std::int32_t>((static_cast<std::uint32_t>(**p) & ~0xffu) | low);
                return taken;
            }
            return 0;
        case KeyKind::Digit:
            if (auto p = std::get_if<std::uint8_t*>(&field); p && *p)
                return parseDigitValue(value, **p, static_cast<std::uint8_t>(k.mask));
            return 0;
        case KeyKind::Decimal:
        case KeyKind::FileMode:
            if (auto p = std::get_if<std::int32_t*>(&field); p && *p) {
                parseNumber(value, **p, k.kind == KeyKind::Decimal ? NumberFormat::Decimal : NumberFormat::Octal);
                return 1;
            }
            return 0;
        case KeyKind::Text:
        case KeyKind::Names:
            if (auto p = std::get_if<std::string*>(&field); p && *p) return parseStringValue(value, **p);
            if (auto p = std::get_if<std::optional<std::string>*>(&field); p && *p)
                return parseStringValue(value, **p);
            return 0;
        case KeyKind::TextBounded:
            if (auto p = std::get_if<std::string*>(&field); p && *p) return parseStringBufValue(value, **p, k.bound);
            return 0;
    }
    return 0;
}

// What the reader does after some keys have taken their line.
void afterKey(const KeyDescriptor& k, Dialect dialect) {
    ProfileSettingsBlock& p = ProfileSettings;
    if (dialect == Dialect::New && std::strcmp(k.key, "TempPath") == 0) {
        struct stat st;
        if (!p.TempPath.empty() && ::stat(p.TempPath.c_str(), &st) != 0) {
            p.TempPath.clear();
            findTempDir(512, p.TempPath);
        }
        return;
    }
    if (k.share != KeyShare::ToAllGroups) return;
    if (std::strcmp(k.key, "CopyWithPath") == 0) {
        p.suspiciousActions.CopyWithPath = p.corruptedActions.CopyWithPath = p.infectedActions.CopyWithPath;
    } else if (std::strcmp(k.key, "ChangeExt") == 0) {
        p.suspiciousActions.ChangeExt = p.corruptedActions.ChangeExt = p.infectedActions.ChangeExt;
    } else if (std::strcmp(k.key, "NewExtension") == 0) {
        p.suspiciousActions.NewExtension = p.infectedActions.NewExtension;
        p.corruptedActions.NewExtension = p.infectedActions.NewExtension;
    }
}

void releaseRecordsAfter(ObjectRecord* record) {
    ObjectRecord* r = record->next;
    record->next = nullptr;
    while (r) {
        ObjectRecord* next = r->next;
        freeObjectRecord(r);
        r = next;
    }
}

void readLines(std::string_view text, Dialect dialect) {
    const std::vector<const char*>& sections = profileSections(dialect);
    const std::vector<SectionKeys>& keys = keysBySection(dialect);
    const SectionKeys* section = nullptr;
    int objectCount = 0;
    ObjectRecord* lastObject = objectList;  // where a further "[Object]" is linked
    if (dialect == Dialect::New) currentObject = objectList;
    KeyContext context;
    context.head = objectList;
    context.settings = &ProfileSettings;

    forEachLine(text, [&](std::string_view line) {
        if (isSectionOpener(line)) {
            section = nullptr;
            std::size_t found = 0;
            while (found < sections.size() && !opensSectionNamed(line, sections[found])) ++found;
            if (found == sections.size()) return true;
            section = &keys[found];
            if (dialect == Dialect::New && std::strcmp(sections[found], "Object") == 0) {
                if (objectCount > 0) {
                    ObjectRecord* record = newObjectRecord();
                    if (record && lastObject) {
                        releaseRecordsAfter(lastObject);
                        lastObject->next = record;
                        lastObject = record;
                    } else {
                        freeObjectRecord(record);
                        record = nullptr;
                    }
                    currentObject = record;  // null: the keys of this section are ignored
                }
                ++objectCount;
            }
            return true;
        }
        if (!section) return true;
        std::string_view name = keyNameOf(line), value;
        if (name.empty() || !valueAfterKeyName(line.substr(name.size()), value)) return true;
        char first = lowerAscii(name[0]);
        context.record = dialect == Dialect::New ? currentObject : objectList;
        auto [from, to] = section->ofLength(name.size());
        for (const SectionKey* key = from; key != to; ++key) {
            const SectionKey& k = *key;
            if (k.first != first || !equalIgnoringCase(name, std::string_view(k.descriptor->key, k.length))) continue;
            if (offerValue(*k.descriptor, value, context)) {
                if (k.hasAfterKey) afterKey(*k.descriptor, dialect);
                break;
            }
        }
        return profileError != profileErrorNoMemory;
    });
}

// What separates the names of a Names= value: runs of ";" and blanks.
constexpr std::string_view namesSeparators = "; ";

}  // namespace

bool placeFitsNamesList(std::string_view place) {
    return place.find_first_of(namesSeparators) == std::string_view::npos;
}

namespace {

// The names that exist, found as findObjectName finds them (sameObjectName).
// A table of slots, at most half full, each holding an entry and the hash of
// its name (objectNameHash); a name's slot is found by stepping from where
// its hash points to the first slot that holds it or is empty.
class NameIndex {
public:
    // Where a name stands or would be added.
    struct Place {
        std::size_t slot = 0;
        std::uint64_t hash = 0;
    };

    explicit NameIndex(std::size_t expected) {
        std::size_t size = 16;
        while (size < 2 * expected) size *= 2;
        slots_.resize(size);
    }

    // The entry of the name, or null with place telling where to add it.
    ObjectName* find(std::string_view name, Place& place) const {
        place.hash = objectNameHash(name);
        place.slot = static_cast<std::size_t>(place.hash) & (slots_.size() - 1);
        for (;; place.slot = (place.slot + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[place.slot];
            if (!s.entry) return nullptr;
            if (s.hash == place.hash && sameObjectName(s.entry->name, name)) return s.entry;
        }
    }

    // Adds an entry whose name find did not find, at the place it gave.
    void add(ObjectName* entry, const Place& place) {
        slots_[place.slot] = {place.hash, entry};
        if (2 * ++count_ > slots_.size()) grow();
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        ObjectName* entry = nullptr;
    };

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old) {
            if (!s.entry) continue;
            std::size_t slot = static_cast<std::size_t>(s.hash) & (slots_.size() - 1);
            while (slots_[slot].entry) slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// The name part of the post-pass. The names were all released when the load
// began, so every name that exists was added here: an index of them gives
// the answer of findObjectName without walking every chain for every name,
// and the list's tail is kept for appending, so that a file of very many
// names loads in linear time with the same result.
class NamePass {
public:
    NamePass() : index_(recordCount()) {
        tail_ = objectList;
        while (tail_ && tail_->next) tail_ = tail_->next;
    }

    // The names of a names text: the runs between the runs of ";" and blanks.
    void addNames(ObjectRecord* r, std::string_view names) {
        auto separates = [](char c) { return namesSeparators.find(c) != std::string_view::npos; };
        const std::size_t n = names.size();
        for (std::size_t i = 0; i < n;) {
            while (i < n && separates(names[i])) ++i;
            std::size_t start = i;
            while (i < n && !separates(names[i])) ++i;
            if (i > start) addName(r, names.substr(start, i - start));
        }
    }

private:
    static std::size_t recordCount() {
        std::size_t records = 0;
        for (const ObjectRecord* r = objectList; r; r = r->next) ++records;
        return records;
    }

    void addName(ObjectRecord* r, std::string_view token) {
        std::uint8_t kind = nameKindPlain;
        if (token.front() == '*') {
            kind = nameKindSelected;
            token.remove_prefix(1);
        } else if (token.front() == '.') {
            kind = nameKindExcluded;
            token.remove_prefix(1);
        }
        if (token.size() > 3 && token.back() == '/') token.remove_suffix(1);
        NameIndex::Place place;
        if (ObjectName* found = index_.find(token, place)) {
            // As addPath does for a name that some record holds already.
            found->kind = static_cast<std::uint8_t>(found->kind | kind);
            return;
        }
        ObjectRecord* owner = r;
        if (r->firstName) {
            owner = newObjectRecord();
            if (!owner) return;
            copyObjectSettings(owner, r);
            owner->next = nullptr;
            tail_->next = owner;
            tail_ = owner;
        }
        // addPath's append, without its search: the index has answered it.
        ObjectName* entry = new (std::nothrow) ObjectName();
        if (!entry) return;
        entry->name.assign(token.data(), token.size());
        entry->kind = kind;
        if (owner->lastName)
            owner->lastName->next = entry;
        else
            owner->firstName = entry;
        owner->lastName = entry;
        index_.add(entry, place);
    }

    NameIndex index_;
    ObjectRecord* tail_ = nullptr;
};

// Gives the records their names from namesText and settles the values that
// depend on other records or on the process.
void postPass() {
    bool noticed = false;
    int idsDiffer = -1;  // asked once, when a record first scans sectors
    NamePass names;
    for (ObjectRecord* r = objectList; r; r = r->next) {
        currentObject = r;
        r->linkFlags = static_cast<std::uint8_t>(r->linkFlags | (objectList->linkFlags & linkSymlinksMask));
        if (r->namesText) {
            std::string text = std::move(*r->namesText);
            r->namesText.reset();
            names.addNames(r, text);
        }
        if (r->Sectors && idsDiffer < 0) idsDiffer = userIdsDiffer() ? 1 : 0;
        if (r->Sectors && idsDiffer == 1) {
            r->Sectors = 0;
            if (!noticed) {
                noticed = true;
                std::fputs(tr("Only root can scan sectors. I disabled sectors scan\n"), stdout);
                std::fflush(stdout);
            }
        }
        rebuildActionCode(*r);
    }
    currentObject = nullptr;
    objectListChanged();  // the records and names linked here and while reading
}

}  // namespace

bool (*userIdsDiffer)() = realAndEffectiveDiffer;

namespace {

// The file to read for name: looked up like the ini file, the name
// completed with extension (taken as it is when extension is null).
std::string profilePathFor(std::string& name, std::size_t capacity, const char* extension) {
    std::string path;
    findConfigFile(name, capacity, path, extension);
    return path;
}

int loadProfileFrom(std::string& name, std::size_t capacity, const char* extension) {
    for (ObjectRecord* r = objectList; r; r = r->next) releaseNameChain(r);

    std::string path = profilePathFor(name, capacity, extension);
    profileError = 0;

    static std::string bytes;  // kept for the next load
    long size = 0;
    switch (readTextFile(path, bytes, size)) {
        case TextFileResult::OpenFailed:
            postPass();
            return 0;
        case TextFileResult::NoMemory:
            if (path.size() < capacity) name = path;
            return profileErrorNoMemory;
        case TextFileResult::NotReadable:
        case TextFileResult::CloseFailed:
            if (path.size() < capacity) name = path;
            return 8;
        case TextFileResult::Read:
            if (path.size() < capacity) name = path;
            break;
    }

    std::string_view text = bytes;
    switch (dialectOf(text)) {
        case TextDialect::Neither:
            errorBox(1, "%s",
                     fillIn(tr("I dont know type of this profile(%s)! Program will be use with default parameters.\n"),
                            "%s", path)
                         .c_str());
            break;
        case TextDialect::Old: readLines(text, Dialect::Old); break;
        case TextDialect::New: readLines(text, Dialect::New); break;
    }
    keepForNextUse(bytes);
    postPass();
    return profileError;
}

}  // namespace

void findProfile(std::string& name, std::size_t capacity) {
    std::string path = profilePathFor(name, capacity, ".prf");
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && path.size() < capacity) name = path;
}

int loadProfile(std::string& name, std::size_t capacity) { return loadProfileFrom(name, capacity, ".prf"); }

int loadProfileExact(std::string& name, std::size_t capacity) { return loadProfileFrom(name, capacity, nullptr); }

TextDialect dialectOf(std::string_view text) {
    auto has = [&](const char* marker) { return text.find(marker) != std::string_view::npos; };
    bool old = has("[Location]") && has("[Actions]");
    bool fresh = has("[Report]") || has("[ActionWithInfected]") || has("[ActionWithSuspicion]") ||
                 has("[TempFiles]");
    if (old && fresh) return TextDialect::Neither;
    return old ? TextDialect::Old : TextDialect::New;
}
