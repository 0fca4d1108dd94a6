// The text the writer makes of a profile file: what goes into it (records
// of equal settings merged into one section), the one-pass edit of the old
// text that gives it, and the key-by-key edits that the one pass must equal.
#include "store/writer.h"

#include "store/editing.h"
#include "store/hashing.h"
#include "store/keptbuffer.h"
#include "store/keys.h"
#include "store/profile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <deque>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the writer puts into the file ------------------------------------------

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

    std::string_view text(const PlannedLine& l) const { return arena.view().substr(l.begin, l.end - l.begin); }
    std::string_view key(const PlannedLine& l) const { return arena.view().substr(l.begin, l.keyEnd - l.begin); }
    std::string_view value(const PlannedLine& l) const {
        return arena.view().substr(l.keyEnd, l.end - l.keyEnd);
    }
    const PlannedLine& line(const PlannedSection& s, size_t i) const { return objectLines[s.firstLine + i]; }
    std::string_view names(const PlannedSection& s) const { return value(line(s, 0)); }
};

bool isDriveName(const std::string& n) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (n.size() == 2) return letter(n[0]) && n[1] == ':';
    if (n.size() == 3) return letter(n[0]) && n[1] == ':' && n[2] == '\\';
    return false;
}

// Appends the Names= value of a record: its names in chain order, drive
// names of kind 0 left out; every written name is followed by ";" when
// another name follows it in the chain, written or not (so a left-out last
// name leaves a ";" at the end, and a left-out name adds nothing of its own).
void appendNamesText(TextBuffer& to, const ObjectRecord* r) {
    for (const ObjectName* n = r->firstName; n; n = n->next) {
        std::uint8_t kind = n->kind & 0x7f;
        if (kind == 0 && isDriveName(n->name)) continue;
        if ((kind & 0x0f) == 1) to += '*';
        else if ((kind & 0x0f) == 2) to += '.';
        to += n->name;
        if (n->next) to += ';';
    }
}

// Merging records of equal settings --------------------------------------------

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

// For each of a list of hashes, the index of the next later entry with the
// same hash (none: the size of the list): equal hashes chained in list
// order, found through one table instead of a sort.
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

// Letters compare without regard to case, as the name lookup compares.
bool sameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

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
            std::string_view v = comparableName(n->name);
            names.push_back(v);
            hashes.push_back(mixBytes(hashSeed, v, true));
        }
    std::vector<size_t> next = sameHashChains(hashes);
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = next[i]; j < names.size(); j = next[j])
            if (sameFolded(names[i], names[j])) return false;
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

// The plan ---------------------------------------------------------------------

std::string_view headerOf(const char* section) {
    static const std::map<std::string, std::string> headers = [] {
        std::map<std::string, std::string> m;
        for (const char* s : profileSections(Dialect::New)) m[s] = "[" + std::string(s) + "]";
        return m;
    }();
    return headers.at(section);
}

// The keys the writer writes, of "[Object]" or of the whole-profile
// sections, in writing order, with their "Key=" texts.
struct WrittenKey {
    const KeyDescriptor* descriptor;
    std::string keyText;  // "Memory="
};

const std::vector<WrittenKey>& writtenKeys(bool object) {
    static const std::pair<std::vector<WrittenKey>, std::vector<WrittenKey>> keys = [] {
        std::pair<std::vector<WrittenKey>, std::vector<WrittenKey>> k;
        for (const KeyDescriptor& d : profileKeys()) {
            if (d.dialect != Dialect::New || !d.written) continue;
            (std::strcmp(d.section, "Object") == 0 ? k.first : k.second).push_back({&d, std::string(d.key) + "="});
        }
        return k;
    }();
    return object ? keys.first : keys.second;
}

// Where the first CR or LF of text stands; its size when it holds none.
// Most bytes lie above CR, which one comparison tells.
size_t firstLineEnd(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) > '\r' || (text[i] != '\r' && text[i] != '\n'))) ++i;
    return i;
}

