#include "roundtrip_support.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <random>
#include <set>
#include <variant>

#include "store/keys.h"
#include "store/profile.h"

namespace {

bool sameText(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

// The keys of one section of a dialect, in table order.
std::vector<const KeyDescriptor*> sectionKeys(Dialect dialect, const std::string& section) {
    std::vector<const KeyDescriptor*> keys;
    for (const KeyDescriptor& k : profileKeys())
        if (k.dialect == dialect && sameText(k.section, section)) keys.push_back(&k);
    return keys;
}

const KeyDescriptor& namesKey(Dialect dialect) {
    for (const KeyDescriptor& k : profileKeys())
        if (k.dialect == dialect && k.kind == KeyKind::Names) return k;
    std::abort();
}

// Makes one random profile.
class ProfileMaker {
public:
    ProfileMaker(unsigned seed, const std::string& profileFolder, bool handEditedShapes)
        : rng(seed), folder(profileFolder), handEdited(handEditedShapes) {}

    RandomProfile make() {
        nulBytes = oneIn(8);
        const bool oldDialect = oneIn(10);
        if (oneIn(4))
            for (int i = below(2); i >= 0; --i) emit(foreignLine({}), !oldDialect);
        if (oldDialect)
            makeOld();
        else
            makeNew();
        if (oneIn(5)) {
            // The last line without its line end.
            while (!out.text.empty() && (out.text.back() == '\r' || out.text.back() == '\n'))
                out.text.pop_back();
        }
        return out;
    }

private:
    std::mt19937 rng;
    std::string folder;
    bool handEdited;
    RandomProfile out;
    int nameCount = 0;
    bool nulBytes = false;
    std::vector<std::string> writtenNames;  // the Names= values a save writes for the object sections so far
    std::vector<std::string> drawnNames;    // the locations named so far, as a reader keeps them

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool oneIn(int n) { return below(n) == 0; }
    std::string pick(std::initializer_list<const char*> choices) {
        return *(choices.begin() + below(int(choices.size())));
    }
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    }

    // One line and its line end. A kept line is one no key takes, outside
    // the object sections.
    void emit(std::string text, bool kept) {
        if (oneIn(10)) text.insert(0, std::string(size_t(1 + below(3)), ' '));
        if (nulBytes && oneIn(8)) {
            // A NUL byte ends the text of its line: anywhere in a foreign
            // line, after the text of a header or key line (the bytes after
            // it are skipped).
            if (kept && text[text.find_first_not_of(' ')] != '[')
                text.insert(size_t(below(int(text.size()) + 1)), 1, '\0');
            else
                text += '\0' + word(1 + below(6));
        }
        if (kept) out.keptLines.push_back(text);
        out.text += text + lineEnd();
    }

    std::string lineEnd() {
        switch (below(16)) {
        case 0: return "\r";
        case 1:
        case 2: return "\n";
        case 3: return "\r\n\r\n";
        case 4: return "\n\n";
        default: return "\r\n";
        }
    }

    std::string header(const std::string& name) {
        std::string h = "[" + name + "]";
        if (oneIn(8)) randomCase(h);
        return h;
    }

    void randomCase(std::string& s) {
        for (char& c : s) {
            const auto u = static_cast<unsigned char>(c);
            c = char(oneIn(2) ? std::toupper(u) : std::tolower(u));
        }
    }

    std::string keyLine(const KeyDescriptor& k, const std::string& value) {
        std::string name = k.key;
        if (oneIn(8)) randomCase(name);
        std::string line = name;
        if (oneIn(10)) line += std::string(size_t(1 + below(2)), ' ');
        line += '=';
        // Texts, booleans, bits and names may have blanks after the "=";
        // digits and numbers must follow it directly.
        bool blanksAfter = k.kind == KeyKind::YesNo || k.kind == KeyKind::Bit || k.kind == KeyKind::Text ||
                           k.kind == KeyKind::TextBounded || k.kind == KeyKind::Names;
        if (blanksAfter && oneIn(8)) line += std::string(size_t(1 + below(2)), ' ');
        return line + value;
    }

    // A random value the key's field can hold, in one of the forms the
    // reader takes for it.
    std::string value(const KeyDescriptor& k) {
        switch (k.kind) {
        case KeyKind::YesNo: return pick({"Yes", "No", "None", "yes", "no", "NONE", "YES", "Yes x", "No way"});
        case KeyKind::Bit:
            if (k.mask & (k.mask - 1))  // a mode of several bits: also as its number
                if (oneIn(2)) return std::to_string(below(int(k.mask) + 1));
            // A key never written (Verbose) also as a digit, which a reader
            // ORs into its byte unshifted: into the bits of other keys.
            if (!k.written && oneIn(2)) return std::to_string(below(10));
            return pick({"Yes", "No", "yes", "NO", "Yes x"});
        case KeyKind::Digit: return std::to_string(below(int(k.mask) + 1));
        case KeyKind::Decimal: return decimal();
        case KeyKind::FileMode: return octal();
        case KeyKind::Text:
            // The reader replaces a TempPath that names nothing on the disk.
            if (std::string(k.key) == "TempPath") return tempPath();
            return text(0);
        case KeyKind::TextBounded: return text(k.bound);
        case KeyKind::Names: return names();
        }
        return {};
    }

    std::string decimal() {
        switch (below(9)) {
        case 0: return "-1";
        case 1: return pick({"No", "no", "None", "NOTHING"});
        case 2: return std::to_string(below(100));
        case 3: return std::to_string(between(100, 99999999));
        case 4: return std::to_string(between(100000000, INT32_MAX));
        case 5: return std::to_string(between(INT32_MIN, -1000000));
        case 6: return std::to_string(oneIn(2) ? INT32_MAX : INT32_MIN);
        case 7: return std::to_string(between(INT32_MIN, INT32_MAX));
        default: return "00" + std::to_string(below(1000));
        }
    }

    std::string octal() {
        char digits[24];
        switch (below(6)) {
        case 0: return pick({"No", "no", "None"});
        case 1: return "37777777777";  // -1 as its 32-bit pattern, as older files hold it
        case 2: std::snprintf(digits, sizeof digits, "%o", unsigned(below(01000))); break;
        case 3: std::snprintf(digits, sizeof digits, "%04o", unsigned(below(010000))); break;
        case 4: std::snprintf(digits, sizeof digits, "%o", unsigned(between(01000000, INT32_MAX))); break;
        default: std::snprintf(digits, sizeof digits, "%o", unsigned(between(0, INT32_MAX))); break;
        }
        return digits;
    }

    // A text of at most bound characters (0: no bound; then up to 700, longer
    // than every input): plain characters, a list of masks or of folders.
    std::string text(size_t bound) {
        const size_t limit = bound ? bound : 700;
        size_t length = 0;
        switch (below(4)) {
        case 0: length = size_t(1 + below(int(std::min<size_t>(8, limit)))); break;
        case 1: length = size_t(1 + below(int(std::min<size_t>(60, limit)))); break;
        case 2:  // at the bound, or longer than every input
            length = bound ? bound - size_t(below(int(std::min<size_t>(3, bound)))) : size_t(between(500, 700));
            break;
        default: length = size_t(1 + below(int(limit))); break;
        }
        const bool highBytes = oneIn(15), tabs = oneIn(30);
        std::string t;
        const int shape = below(3);
        while (t.size() < length) {
            if (shape == 0) {
                int r = below(20);
                if (r == 0) t += ' ';
                else if (highBytes && r < 5) t += char(0xA0 + below(0x60));
                else if (tabs && r == 5) t += '\t';
                else t += char(0x21 + below(0x5E));
            } else if (shape == 1) {
                if (!t.empty()) t += pick({" ", ";", ", ", ":", " ;"});
                t += pick({"*.", "*", "", "core."}) + word(1 + below(5)) + pick({"", "?", "*", "[0-9]"});
            } else {
                if (!t.empty()) t += pick({" ", ";", "*", " "});
                t += "/" + word(1 + below(6)) + "/" + word(1 + below(10));
            }
        }
        t.resize(length);
        if (t[0] == ' ' || t[0] == '\t') t[0] = 'x';  // the reader skips blanks before the value
        if (length > 1 && oneIn(10)) t.back() = ' ';   // a trailing blank is kept
        return t;
    }

    // A word of letters, digits and the punctuation a path may hold
    // (letters and digits alone for a key's name).
    std::string word(int length, bool keyName = false) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+@%~,=";
        const int count = keyName ? 62 : int(sizeof letters) - 1;
        std::string w;
        for (int i = 0; i < length; ++i) w += letters[below(count)];
        return w;
    }

