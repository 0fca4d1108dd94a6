// The key-by-key process: each edit of the save rewrites the whole text, one
// after the other. Slow, and obviously faithful: the one pass must give its
// very bytes.
#include "store/parsers.h"
#include "store/save/save.h"

#include <algorithm>

namespace prfsave {

bool nextLine(std::string_view text, size_t& pos, LineRef& line) {
    size_t p = pos;
    while (p < text.size() && isLineEnd(text[p])) ++p;
    if (p >= text.size()) {
        pos = p;
        return false;
    }
    line.begin = p;
    while (p < text.size() && !isLineEnd(text[p])) ++p;
    line.end = p;
    if (p < text.size()) {
        line.hasEnd = true;
        ++p;
        if (p < text.size() && text[p] == '\n') ++p;
    } else {
        line.hasEnd = false;
    }
    line.next = p;
    pos = p;
    return true;
}

bool isHeaderOf(std::string_view line, std::string_view header) {
    return opensSectionNamed(lineAsRead(line), header.substr(1, header.size() - 2));
}

bool headsRemovedSection(std::string_view line, std::string_view header) {
    // The reader tells the old dialect from the new one by these texts
    // anywhere in the file: a "[Location]" or "[Actions]" header with text
    // after its "]", though no section for a reader, would make the saved
    // file (which holds the new dialect's sections) unreadable.
    if (!equalIgnoringCase(header, "[Object]")) return startsWithIgnoringCase(withoutLeadingBlanks(line), header);
    return isHeaderOf(line, header);
}

bool nextLineIsOpener(std::string_view text, size_t pos) {
    while (pos < text.size() && isLineEnd(text[pos])) ++pos;
    return isSectionOpener(text.substr(pos));
}

}  // namespace prfsave

using prfsave::isHeaderOf;
using prfsave::LineRef;
using prfsave::nextLine;
using prfsave::nextLineIsOpener;

namespace {
std::string_view lineText(std::string_view text, const LineRef& l) {
    return text.substr(l.begin, l.end - l.begin);
}

constexpr size_t noLine = static_cast<size_t>(-1);

// How a key edit writes the lines it rewrites.
struct EditLayout {
    std::string_view lineEnd;    // after each rewritten line
    std::string_view atTextEnd;  // after a key line added at the end of the text
    bool emptyLineAfterReplaced;  // a replaced key line whose line end a section opener follows gets an empty line
};

// The edit of file that puts key and value on the line that starts at
// target, or else after the last line of the section whose header line
// starts at header. The lines up to the edited one are written anew, each
// ending in lineEnd, with an empty line before each section opener and no
// other empty line, leaving out the lines that start at dropped (lines
// before target, none of them an opener); a replaced line's own line end
// becomes CR LF, and the bytes after it stay as they are; a key line added
// before the next section's opener follows an empty line, and the opener's
// line end becomes lineEnd, the bytes after it staying. False when there is neither line
// (out then holds every line rewritten).
bool editKey(std::string& out, std::string_view file, size_t header, size_t target, std::string_view key,
             std::string_view value, const EditLayout& layout, const std::vector<size_t>& dropped = {}) {
    out.reserve(file.size() + key.size() + value.size() + 64);
    auto isDropped = [&](size_t begin) { return std::find(dropped.begin(), dropped.end(), begin) != dropped.end(); };
    // Whether the next line that stays, after pos, opens a section.
    auto nextKeptIsOpener = [&](size_t from) {
        LineRef n;
        while (nextLine(file, from, n))
            if (!isDropped(n.begin)) return isSectionOpener(lineText(file, n));
        return false;
    };
    size_t pos = 0;
    LineRef l;
    bool inSection = false;
    while (nextLine(file, pos, l)) {
        std::string_view line = lineText(file, l);
        if (isDropped(l.begin)) continue;
        if (l.begin == target) {
            out += key;
            out += value;
            if (l.hasEnd) {
                std::string_view rest = file.substr(l.next);
                out += "\r\n";
                if (layout.emptyLineAfterReplaced && isSectionOpener(rest)) out += "\r\n";
                out += rest;
            }
            return true;
        }
        if (inSection && isSectionOpener(line)) {
            out += key;
            out += value;
            out += layout.lineEnd;
            out += layout.lineEnd;
            out += line;
            out += layout.lineEnd;
            out += file.substr(l.next);
            return true;
        }
        out += line;
        out += layout.lineEnd;
        if (l.begin == header && target == noLine) inSection = true;
        else if (!inSection && nextKeptIsOpener(pos)) out += layout.lineEnd;
    }
    if (!inSection) return false;
    out += key;
    out += value;
    out += layout.atTextEnd;
    return true;
}

}  // namespace

const char* yesNoText(unsigned char flag) { return flag ? "Yes" : "No"; }