// Appends the line of key k to the arena and returns it; a line of no
// bytes (nothing kept) when the writer writes no line for it.
PlannedLine planLine(SavePlan& plan, const std::vector<WrittenKey>& keys, size_t k, const KeyContext& context) {
    TextBuffer& arena = plan.arena;
    PlannedLine line;
    line.begin = static_cast<std::uint32_t>(arena.size());
    line.key = static_cast<std::uint8_t>(k);
    arena += keys[k].keyText;
    line.keyEnd = static_cast<std::uint32_t>(arena.size());
    const KeyDescriptor& d = *keys[k].descriptor;
    if (d.kind == KeyKind::Names) {
        appendNamesText(arena, context.record);
    } else if (!appendKeyValue(d, context, arena)) {
        arena.truncate(line.begin);
        return PlannedLine{};
    }
    line.end = static_cast<std::uint32_t>(arena.size());
    if (d.kind == KeyKind::Names || d.kind == KeyKind::Text || d.kind == KeyKind::TextBounded) {
        // Only names and texts can hold line ends.
        std::string_view value = plan.value(line);
        if (firstLineEnd(value) < value.size()) plan.lineEndInValue = true;
    }
    return line;
}

// Merges records of equal settings (borrowing the names of the later ones),
// notes every section's key lines, and gives every record back exactly the
// names and kinds it had. pairwise: compare every record with every later
// one, as the slow, obviously faithful process does.
void planSave(SavePlan& plan, bool pairwise) {
    plan.arena.clear();
    plan.objectLines.clear();
    plan.objects.clear();
    plan.settings.clear();
    plan.blockBegin = plan.blockEnd = 0;
    plan.lineEndInValue = false;
    std::vector<ObjectRecord*> records;
    std::vector<ObjectName*> lastNames;
    std::vector<std::uint8_t> kinds;
    size_t nameBytes = 0;
    for (ObjectRecord* r = objectList; r; r = r->next) {
        records.push_back(r);
        lastNames.push_back(r->lastName);
        for (ObjectName* n = r->firstName; n; n = n->next) {
            kinds.push_back(n->kind);
            nameBytes += n->name.size() + 2;
        }
    }
    mergeEqualRecords(records, kinds.size(), pairwise);

    const std::vector<WrittenKey>& objectKeys = writtenKeys(true);
    plan.arena.reserve(nameBytes + records.size() * 320 + 4096);
    plan.objectLines.reserve(records.size() * objectKeys.size());
    KeyContext context;
    context.head = objectList;
    context.settings = &ProfileSettings;
    for (ObjectRecord* r : records) {
        if (!mergeable(r)) continue;
        PlannedSection section;
        section.firstLine = plan.objectLines.size();
        context.record = r;
        if (!plan.objects.empty()) plan.arena += '\n';  // the empty line after the section before
        plan.arena += std::string_view("[Object]\n");
        if (plan.objects.empty()) plan.blockBegin = plan.arena.size();
        for (size_t k = 0; k < objectKeys.size(); ++k) {
            PlannedLine line = planLine(plan, objectKeys, k, context);
            if (line.end == 0) continue;
            plan.objectLines.push_back(line);
            plan.blockEnd = line.end;
            plan.arena += '\n';
        }
        section.lineCount = plan.objectLines.size() - section.firstLine;
        plan.objects.push_back(section);
    }

    size_t at = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        truncateNameChain(records[i], lastNames[i]);
        for (ObjectName* n = records[i]->firstName; n; n = n->next) n->kind = kinds[at++];
    }

    context.record = nullptr;
    const std::vector<WrittenKey>& settingKeys = writtenKeys(false);
    for (size_t k = 0; k < settingKeys.size(); ++k) {
        PlannedLine line = planLine(plan, settingKeys, k, context);
        if (line.end != 0) plan.settings.push_back({headerOf(settingKeys[k].descriptor->section), line});
    }
    // A value ends at its first line-end byte, where a reader of the file
    // ends it too: what follows would stand in the file as lines of its
    // own, and a name or a typed text could add sections or keys.
    if (plan.lineEndInValue) {
        auto cut = [&](PlannedLine& l) { l.end = l.keyEnd + static_cast<std::uint32_t>(firstLineEnd(plan.value(l))); };
        for (PlannedLine& l : plan.objectLines) cut(l);
        for (PlannedSetting& p : plan.settings) cut(p.line);
    }
}

void endWithLineEnd(std::string& text) {
    if (!text.empty() && text.back() != '\n') text += "\r\n";
}