    std::string tempPath() {
        std::string path = folder;
        int steps = below(3) == 0 ? 0 : oneIn(3) ? below(6) : int(between(250, 340));
        for (int i = 0; i < steps; ++i) path += "/.";
        return path;
    }

    // A location not named before in the profile, without the ";" and
    // blanks that separate names; now and then an earlier one in other
    // letter case, which is another folder.
    std::string name() {
        auto drawn = [&](const std::string& candidate) {
            return std::find(drawnNames.begin(), drawnNames.end(), candidate) != drawnNames.end();
        };
        std::string n;
        if (!drawnNames.empty() && oneIn(4)) {
            n = drawnNames[size_t(below(int(drawnNames.size())))];
            for (int tries = 0; tries < 8 && drawn(n); ++tries) randomCase(n);
        }
        if (n.empty() || drawn(n)) {
            n = "/n" + std::to_string(++nameCount) + "_";
            for (int i = below(4); i > 0; --i) n += word(1 + below(10)) + "/";
            n += word(1 + below(10));
            if (oneIn(20)) n += "\xC1\xC2\xD7";
            // A relative or hidden place, or one beginning with a star: a
            // file holds it only marked (see names).
            if (oneIn(6)) n.insert(0, pick({".", "..", "*", "*."}));
        }
        drawnNames.push_back(n);
        if (oneIn(10)) n += "/";  // one trailing "/" is taken away by the reader
        return n;
    }

