// The plan of a save: every line the writer writes, of the "[Object]"
// sections (records of equal settings merged into one) and of the
// whole-profile sections, made once in one arena.
#include "store/keys.h"
#include "store/parsers.h"
#include "store/profile.h"
#include "store/save/save.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace prfsave {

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

namespace {

// The keys of the new dialect that are read and never written, and share
// a field with a written key of their section, for each of those written
// keys: a line of theirs, read after the written one, can change its bits.
const std::vector<const KeyDescriptor*>& unwrittenKeysOn(const KeyDescriptor& key) {
    static const std::map<const KeyDescriptor*, std::vector<const KeyDescriptor*>> sharing = [] {
        std::map<const KeyDescriptor*, std::vector<const KeyDescriptor*>> m;
        const std::vector<KeyDescriptor>& keys = profileKeys();
        for (const KeyDescriptor& w : keys)
            for (const KeyDescriptor& r : keys)
                if (w.dialect == Dialect::New && r.dialect == Dialect::New && w.written && !r.written &&
                    w.kind == KeyKind::Bit && r.kind == KeyKind::Bit && w.field == r.field &&
                    std::strcmp(w.section, r.section) == 0)
                    m[&w].push_back(&r);
        return m;
    }();
    static const std::vector<const KeyDescriptor*> none;
    auto found = sharing.find(&key);
    return found == sharing.end() ? none : found->second;
}

}  // namespace

bool undoableByUnwrittenKey(const KeyDescriptor& key) { return !unwrittenKeysOn(key).empty(); }

bool undoesSetting(std::string_view line, const KeyDescriptor& key, std::string_view value) {
    for (const KeyDescriptor* r : unwrittenKeysOn(key)) {
        std::string_view name = r->key, read;
        if (!startsWithIgnoringCase(line, name) || !valueAfterKeyName(line.substr(name.size()), read)) continue;
        // The two lines read one after the other into one byte, as a
        // reader reads them; a bad value changes nothing, and raises no
        // error here.
        const std::uint8_t error = profileError;
        std::uint8_t byte = 0;
        parseBitValue(value, byte, static_cast<std::uint8_t>(key.mask));
        const std::uint8_t set = byte & key.mask;
        parseBitValue(read, byte, static_cast<std::uint8_t>(r->mask));
        profileError = error;
        return (byte & key.mask) != set;
    }
    return false;
}

const KeyDescriptor* writtenSettingKey(std::string_view header, std::string_view keyText) {
    for (const WrittenKey& k : writtenKeys(false))
        if (equalIgnoringCase(k.keyText, keyText) && equalIgnoringCase(header.substr(1, header.size() - 2), k.descriptor->section))
            return k.descriptor;
    return nullptr;
}

namespace {

bool isDriveName(const std::string& n) {
    if (n.size() == 2) return isAsciiLetter(n[0]) && n[1] == ':';
    if (n.size() == 3) return isAsciiLetter(n[0]) && n[1] == ':' && n[2] == '\\';
    return false;
}

// Appends the Names= value of a record: its names in chain order, drive
// names of kind 0 left out; every written name is followed by ";" when
// another name follows it in the chain, written or not (so a left-out last
// name leaves a ";" at the end, and a left-out name adds nothing of its own).
// The first name written unmarked that a reader would take for another
// place goes into the plan's unmarkedPlace.
void appendNamesText(SavePlan& plan, const ObjectRecord* r) {
    TextBuffer& to = plan.arena;
    for (const ObjectName* n = r->firstName; n; n = n->next) {
        std::uint8_t kind = n->kind & 0x7f;
        if (kind == 0 && isDriveName(n->name)) continue;
        if (char mark = nameMark(kind)) to += mark;
        else if (plan.unmarkedPlace.empty() && nameNeedsMark(n->name)) plan.unmarkedPlace = n->name;
        to += n->name;
        if (n->next) to += ';';
    }
}

// The header line of a section: "[Options]" for "Options".
std::string_view headerOf(const char* section) {
    static const std::map<std::string, std::string> headers = [] {
        std::map<std::string, std::string> m;
        for (const char* s : profileSections(Dialect::New)) m[s] = "[" + std::string(s) + "]";
        return m;
    }();
    return headers.at(section);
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
        appendNamesText(plan, context.record);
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

}  // namespace

void planSave(SavePlan& plan, bool pairwise) {
    plan.arena.clear();
    plan.objectLines.clear();
    plan.objects.clear();
    plan.settings.clear();
    plan.blockBegin = plan.blockEnd = 0;
    plan.lineEndInValue = false;
    plan.unmarkedPlace.clear();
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

}  // namespace prfsave