std::string applyKeyByKey(std::string_view oldBytes, const SavePlan& plan) {
    std::string text(oldBytes);
    for (const char* header : {"[Object]", "[Location]", "[Actions]"}) text = deleteSection(text, header);
    for (const PlannedSection& o : plan.objects)
        for (size_t i = 0; i < o.lineCount; ++i) {
            const PlannedLine& l = plan.line(o, i);
            text = setObjectKey(text, plan.names(o), plan.key(l), plan.value(l));
        }
    for (const PlannedSetting& p : plan.settings) text = setKey(text, p.header, plan.key(p.line), plan.value(p.line));
    endWithLineEnd(text);
    return text;
}

// The one pass -----------------------------------------------------------------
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
constexpr std::string_view lf = "\n", lfLf = "\n\n", crLf = "\r\n", crLfCrLf = "\r\n\r\n";

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool opens(const Line& l) { return l.text[0] == '['; }

// The length of the line end at the start of sep: its first byte and one LF
// right behind it.
size_t lineEndLength(std::string_view sep) { return sep.size() > 1 && sep[1] == '\n' ? 2 : 1; }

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

// Cuts text into lines, leaving out every section whose header line begins
// with header as removeSections does (a removed section is skipped to the
// next line that opens one without looking at the lines in between).
void splitLinesWithout(std::string_view text, std::string_view header, std::string_view& lead,
                       std::vector<Line>& lines, Keeper& keeper) {
    const char* data = text.data();
    const size_t size = text.size();
    // The LF bytes before the first line and after the last kept one: one
    // more for each removed section, written once the run is complete.
    size_t pos = 0, leadRun = 0, lastRun = 0;
    auto closeRun = [&] {
        if (!lines.empty()) lines.back().sep = keeper.lfRun(lastRun);
    };
    while (pos < size && isLineEnd(data[pos])) ++pos;
    while (pos < size) {
        size_t end = pos;
        while (end < size && !isLineEnd(data[end])) ++end;
        size_t after = end;
        while (after < size && isLineEnd(data[after])) ++after;
        std::string_view line = text.substr(pos, end - pos);
        if (prfedit::startsWithNoCase(line, header)) {
            size_t next = after;  // after a line end, or the end of the text
            while (next < size && !(data[next] == '[' && isLineEnd(data[next - 1]))) {
                const void* bracket = std::memchr(data + next + 1, '[', size - next - 1);
                next = bracket ? static_cast<size_t>(static_cast<const char*>(bracket) - data) : size;
            }
            if (next < size) ++(lines.empty() ? leadRun : lastRun);
            pos = next;
            continue;
        }
        closeRun();
        lines.push_back({line, {}});
        lastRun = after < size && data[after] == '[' ? 2 : 1;
        pos = after;
    }
    closeRun();
    lead = keeper.lfRun(leadRun);
}

// Removes every section whose header line begins with header, as
// deleteSection does: kept lines end in LF, an empty line before each
// opener, and one more LF for each removed section that an opener ended.
void removeSections(std::string_view header, std::string_view& lead, std::vector<Line>& lines, Keeper& keeper) {
    size_t kept = 0, leadRun = 0, lastRun = 0, i = 0;
    auto closeRun = [&] {
        if (kept) lines[kept - 1].sep = keeper.lfRun(lastRun);
    };
    const size_t n = lines.size();
    while (i < n) {
        if (prfedit::startsWithNoCase(lines[i].text, header)) {
            size_t j = i + 1;
            while (j < n && !opens(lines[j])) ++j;
            if (j < n) ++(kept ? lastRun : leadRun);
            i = j;
            continue;
        }
        closeRun();
        lastRun = i + 1 < n && opens(lines[i + 1]) ? 2 : 1;
        lines[kept++].text = lines[i].text;
        ++i;
    }
    closeRun();
    lines.resize(kept);
    lead = keeper.lfRun(leadRun);
}