    // A Names= value; written receives the value a save writes for its
    // record: the names joined by ";", each without the trailing "/" that a
    // reader takes away.
    std::string names(std::string* written = nullptr) {
        std::string v, w;
        for (int i = below(3); i >= 0; --i) {
            if (!v.empty()) v += pick({";", " ", "; ", ";;", " ;"});
            int kind = below(10);
            std::string n = name();
            // Unmarked, a reader takes its "*" or "." for a mark.
            if (kind >= 7 && takenForMarked(n)) kind = below(7);
            n = (kind < 5 ? "*" : kind < 7 ? "." : "") + n;
            v += n;
            if (n.back() == '/') n.pop_back();
            w += (w.empty() ? "" : ";") + n;
        }
        if (written) *written = w;
        return v;
    }

    // A line no key of section takes (section empty: outside any section).
    std::string foreignLine(const std::string& section) {
        const auto keys = sectionKeys(Dialect::New, section);
        auto isKey = [&](const std::string& name) {
            for (const KeyDescriptor* k : keys)
                if (sameText(k->key, name)) return true;
            return false;
        };
        switch (below(4)) {
        case 0: return pick({"; ", "# ", "remark "}) + word(1 + below(12));
        case 1: {
            // A key of another section, or of the old dialect.
            const auto& all = profileKeys();
            const KeyDescriptor& k = all[size_t(below(int(all.size())))];
            if (isKey(k.key) || k.kind == KeyKind::Names) return "Remark=" + word(4);
            return std::string(k.key) + "=" + word(1 + below(6));
        }
        case 2: {
            // A key's name with more after it.
            std::string name = keys.empty() ? "Name" : std::string(keys[size_t(below(int(keys.size())))]->key);
            do name += word(1 + below(3), true);
            while (isKey(name));
            return name + "=" + word(1 + below(8));
        }
        default:
            return pick({"Vendor", "Level", "Colour", "Host"}) + std::to_string(below(100)) + "=" + word(1 + below(20));
        }
    }

