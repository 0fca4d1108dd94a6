// Merging the records of equal settings, so that scan objects with equal
// settings share one "[Object]" section: as comparing every record with
// every later one would, with the records grouped by the shape of their
// settings instead.
#include "store/hashing.h"
#include "store/profile.h"
#include "store/save/save.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace prfsave {

std::vector<size_t> sameHashChains(const std::vector<std::uint64_t>& hashes) {
    const size_t n = hashes.size();
    std::vector<size_t> next(n, n);
    size_t slots = 16;
    while (slots < 2 * n) slots *= 2;
    std::vector<size_t> last(slots, n);  // the latest entry of each slot's hash
    for (size_t i = 0; i < n; ++i) {
        size_t slot = static_cast<size_t>(hashes[i] ^ (hashes[i] >> 32)) & (slots - 1);
        while (last[slot] != n && hashes[last[slot]] != hashes[i]) slot = (slot + 1) & (slots - 1);
        if (last[slot] != n) next[last[slot]] = i;
        last[slot] = i;
    }
    return next;
}

namespace {

using ByteSettings = std::array<std::uint8_t, 19>;

// Every byte setting that sameObjectSettings compares.
ByteSettings byteSettings(const ObjectRecord* r) {
    return {r->Memory,     r->Sectors,        r->Files,          r->Packed,         r->Archives,
            r->SelfExtArchives, r->Embedded,  r->MailBases,      r->MailPlain,      r->FileMask,
            r->ExcludeFiles, r->actionCode,   r->BackupInfected, r->IfDisinfImpossible, r->Warnings,
            r->CodeAnalyser, r->RedundantScan, r->linkFlags,     r->SubDirectories};
}

// What the comparison of records looks at, in a form that hashes. Two
// lists are the same for the comparison when they hold as many tokens and
// every token of the first is one of the second; when the first names no
// token twice that is: the same sorted tokens. A record whose lists name no
// token twice is regular: the records equal to it are exactly those of the
// same shape. Any other record is compared pairwise with the records of its
// coarse shape (same bytes, same token counts), as the comparison must.
struct RecordShape {
    ByteSettings bytes{};
    std::uint64_t coarse = 0, fine = 0;
    bool regular = true;
    size_t tokens = 0;             // where its sorted tokens start in the shared array
    std::array<size_t, 3> counts{};
};

struct ShapeTable {
    std::vector<RecordShape> shapes;
    std::vector<std::string_view> tokens;

    explicit ShapeTable(const std::vector<ObjectRecord*>& records) {
        static const char masks[] = ";: ,";
        static const char folders[] = ";: ,*";
        shapes.resize(records.size());
        tokens.reserve(records.size() * 4);
        // Each list as the previous record had it: records often share a
        // list's text, whose tokens are then taken over as they are.
        struct SeenList {
            std::string_view text;
            size_t start = 0, count = 0;
            std::uint64_t hash = 0;
            bool regular = true;
        };
        std::array<SeenList, 3> seen;
        std::vector<std::string_view> list;
        for (size_t i = 0; i < records.size(); ++i) {
            const ObjectRecord* r = records[i];
            RecordShape& s = shapes[i];
            s.bytes = byteSettings(r);
            s.coarse = mixBytes(hashSeed,
                                std::string_view(reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()));
            s.tokens = tokens.size();
            const std::pair<const std::string*, const char*> lists[3] = {
                {&r->UserMask, masks}, {&r->ExcludeMask, masks}, {&r->ExcludeDir, folders}};
            std::uint64_t fine = s.coarse;
            for (size_t l = 0; l < 3; ++l) {
                // As the comparison sees a text: up to its first NUL byte.
                std::string_view text(lists[l].first->c_str());
                SeenList& last = seen[l];
                if (i > 0 && text == last.text) {
                    for (size_t k = 0; k < last.count; ++k) {
                        std::string_view t = tokens[last.start + k];
                        tokens.push_back(t);
                    }
                } else {
                    splitList(text, lists[l].second, list);
                    std::sort(list.begin(), list.end());
                    last.text = text;
                    last.count = list.size();
                    last.regular = std::adjacent_find(list.begin(), list.end()) == list.end();
                    std::string_view count(reinterpret_cast<const char*>(&last.count), sizeof last.count);
                    last.hash = mixBytes(0, count);
                    for (std::string_view t : list) last.hash = mixBytes(last.hash, t);
                    tokens.insert(tokens.end(), list.begin(), list.end());
                }
                last.start = tokens.size() - last.count;
                s.counts[l] = last.count;
                if (!last.regular) s.regular = false;
                std::string_view count(reinterpret_cast<const char*>(&s.counts[l]), sizeof s.counts[l]);
                s.coarse = mixBytes(s.coarse, count);
                fine = mixBytes(fine, std::string_view(reinterpret_cast<const char*>(&last.hash), sizeof last.hash));
            }
            s.fine = fine;
        }
    }