// The "[Object]" sections the writer adds after the old lines. While they
// are made, each has a slot of lines of its own after the old lines; a
// note tells which keys a section holds, and which sections hold a line
// whose line end rewriting would change.
class ObjectSections {
public:
    ObjectSections(std::vector<Line>& lines, const SavePlan& plan, Keeper& keeper)
        : lines_(lines),
          plan_(plan),
          keeper_(keeper),
          oldCount_(lines.size()),
          findable_(findableSections()),
          owners_(sectionOwners()) {
        simple_ = true;
        for (size_t i = 0; i < plan.objects.size() && simple_; ++i) simple_ = findable(i) && owners_[i] == i;
        if (simple_) {
            size_t count = 0;
            for (const PlannedSection& o : plan.objects) count += 1 + o.lineCount;
            lines.reserve(oldCount_ + count + plan.settings.size() + 20);
            return;
        }
        // A section that its names find may take every key; one that no
        // names find holds the one key it was made for.
        const size_t full = writtenKeys(true).size() + 1;
        size_t capacity = 0;
        for (size_t i = 0; i < plan.objects.size(); ++i) {
            if (!findable(i))
                capacity += full + (plan.objects[i].lineCount - 1) * 2;
            else if (owners_[i] == i)
                capacity += full;
        }
        lines.reserve(oldCount_ + capacity + plan.settings.size() + 20);
        lines.resize(oldCount_ + capacity);
        free_ = oldCount_;
        fullSlot_ = full;
    }

    // The key-by-key edits of every planned section, in order; then the
    // sections are closed up behind the old lines.
    void build(bool asBlock) {
        if (simple_ && asBlock) {
            appendBlock();
            return;
        }
        if (simple_) {
            appendEach();
            return;
        }
        std::vector<size_t> placed(plan_.objects.size(), none);
        for (size_t i = 0; i < plan_.objects.size(); ++i) {
            const PlannedSection& o = plan_.objects[i];
            for (size_t k = 0; k < o.lineCount; ++k) {
                const PlannedLine& l = plan_.line(o, k);
                size_t at = findable(i) ? placed[owners_[i]] : none;
                if (at == none) {
                    // The first key is "Names=": a section that holds it is
                    // found by its names from now on.
                    at = appendSection(l, k > 0 ? 2 : fullSlot_);
                    if (k == 0 && placed[i] == none) placed[i] = at;
                } else {
                    setKeyIn(at, l);
                }
            }
        }
        size_t to = oldCount_;
        for (size_t s = 0; s < base_.size(); ++s)
            for (size_t t = 0; t < length_[s]; ++t) lines_[to++] = lines_[base_[s] + t];
        lines_.resize(to);
    }

    bool overflow = false;
    std::string_view lead;  // what stays before the first line

private:
    static constexpr size_t none = static_cast<size_t>(-1);

    // Every section's names find that section alone, and each key goes to
    // its end: the sections follow the old lines one after the other, each
    // line ending in LF and each section in an empty line (the last line of
    // the text has no line end).
    void appendEach() {
        if (plan_.objects.empty()) return;
        settleBefore(0);
        for (const PlannedSection& o : plan_.objects) {
            if (!lines_.empty()) lines_.back().sep = "\n\n";
            lines_.push_back({"[Object]", "\n"});
            for (size_t k = 0; k < o.lineCount; ++k)
                lines_.push_back({plan_.text(plan_.line(o, k)), k + 1 < o.lineCount ? lf : lfLf});
            if (o.lineCount == 1) lines_.back().sep = {};
        }
    }

    // As appendEach, with the lines after the first "[Object]" line as one
    // line of the plan's text: when nothing after the old lines is edited
    // later, they are written as they stand.
    void appendBlock() {
        settleBefore(0);
        if (!lines_.empty()) lines_.back().sep = lfLf;
        lines_.push_back({"[Object]", lf});
        const PlannedSection& last = plan_.objects.back();
        std::string_view block = plan_.arena.view().substr(plan_.blockBegin, plan_.blockEnd - plan_.blockBegin);
        lines_.push_back({block, last.lineCount == 1 ? std::string_view() : lfLf});
    }

    // A names text that begins with a blank equals no Names= value as the
    // edits read it (leading blanks skipped), so each of its keys goes into
    // a new section of its own.
    bool findable(size_t i) const { return findable_[i]; }

    std::vector<char> findableSections() const {
        std::vector<char> findable(plan_.objects.size());
        for (size_t i = 0; i < findable.size(); ++i) {
            std::string_view names = plan_.names(plan_.objects[i]);
            findable[i] = names.empty() || names[0] != ' ';
        }
        return findable;
    }