    // A section the reader does not know, or the one it skips.
    void foreignSection() {
        std::string name = "Socket";
        if (!oneIn(4)) name = pick({"Vendor", "Extras", "Objects", "Monitor", "Net"}) + std::to_string(below(10));
        emit(header(name), true);
        for (int i = below(4); i > 0; --i) emit(foreignLine({}), true);
    }

    void objectSection(std::vector<std::vector<std::string>>& earlier) {
        emit(header("Object"), false);
        if (!oneIn(12)) {
            std::string written, v = oneIn(12) ? std::string() : names(&written);
            if (!written.empty()) writtenNames.push_back(written);
            emit(keyLine(namesKey(Dialect::New), v), false);
        }
        std::vector<std::string> lines;
        if (!earlier.empty() && oneIn(4)) {
            lines = earlier[size_t(below(int(earlier.size())))];  // the settings of an earlier section
        } else {
            for (const KeyDescriptor* k : sectionKeys(Dialect::New, "Object"))
                if (k->kind != KeyKind::Names) lines.push_back(keyLine(*k, value(*k)));
            if (oneIn(3)) std::shuffle(lines.begin(), lines.end(), rng);
            earlier.push_back(lines);
        }
        for (const std::string& l : lines) {
            emit(l, false);
            if (oneIn(30)) emit(foreignLine("Object"), false);
        }
    }

    // Hand-edited: an "[Object]" header with text after its "]" makes a
    // reader skip the section with all its lines, which a save keeps as they
    // are, though its Names= line names the locations of an earlier object
    // section as a save writes them.
    void skippedObjectSection() {
        emit(header("Object") + pick({" ;mine", " ", "x", "]", "  ; kept"}), true);
        std::string v = writtenNames.empty() ? names() : writtenNames[size_t(below(int(writtenNames.size())))];
        emit("Names=" + v, true);
        for (const KeyDescriptor* k : sectionKeys(Dialect::New, "Object"))
            if (k->kind != KeyKind::Names && oneIn(3)) emit(keyLine(*k, value(*k)), true);
    }

    void wholeSection(const std::string& section) {
        // Hand-edited: text after the header's "]" makes a reader skip the
        // section with all its lines, which a save then keeps as they are.
        const bool skipped = handEdited && oneIn(5);
        std::string h = header(section);
        if (skipped) h += pick({" ;mine", " ", "x", "]", "  ; kept"});
        emit(h, skipped);
        auto keys = sectionKeys(Dialect::New, section);
        if (oneIn(3)) std::shuffle(keys.begin(), keys.end(), rng);
        std::vector<std::string> again;  // hand-edited: keys that stand once more at the end
        for (const KeyDescriptor* k : keys) {
            if (oneIn(12)) emit(foreignLine(section), true);
            emit(keyLine(*k, value(*k)), skipped);
            if (handEdited && oneIn(8)) again.push_back(keyLine(*k, value(*k)));
        }
        for (const std::string& line : again) emit(line, skipped);
        if (oneIn(6)) emit(foreignLine(section), true);
    }

    void makeNew() {
        // The parts of the file: object sections (kept in their order), the
        // whole-profile sections and foreign ones, in table order or mixed.
        std::vector<std::string> parts;
        for (int i = oneIn(8) ? 5 : below(4); i >= 0; --i) parts.push_back("Object");
        for (const char* s : profileSections(Dialect::New))
            if (std::string(s) != "Object" && std::string(s) != "Socket") parts.push_back(s);
        for (int i = below(3); i > 0; --i) parts.push_back({});
        if (handEdited) {
            // A whole-profile section twice; object sections a reader skips.
            for (const char* s : profileSections(Dialect::New))
                if (std::string(s) != "Object" && std::string(s) != "Socket" && oneIn(5)) parts.push_back(s);
            for (int i = below(3); i > 0; --i) parts.push_back("Object ;skipped");
        }
        if (oneIn(2)) std::shuffle(parts.begin(), parts.end(), rng);
        std::vector<std::vector<std::string>> earlier;
        for (const std::string& p : parts) {
            if (p == "Object") objectSection(earlier);
            else if (p == "Object ;skipped") skippedObjectSection();
            else if (p.empty()) foreignSection();
            else wholeSection(p);
        }
    }