// Where a key goes so that a reader takes it: in place of the key's line that
// a reader reads last (in any section opened by exactly this header), the
// key's earlier lines there left out (a reader does not take every value
// over an earlier one: an empty text keeps the one before it); when no such
// section holds the key, at the end of the first one; when there is none
// (a header with text after its "]" opens none), in a new section at the end,
// after an empty line. When a line that would undo the key's value follows
// that place in those sections (a "Verbose" digit after a message key), the
// key's lines are all left out and the key goes right after the last such
// line instead. Rewritten lines end in CR LF; a key or section added at the
// end of the text gets no line end.
std::string setKey(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view value) {
    const std::string_view sectionName = section.substr(1, section.size() - 2);
    const std::string_view keyName = key.substr(0, key.size() - 1);
    const KeyDescriptor* descriptor = prfsave::writtenSettingKey(section, key);
    const bool undoable = descriptor && prfsave::undoableByUnwrittenKey(*descriptor);
    size_t header = noLine, target = noLine, after = noLine;
    std::string_view afterText;
    std::vector<size_t> earlier;  // the key's lines before target
    size_t pos = 0;
    LineRef l;
    bool inSection = false, pastFirst = false;
    while (nextLine(file, pos, l)) {
        std::string_view line = lineText(file, l);
        if (isSectionOpener(line)) {
            if (header != noLine) pastFirst = true;
            inSection = opensSectionNamed(lineAsRead(line), sectionName);
            if (inSection && header == noLine) header = l.begin;
        } else if (inSection && isKeyLineOf(lineAsRead(line), keyName)) {
            if (target != noLine) earlier.push_back(target);
            target = l.begin;
            after = noLine;
        } else if (inSection && undoable && (target != noLine || pastFirst) &&
                   prfsave::undoesSetting(lineAsRead(line), *descriptor, value)) {
            // Where the key would go, this line comes later.
            after = l.begin;
            afterText = line;
        }
    }
    std::string out;
    const EditLayout layout{"\r\n", {}, true};
    if (after != noLine) {
        if (target != noLine) earlier.push_back(target);
        std::string lines = std::string(afterText) + "\r\n" + std::string(key);
        editKey(out, file, header, after, lines, value, layout, earlier);
        return out;
    }
    if (editKey(out, file, header, target, key, value, layout, earlier)) return out;
    if (!file.empty()) out += "\r\n";
    out += section;
    out += "\r\n";
    out += key;
    out += value;
    return out;
}

int findObjectSection(std::string_view text, std::string_view names) {
    size_t pos = 0;
    LineRef l;
    while (nextLine(text, pos, l)) {
        std::string_view line = lineText(text, l);
        if (isSectionOpener(line)) break;
        if (!startsWithIgnoringCase(line, "Names=")) continue;
        std::string_view v = line.substr(6);
        while (!v.empty() && v[0] == ' ') v.remove_prefix(1);
        if (v.empty() ? names.empty() : v == names) return 1;
    }
    return 0;
}

// The key goes into the first "[Object]" section (one a reader opens: the
// header alone on its line) whose Names= value is names: in place of the
// section's first line beginning with the key (a save edits only the
// sections it appended, each key once in each), else after the section's
// last line, followed by an empty line. Without such a section one is
// appended at the end of the text after an empty line, its key line without
// a line end. Rewritten lines end in LF.
std::string setObjectKey(std::string_view file, std::string_view names, std::string_view key,
                         std::string_view value) {
    size_t header = noLine, target = noLine;
    size_t pos = 0;
    LineRef l;
    while (header == noLine && nextLine(file, pos, l))
        if (isHeaderOf(lineText(file, l), "[Object]") && findObjectSection(file.substr(l.next), names)) header = l.begin;
    while (header != noLine && nextLine(file, pos, l)) {
        std::string_view line = lineText(file, l);
        if (isSectionOpener(line)) break;
        if (startsWithIgnoringCase(line, key)) {
            target = l.begin;
            break;
        }
    }
    std::string out;
    if (editKey(out, file, header, target, key, value, {"\n", "\n\n", false})) return out;
    // No section of these names: append one, separated by an empty line.
    if (file.empty()) {
    } else if (file.size() == 1) {
        out += '\n';
    } else if (out.size() < 4) {
        out += "\n\n";
    } else {
        std::string_view tail = std::string_view(out).substr(out.size() - 4);
        bool lfLf = tail.substr(2) == "\n\n";
        bool lfCrLf = tail.substr(1) == "\n\r\n";
        if (lfLf || lfCrLf) {
        } else if (tail[3] == '\n') {
            out += '\n';
        } else {
            out += "\n\n";
        }
    }
    out += "[Object]\n";
    out += key;
    out += value;
    return out;
}

std::string deleteSection(std::string_view file, std::string_view header) {
    std::string out;
    out.reserve(file.size());
    size_t pos = 0;
    LineRef l;
    bool have = nextLine(file, pos, l);
    while (have) {
        std::string_view line = lineText(file, l);
        if (prfsave::headsRemovedSection(line, header)) {
            do {
                have = nextLine(file, pos, l);
            } while (have && !isSectionOpener(lineText(file, l)));
            if (have) out += '\n';  // the line that ended the section is an opener
            continue;
        }
        out += line;
        out += '\n';
        if (nextLineIsOpener(file, pos)) out += '\n';
        have = nextLine(file, pos, l);
    }
    return out;
}

namespace prfsave {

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

}  // namespace prfsave

std::string profileFileTextKeyByKey(std::string_view oldBytes) {
    prfsave::SavePlan plan;
    prfsave::planSave(plan, true);
    return prfsave::applyKeyByKey(oldBytes, plan);
}