    // For each planned section, the first planned section whose Names=
    // line the edits find for it: a section finds the first section whose
    // Names= value, as the edits read it, equals its names text (an empty
    // one matches an empty value).
    std::vector<size_t> sectionOwners() const {
        const size_t n = plan_.objects.size();
        std::vector<std::string_view> values(n);
        std::vector<std::uint64_t> hashes(n);
        for (size_t i = 0; i < n; ++i) {
            std::string_view v = plan_.names(plan_.objects[i]);
            while (!v.empty() && v[0] == ' ') v.remove_prefix(1);
            values[i] = v;
            hashes[i] = mixBytes(0, v);
        }
        std::vector<size_t> next = sameHashChains(hashes), owners(n, n);
        for (size_t i = 0; i < n; ++i) {
            if (owners[i] != n) continue;
            owners[i] = i;
            for (size_t j = next[i]; j < n; j = next[j])
                if (owners[j] == n && values[j] == values[i]) owners[j] = i;
        }
        return owners;
    }

    Line* section(size_t s) { return &lines_[base_[s]]; }
    bool isLast(size_t s) const { return s + 1 == base_.size(); }

    // Lines before section s as rewriting leaves them: the old lines end in
    // LF with an empty line before each opener, and so do the lines of the
    // earlier sections.
    void settleBefore(size_t s) {
        lead = {};
        if (!oldSettled_) {
            for (size_t i = 0; i + 1 < oldCount_; ++i) lines_[i].sep = opens(lines_[i + 1]) ? lfLf : lf;
            oldSettled_ = true;
        }
        if (oldCount_ > 0) lines_[oldCount_ - 1].sep = "\n\n";  // a section follows
        for (size_t k = 0; k < unsettled_.size();) {
            size_t d = unsettled_[k];
            if (d >= s) {
                ++k;
                continue;
            }
            Line* lines = section(d);
            for (size_t t = 0; t < length_[d]; ++t) lines[t].sep = t + 1 < length_[d] ? lf : lfLf;
            unsettled_[k] = unsettled_.back();
            unsettled_.pop_back();
        }
    }

    bool isUnsettled(size_t s) const { return std::find(unsettled_.begin(), unsettled_.end(), s) != unsettled_.end(); }

    void noteUnsettled(size_t s) {
        const Line* lines = section(s);
        size_t checked = isLast(s) ? length_[s] - 1 : length_[s];
        for (size_t t = 0; t < checked; ++t) {
            if (lines[t].sep != (t + 1 < length_[s] ? lf : lfLf)) {
                if (!isUnsettled(s)) unsettled_.push_back(s);
                return;
            }
        }
    }

    // No section of the names: a new one at the end, after an empty line.
    size_t appendSection(const PlannedLine& l, size_t capacity) {
        size_t s = base_.size();
        settleBefore(s);
        if (s > 0) section(s - 1)[length_[s - 1] - 1].sep = "\n\n";
        if (free_ + capacity > lines_.size()) {  // cannot happen: the slots were counted
            overflow = true;
            return s;
        }
        base_.push_back(free_);
        free_ += capacity;
        capacity_.push_back(capacity);
        length_.push_back(2);
        present_.push_back(std::uint32_t{1} << l.key);
        Line* lines = section(s);
        lines[0] = {"[Object]", "\n"};
        lines[1] = {plan_.text(l), {}};
        return s;
    }

    // The key's line in section s replaced, or added at the section's end.
    void setKeyIn(size_t s, const PlannedLine& l) {
        if (overflow) return;
        settleBefore(s);
        Line* lines = section(s);
        lines[0].sep = "\n";
        size_t n = length_[s];
        std::uint32_t bit = std::uint32_t{1} << l.key;
        if (present_[s] & bit) {
            std::string_view key = plan_.key(l);
            for (size_t t = 1; t < n; ++t) {
                if (prfedit::startsWithNoCase(lines[t].text, key)) {
                    lines[t].text = plan_.text(l);
                    if (!lines[t].sep.empty()) lines[t].sep = keeper_.crLfThenRest(lines[t].sep);
                    noteUnsettled(s);
                    return;
                }
                lines[t].sep = "\n";
            }
        } else {
            // The key is missing: every line of the section is rewritten.
            auto unsettled = std::find(unsettled_.begin(), unsettled_.end(), s);
            if (unsettled != unsettled_.end()) {
                for (size_t t = 1; t < n; ++t) lines[t].sep = "\n";
                *unsettled = unsettled_.back();
                unsettled_.pop_back();
            } else {
                lines[n - 1].sep = "\n";
            }
        }
        if (n == capacity_[s]) {  // cannot happen: a section holds each key once
            overflow = true;
            return;
        }
        lines[n] = {plan_.text(l), "\n\n"};
        length_[s] = n + 1;
        present_[s] |= bit;
    }