    // The old dialect: one object, its names in the List key; every line of
    // the file is read or lost by a save, so none is kept.
    void makeOld() {
        std::vector<std::string> sections;
        for (const char* s : profileSections(Dialect::Old)) sections.push_back(s);
        // Hand-edited: "[Location]" and "[Actions]" headers with text after
        // their "]" (a reader skips their sections; their texts still tell
        // the dialect, so a save must not keep them beside its new sections).
        if (handEdited && oneIn(2))
            for (const char* s : {"Location ;skipped", "Actions ;skipped"}) sections.push_back(s);
        if (oneIn(2)) std::shuffle(sections.begin(), sections.end(), rng);
        for (const std::string& s : sections) {
            if (s.size() > 8 && s.compare(s.size() - 8, 8, ";skipped") == 0) {
                const std::string name = s.substr(0, s.find(' '));
                emit(header(name) + pick({" ;mine", " ", "x", "]", "  ; kept"}), false);
                for (const KeyDescriptor* k : sectionKeys(Dialect::Old, name))
                    if (oneIn(2)) emit(keyLine(*k, value(*k)), false);
                continue;
            }
            emit(header(s), false);
            for (const KeyDescriptor* k : sectionKeys(Dialect::Old, s)) emit(keyLine(*k, value(*k)), false);
        }
    }
};

// A key's value in the profile in memory, in printable form.
std::string valueText(const KeyDescriptor& k, const KeyContext& context) {
    FieldRef field = k.field(context);
    if (auto p = std::get_if<std::uint8_t*>(&field)) {
        unsigned v = **p;
        switch (k.write) {
        case KeyWrite::LowNibble: v &= 0x0F; break;
        case KeyWrite::SymlinksMode: v &= linkSymlinksMask; break;
        case KeyWrite::DisinfCode: {
            char code[16];
            std::snprintf(code, sizeof code, " (code 0x%02X)", unsigned(context.record->actionCode & 0xF0));
            return std::to_string(v) + code;
        }
        case KeyWrite::Plain:
            if (k.kind == KeyKind::Bit) v &= k.mask;
            break;
        }
        return std::to_string(v);
    }
    if (auto p = std::get_if<std::int32_t*>(&field))
        return std::to_string(k.kind == KeyKind::Bit ? (**p & std::int32_t(k.mask)) : **p);
    if (auto p = std::get_if<std::string*>(&field)) return printable(**p);
    if (auto p = std::get_if<std::optional<std::string>*>(&field)) return **p ? printable(***p) : "none";
    return "?";
}

const char* kindName(std::uint8_t kind) {
    switch (kind & 0x0F) {
    case nameKindPlain: return "plain";
    case nameKindSelected: return "selected";
    case nameKindExcluded: return "excluded";
    default: return "selected and excluded";
    }
}

// What a save changes on purpose, key by key, and why. Everything else must
// come back as it was loaded; line ends, the order of sections, keys and
// locations, and which locations share a section are not settings and are
// not compared.
struct OnPurpose {
    const char* key;
    const char* reason;
};
const OnPurpose onPurpose[] = {
    {"Symlinks",
     "the Options page has no item for mode 3: \"On the command line\" shows it and the save stores 1 (the head "
     "record, now unlike the records that shared its section, is then written in a section of its own)"},
    {"Verbose",
     "read, never written: a new file has no Verbose line, so the default comes back; a save into the file itself "
     "keeps its line"},
    {"SelfExtArchives",
     "read, never written: the object sections are written anew without it, so every location comes back with "
     "the default"},
};

bool readOnlyListed(const char* key) {
    for (const OnPurpose& p : onPurpose)
        if (std::string(p.key) == key && std::string(key) != "Symlinks") return true;
    return false;
}