    bool sameShape(size_t a, size_t b) const {
        const RecordShape& x = shapes[a];
        const RecordShape& y = shapes[b];
        if (x.bytes != y.bytes || x.counts != y.counts) return false;
        size_t n = x.counts[0] + x.counts[1] + x.counts[2];
        return std::equal(tokens.begin() + static_cast<std::ptrdiff_t>(x.tokens),
                          tokens.begin() + static_cast<std::ptrdiff_t>(x.tokens + n),
                          tokens.begin() + static_cast<std::ptrdiff_t>(y.tokens));
    }
};

// Whether no two names of the profile are one name for the lookup (as
// loading and adding names keep them), all of class 0. Then borrowing a
// name never meets another entry of it, and is a plain append.
bool namesAreDistinct(const std::vector<ObjectRecord*>& records, size_t nameCount) {
    std::vector<std::string_view> names;
    std::vector<std::uint64_t> hashes;
    names.reserve(nameCount);
    hashes.reserve(nameCount);
    for (const ObjectRecord* r : records)
        for (const ObjectName* n = r->firstName; n; n = n->next) {
            if (n->classCode != 0) return false;
            names.push_back(n->name);
            hashes.push_back(objectNameHash(n->name));
        }
    std::vector<size_t> next = sameHashChains(hashes);
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = next[i]; j < names.size(); j = next[j])
            if (sameObjectName(names[i], names[j])) return false;
    return true;
}

// Merges record s into r: marks s's first name as borrowed and gives r each
// of s's names with its kind, mark included.
void borrowNames(ObjectRecord* r, ObjectRecord* s, bool distinct) {
    s->firstName->kind |= nameKindBorrowed;
    for (ObjectName* n = s->firstName; n; n = n->next) {
        if (!distinct) {
            addPath(r, n->name, n->kind);
            continue;
        }
        ObjectName* copy = new (std::nothrow) ObjectName();
        if (!copy) continue;  // as addPath without memory: the name is left out
        copy->name = n->name;
        copy->kind = n->kind;
        r->lastName->next = copy;
        r->lastName = copy;
    }
}

}  // namespace

bool mergeable(const ObjectRecord* r) { return r->firstName && !(r->firstName->kind & nameKindBorrowed); }

// Every record with names takes the names of each later record of equal
// settings, in list order, as comparing every record with every later one
// would; the records are grouped by the shape of their settings instead.
void mergeEqualRecords(const std::vector<ObjectRecord*>& records, size_t nameCount, bool pairwise) {
    if (pairwise || !namesAreDistinct(records, nameCount)) {
        // Names that meet each other: the plain way, with the lookup.
        for (size_t i = 0; i < records.size(); ++i) {
            if (!mergeable(records[i])) continue;
            for (size_t j = i + 1; j < records.size(); ++j)
                if (records[j]->firstName && sameObjectSettings(records[i], records[j]))
                    borrowNames(records[i], records[j], false);
        }
        return;
    }
    ShapeTable table(records);
    const size_t n = records.size();
    std::vector<std::uint64_t> fine(n), coarse(n);
    for (size_t i = 0; i < n; ++i) {
        fine[i] = table.shapes[i].fine;
        coarse[i] = table.shapes[i].coarse;
    }
    bool allRegular = std::all_of(table.shapes.begin(), table.shapes.end(), [](const RecordShape& r) { return r.regular; });
    std::vector<size_t> byFine = sameHashChains(fine), byCoarse = allRegular ? byFine : sameHashChains(coarse);
    for (size_t i = 0; i < n; ++i) {
        ObjectRecord* r = records[i];
        if (!mergeable(r)) continue;
        bool regular = table.shapes[i].regular;
        const std::vector<size_t>& next = regular ? byFine : byCoarse;
        for (size_t k = next[i]; k < n; k = next[k]) {
            ObjectRecord* s = records[k];
            if (!s->firstName) continue;
            bool same = regular ? table.sameShape(i, k) : sameObjectSettings(r, s) == 1;
            if (same) borrowNames(r, s, true);
        }
    }
}

}  // namespace prfsave