    std::vector<Line>& lines_;
    const SavePlan& plan_;
    Keeper& keeper_;
    const size_t oldCount_;
    const std::vector<char> findable_;  // whether a Names= line can equal the section's names text
    const std::vector<size_t> owners_;
    size_t free_ = 0, fullSlot_ = 0;
    std::vector<size_t> base_, capacity_, length_;  // each section's first line, room and lines
    std::vector<std::uint32_t> present_;            // the keys each section holds
    std::vector<size_t> unsettled_;
    bool oldSettled_ = false;
    bool simple_ = false;  // no two sections' names find one section, and every section's names find it
};

// The whole-profile keys, set one after the other on the lines.
class SettingLines {
public:
    SettingLines(std::vector<Line>& lines, Keeper& keeper) : lines_(lines), keeper_(keeper) {}

    void setLead(std::string_view lead) { lead_ = lead; }

    // Whether findHeaders found every section it was asked for.
    bool allFound() const {
        return std::none_of(headers_.begin(), headers_.end(), [](const auto& hd) { return hd.second == npos; });
    }

    // Finds the first header line of each of the sections in one walk over
    // the lines (only sections appended later open after the lines).
    void findHeaders(const std::vector<PlannedSetting>& settings) {
        for (const PlannedSetting& p : settings)
            if (std::none_of(headers_.begin(), headers_.end(), [&](const auto& hd) { return hd.first == p.header; }))
                headers_.push_back({p.header, npos});
        size_t left = headers_.size();
        for (size_t i = 0; i < lines_.size() && left > 0; ++i) {
            if (!opens(lines_[i])) continue;
            for (auto& hd : headers_) {
                if (hd.second == npos && prfedit::startsWithNoCase(lines_[i].text, hd.first)) {
                    hd.second = i;
                    --left;
                    break;
                }
            }
        }
    }

    // Sets the key's line; where that line stands.
    size_t setKey(std::string_view section, std::string_view key, std::string_view keyLine) {
        size_t h = headerOf(section);
        size_t n = lines_.size();
        if (h == npos) {
            normaliseUpTo(n);
            if (n > 0) {
                lines_[n - 1].sep = "\r\n\r\n";
                lead_ = {};
            } else {
                lead_ = lead_.empty() ? std::string_view() : crLf;
            }
            lines_.push_back({section, "\r\n"});
            lines_.push_back({keyLine, {}});
            for (auto& hd : headers_)
                if (hd.first == section) hd.second = n;
            mark_ = n + 1;
            return n + 1;
        }
        size_t j = h + 1;
        while (j < n && !prfedit::startsWithNoCase(lines_[j].text, key) && !opens(lines_[j])) ++j;
        normaliseUpTo(j);
        lead_ = {};
        if (j == n) {  // the end of the file: the key line goes last, without a line end
            lines_[n - 1].sep = "\r\n";
            lines_.push_back({keyLine, {}});
            mark_ = n;
            return n;
        }
        if (!opens(lines_[j])) {  // the key's line: replaced, the rest kept
            std::string_view old = lines_[j].sep;
            lines_[j].text = keyLine;
            if (!old.empty()) {
                std::string_view rest = old.substr(lineEndLength(old));
                bool opener = rest.empty() && j + 1 < n && opens(lines_[j + 1]);
                lines_[j].sep = rest.empty() ? (opener ? crLfCrLf : crLf)
                                             : keeper_.crLfThenRest(old);
            }
            if (!(mark_ > j && lines_[j].sep == normalSep(j))) mark_ = j;
            return j;
        }
        // The next section's header: the key line goes before it, after the
        // section's last line (which ends in a plain CR LF).
        lines_[j - 1].sep = "\r\n";
        std::string_view rest = lines_[j].sep.empty() ? std::string_view() : lines_[j].sep.substr(lineEndLength(lines_[j].sep));
        lines_[j].sep = rest.empty() ? crLf : keeper_.crLfThenRest(lines_[j].sep);
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(j), Line{keyLine, "\r\n\r\n"});
        for (auto& hd : headers_)
            if (hd.second != npos && hd.second >= j) ++hd.second;
        bool openerNormal = lines_[j + 1].sep == normalSep(j + 1);
        if (mark_ > j)
            mark_ = openerNormal ? mark_ + 1 : j + 1;
        else
            mark_ = openerNormal ? j + 2 : j + 1;
        return j;
    }