const char* reasonFor(const std::string& key) {
    for (const OnPurpose& p : onPurpose)
        if (key == p.key) return p.reason;
    return nullptr;
}

// The lines of a text: the runs of bytes between CR and LF bytes.
std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) end = text.size();
        if (end > i) lines.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return lines;
}

}  // namespace

bool takenForMarked(const std::string& name) { return !name.empty() && (name[0] == '*' || name[0] == '.'); }

std::uint8_t kindAfterSpace(const std::string& name, std::uint8_t kind) {
    std::uint8_t next = kind == 2 ? 0 : std::uint8_t(kind + 1);
    const bool unmarked = (next & 0x0F) != 1 && (next & 0x0F) != 2;
    return unmarked && takenForMarked(name) ? 1 : next;
}

void setExpectedKind(SettingList& settings, const std::string& name, std::uint8_t kind) {
    for (Setting& s : settings)
        if (s.where == "location " + printable(name) && s.key->kind == KeyKind::Names) s.value = kindName(kind);
}

RandomProfile randomProfile(unsigned seed, const std::string& folder, bool handEdited) {
    return ProfileMaker(seed, folder, handEdited).make();
}

namespace {

// Gives a key's field a random value other than the one it holds.
class SettingChanger {
public:
    SettingChanger(unsigned seed, const std::string& tempFolder) : rng(seed), folder(tempFolder) {}

    // mayEmpty: a text may become empty (the key's default text is empty,
    // which is what a reader leaves when it finds an empty value).
    void change(const KeyDescriptor& k, const KeyContext& context, bool mayEmpty = false) {
        FieldRef field = k.field(context);
        if (auto byte = std::get_if<std::uint8_t*>(&field)) {
            const std::uint8_t old = k.write == KeyWrite::LowNibble ? **byte & 0x0F : **byte;
            **byte = std::uint8_t(changedNumber(k, old));
        } else if (auto number = std::get_if<std::int32_t*>(&field)) {
            **number = std::int32_t(changedNumber(k, **number));
        } else if (auto text = std::get_if<std::string*>(&field)) {
            **text = mayEmpty && !(*text)->empty() && below(4) == 0 ? std::string() : changedText(k, **text);
        } else if (auto optional = std::get_if<std::optional<std::string>*>(&field)) {
            **optional = changedText(k, (*optional)->value_or(std::string()));
        }
    }

private:
    std::mt19937 rng;
    std::string folder;

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // The field's new value: a boolean or a bit turned over, another digit
    // or mode, another number the pages' inputs show whole.
    std::int64_t changedNumber(const KeyDescriptor& k, std::int64_t old) {
        switch (k.kind) {
        case KeyKind::YesNo: return old ? 0 : 1;
        case KeyKind::Bit:
            if (k.mask & (k.mask - 1)) {  // the symbolic-link mode: 0 to 2, as the Options page offers them
                std::int64_t mode = old & k.mask, next = mode;
                while (next == mode) next = below(3);
                return (old & ~std::int64_t(k.mask)) | next;
            }
            return old ^ k.mask;
        case KeyKind::Digit: {
            // InfectedAction's field holds IfDisinfImpossible's code too; the
            // digit is stored as a reader stores it, the code made again later.
            std::int64_t next = old;
            while (next == old) next = below(int(k.mask) + 1);
            return next;
        }
        case KeyKind::Decimal:
        case KeyKind::FileMode: {
            const int limit = k.kind == KeyKind::FileMode ? 01000 : 100000;
            std::int64_t next = old;
            while (next == old) next = below(limit);
            return next;
        }
        default: return old;
        }
    }

    // A new text: a word (within the key's bound), or for TempPath the
    // folder with some "/." steps, which must exist.
    std::string changedText(const KeyDescriptor& k, const std::string& old) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.*/;,";
        for (;;) {
            std::string t;
            if (std::string(k.key) == "TempPath") {
                t = folder;
                for (int i = below(6); i > 0; --i) t += "/.";
            } else {
                const int longest = k.bound ? std::min(int(k.bound), 15) : 15;
                for (int i = 1 + below(longest); i > 0; --i) t += letters[below(int(sizeof letters) - 1)];
            }
            if (t != old) return t;
        }
    }
};

}  // namespace