public:
    void text(std::string& out) const {
        size_t size = lead_.size();
        for (const Line& l : lines_) size += l.text.size() + l.sep.size();
        out.resize(size);
        char* to = &out[0];
        auto put = [&to](std::string_view bytes) {
            copyBytes(to, bytes.data(), bytes.size());
            to += bytes.size();
        };
        put(lead_);
        for (const Line& l : lines_) {
            put(l.text);
            put(l.sep);
        }
    }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);

    bool opensSection(size_t i) const { return i < lines_.size() && opens(lines_[i]); }
    std::string_view normalSep(size_t i) const { return opensSection(i + 1) ? crLfCrLf : crLf; }

    void normaliseUpTo(size_t j) {
        for (size_t i = mark_; i < j; ++i) lines_[i].sep = normalSep(i);
        if (j > mark_) mark_ = j;
    }

    size_t headerOf(std::string_view section) {
        for (const auto& hd : headers_)
            if (hd.first == section) return hd.second;
        size_t found = npos;
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (opens(lines_[i]) && prfedit::startsWithNoCase(lines_[i].text, section)) {
                found = i;
                break;
            }
        }
        headers_.push_back({section, found});
        return found;
    }

    std::string_view lead_;
    std::vector<Line>& lines_;
    Keeper& keeper_;
    std::vector<std::pair<std::string_view, size_t>> headers_;  // first header line of each section asked for
    size_t mark_ = 0;                                           // lines before it end as rewriting ends them
};

// What a save works in, kept from one save to the next so that saving a
// profile again takes no fresh memory.
struct Workspace {
    SavePlan plan;
    std::vector<Line> lines;
    std::string out;

    void trim() {
        keepForNextUse(plan.arena);
        keepForNextUse(plan.objectLines);
        keepForNextUse(lines);
        keepForNextUse(out);
    }
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

void applyOnePass(std::string_view oldBytes, const SavePlan& plan, std::vector<Line>& lines, std::string& out) {
    Keeper keeper;
    std::string_view lead;
    lines.clear();
    splitLinesWithout(oldBytes, "[Object]", lead, lines, keeper);
    for (const char* header : {"[Location]", "[Actions]"}) removeSections(header, lead, lines, keeper);
    // The whole-profile sections' headers among the old lines; the object
    // sections that follow them never hold one.
    SettingLines settings(lines, keeper);
    settings.findHeaders(plan.settings);
    if (!plan.objects.empty()) {
        ObjectSections objects(lines, plan, keeper);
        objects.lead = lead;
        // Every whole-profile key then goes into the old lines or just
        // before the first "[Object]" line, and the lines after it stay as
        // they are.
        objects.build(settings.allFound() && !plan.lineEndInValue);
        if (objects.overflow) {
            out = applyKeyByKey(oldBytes, plan);
            return;
        }
        lead = objects.lead;
    }
    settings.setLead(lead);
    for (const PlannedSetting& p : plan.settings) settings.setKey(p.header, plan.key(p.line), plan.text(p.line));
    settings.text(out);
    endWithLineEnd(out);
}

}  // namespace

std::string_view composeProfileText(std::string_view oldBytes) {
    Workspace& w = workspace();
    planSave(w.plan, false);
    applyOnePass(oldBytes, w.plan, w.lines, w.out);
    return w.out;
}

void releaseProfileText() { workspace().trim(); }

std::string profileFileText(std::string_view oldBytes) {
    std::string text(composeProfileText(oldBytes));
    releaseProfileText();
    return text;
}

std::string profileFileTextKeyByKey(std::string_view oldBytes) {
    SavePlan plan;
    planSave(plan, true);
    return applyKeyByKey(oldBytes, plan);
}