void setRandomSettings(unsigned seed, const std::string& folder) {
    SettingChanger changer(seed, folder);
    const KeyContext whole{nullptr, objectList, &ProfileSettings};
    ProfileSettingsBlock fresh;
    const KeyContext unset{nullptr, objectList, &fresh};
    auto emptyByDefault = [&](const KeyDescriptor& k) {
        if (std::string(k.key) == "TempPath") return false;  // the defaults find a folder for it
        FieldRef field = k.field(unset);
        auto text = std::get_if<std::string*>(&field);
        return text && *text && (*text)->empty();
    };
    for (const KeyDescriptor& k : profileKeys())
        if (k.dialect == Dialect::New && k.written && k.owner != KeyOwner::Record)
            changer.change(k, whole, emptyByDefault(k));
    for (ObjectRecord* r = objectList; r; r = r->next) {
        if (!r->firstName) continue;
        const KeyContext context{r, objectList, &ProfileSettings};
        for (const KeyDescriptor& k : profileKeys())
            if (k.dialect == Dialect::New && k.written && k.owner == KeyOwner::Record && k.kind != KeyKind::Names)
                changer.change(k, context);
        rebuildActionCode(*r);
    }
}

std::string printable(const std::string& text) {
    std::string p = "\"";
    auto add = [&](unsigned char c) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            p += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            p += hex;
        }
    };
    if (text.size() <= 90) {
        for (unsigned char c : text) add(c);
        return p + "\"";
    }
    for (size_t i = 0; i < 40; ++i) add(static_cast<unsigned char>(text[i]));
    p += "...";
    for (size_t i = text.size() - 40; i < text.size(); ++i) add(static_cast<unsigned char>(text[i]));
    return p + "\" (" + std::to_string(text.size()) + " bytes)";
}

SettingList currentSettings() {
    SettingList settings;
    const KeyContext whole{nullptr, objectList, &ProfileSettings};
    for (const KeyDescriptor& k : profileKeys())
        if (k.dialect == Dialect::New && k.owner != KeyOwner::Record)
            settings.push_back({"[" + std::string(k.section) + "]", &k, valueText(k, whole)});
    std::map<std::string, std::pair<ObjectRecord*, std::uint8_t>> locations;
    for (ObjectRecord* r = objectList; r; r = r->next)
        for (ObjectName* n = r->firstName; n; n = n->next) locations[n->name] = {r, n->kind};
    for (const auto& [name, at] : locations) {
        const KeyContext context{at.first, objectList, &ProfileSettings};
        for (const KeyDescriptor& k : profileKeys()) {
            if (k.dialect != Dialect::New || k.owner != KeyOwner::Record) continue;
            std::string value = k.kind == KeyKind::Names ? kindName(at.second) : valueText(k, context);
            settings.push_back({"location " + printable(name), &k, value});
        }
    }
    return settings;
}

SettingList defaultSettings() {
    SettingList settings;
    ObjectRecord record;
    const KeyContext context{&record, &record, &ProfileSettings};
    for (const KeyDescriptor& k : profileKeys())
        if (k.dialect == Dialect::New && k.kind != KeyKind::Names)
            settings.push_back({k.section, &k, valueText(k, context)});
    return settings;
}

SettingList expectedAfterSave(const SettingList& loaded, const SettingList& defaults, SaveKind kind) {
    auto defaultOf = [&](const KeyDescriptor* key) {
        for (const Setting& d : defaults)
            if (d.key == key) return d.value;
        return std::string("?");
    };
    SettingList expected = loaded;
    for (Setting& s : expected) {
        const std::string key = s.key->key;
        if (key == "Symlinks" && s.value == "3") s.value = "1";
        if (!s.key->written && s.key->kind != KeyKind::Names &&
            (s.key->owner == KeyOwner::Record || kind == SaveKind::fresh))
            s.value = defaultOf(s.key);
    }
    return expected;
}

std::string firstDifference(const SettingList& expected, const SettingList& actual) {
    std::map<std::pair<std::string, const KeyDescriptor*>, const Setting*> found;
    std::set<std::string> places;
    for (const Setting& s : actual) {
        found[{s.where, s.key}] = &s;
        places.insert(s.where);
    }
    std::set<std::string> expectedPlaces;
    for (const Setting& e : expected) {
        expectedPlaces.insert(e.where);
        if (!places.count(e.where)) return e.where + " is missing after the save";
        const Setting* a = found[{e.where, e.key}];
        if (a->value != e.value) {
            std::string d = e.where + " " + e.key->key + ": " + e.value + " expected, " + a->value + " after the save";
            if (const char* reason = reasonFor(e.key->key))
                d += std::string(" (changed on purpose only as: ") + reason + ")";
            return d;
        }
    }
    for (const std::string& p : places)
        if (!expectedPlaces.count(p)) return p + " appeared after the save";
    return {};
}

std::string numberTextDifference(const std::string& savedText, const SettingList& readBack) {
    // The last value of every key of every section, names in any letter case.
    std::map<std::string, std::map<std::string, std::string>> values;
    std::string section;
    for (std::string line : textLines(savedText)) {
        // As the reader takes it: leading blanks skipped, the text ending at a NUL.
        line.erase(0, line.find_first_not_of(' '));
        line.erase(std::min(line.find('\0'), line.size()));
        if (line.empty()) continue;
        if (line[0] == '[') {
            section = line;
            for (char& c : section) c = char(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, line.find_last_not_of(' ', eq - 1) + 1);
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        values[section][key] = line.substr(eq + 1);
    }
    for (const Setting& s : readBack) {
        const KeyDescriptor& k = *s.key;
        if (k.owner == KeyOwner::Record) continue;
        if (k.kind != KeyKind::Decimal && k.kind != KeyKind::FileMode) continue;
        std::string keySection = "[" + std::string(k.section) + "]", key = k.key;
        for (char& c : keySection) c = char(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        auto sec = values.find(keySection);
        if (sec == values.end() || !sec->second.count(key)) return s.where + " " + k.key + " is not in the saved file";
        const std::string& text = sec->second[key];
        long long number;
        if (text.size() >= 2 && std::toupper(static_cast<unsigned char>(text[0])) == 'N' &&
            std::toupper(static_cast<unsigned char>(text[1])) == 'O')
            number = -1;
        else
            number = std::strtoll(text.c_str(), nullptr, k.kind == KeyKind::Decimal ? 10 : 8);
        if (std::to_string(number) != s.value)
            return s.where + " " + k.key + " is written " + printable(text) + " for " + s.value +
                   ": the text stands for " + std::to_string(number);
    }
    return {};
}

std::string missingKeptLine(const std::string& savedText, const std::vector<std::string>& kept) {
    const std::vector<std::string> lines = textLines(savedText);
    size_t at = 0;
    for (const std::string& k : kept) {
        while (at < lines.size() && lines[at] != k) ++at;
        if (at == lines.size()) return "the line " + printable(k) + " is lost (or out of its order) after the save";
        ++at;
    }
    return {};
}

std::string unlistedReadOnlyKeys() {
    std::string d;
    for (const KeyDescriptor& k : profileKeys())
        if (k.dialect == Dialect::New && !k.written && !readOnlyListed(k.key))
            d += std::string(k.key) + " is never written but not listed as changed on purpose; ";
    for (const OnPurpose& p : onPurpose) {
        const KeyDescriptor* key = nullptr;
        for (const KeyDescriptor& k : profileKeys())
            if (k.dialect == Dialect::New && p.key == std::string(k.key)) key = &k;
        if (!key)
            d += std::string(p.key) + " is listed as changed on purpose but is no key; ";
        else if (key->written != (std::string(p.key) == "Symlinks"))
            d += std::string(p.key) + " is listed as never written but is written; ";
    }
    return d;
}
