// The key-by-key process: each edit of the save rewrites the whole text, one
// after the other. Slow, and obviously faithful: the one pass must give its
// very bytes.
#include "store/parsers.h"
#include "store/save/save.h"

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
    return startsWithIgnoringCase(withoutLeadingBlanks(line), header);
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
}  // namespace

const char* yesNoText(unsigned char flag) { return flag ? "Yes" : "No"; }

// Where a key goes so that a reader takes it: in place of the key's line that
// a reader reads last (in any section opened by exactly this header; other
// lines of the key before it stay, as a reader overrides them); when no such
// section holds the key, at the end of the first one; when there is none
// (a header with text after its "]" opens none), in a new section at the end.
//
// Keeps the text of every line. The lines up to the edited one are written
// anew, each ending in CR LF, with an empty line before each section header
// and no other empty line; the bytes after the key line's own line end (or
// after the header line of the next section, when the key goes before it)
// stay as they are. A key or section added at the end of the text gets no
// line end.
std::string setKey(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view value) {
    const std::string_view sectionName = section.substr(1, section.size() - 2);
    const std::string_view keyName = key.substr(0, key.size() - 1);
    constexpr size_t none = static_cast<size_t>(-1);
    size_t header = none, target = none;
    size_t pos = 0;
    LineRef l;
    bool inSection = false;
    while (nextLine(file, pos, l)) {
        std::string_view line = lineText(file, l);
        if (isSectionOpener(line)) {
            inSection = opensSectionNamed(lineAsRead(line), sectionName);
            if (inSection && header == none) header = l.begin;
        } else if (inSection && isKeyLineOf(lineAsRead(line), keyName)) {
            target = l.begin;
        }
    }

    std::string out;
    out.reserve(file.size() + section.size() + key.size() + value.size() + 64);
    pos = 0;
    while (nextLine(file, pos, l)) {
        std::string_view line = lineText(file, l);
        if (l.begin == target) {
            out += key;
            out += value;
            if (l.hasEnd) {
                std::string_view rest = file.substr(l.next);
                out += "\r\n";
                if (isSectionOpener(rest)) out += "\r\n";
                out += rest;
            }
            return out;
        }
        if (l.begin == header && target == none) {
            out += line;
            out += "\r\n";
            LineRef k;
            for (;;) {
                if (!nextLine(file, pos, k)) {
                    out += key;
                    out += value;
                    return out;
                }
                std::string_view kl = lineText(file, k);
                if (isSectionOpener(kl)) {
                    out += key;
                    out += value;
                    out += "\r\n\r\n";
                    out += kl;
                    out += "\r\n";
                    out += file.substr(k.next);
                    return out;
                }
                out += kl;
                out += "\r\n";
            }
        }
        out += line;
        out += "\r\n";
        if (nextLineIsOpener(file, pos)) out += "\r\n";
    }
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

// Keeps the text of every line. The lines up to the edited one are written
// anew, each ending in LF, with an empty line before each section header and
// no other empty line; the bytes after the key line's own line end (or after
// the header line of the next section, when the key goes at the end of its
// section, followed by an empty line) stay as they are. A section appended
// at the end of the text follows an empty line, and its key line gets no
// line end.
std::string setObjectKey(std::string_view file, std::string_view names, std::string_view key,
                         std::string_view value) {
    std::string out;
    out.reserve(file.size() + names.size() + key.size() + value.size() + 64);
    size_t pos = 0;
    LineRef l;
    while (nextLine(file, pos, l)) {
        std::string_view line = lineText(file, l);
        if (isHeaderOf(line, "[Object]") && findObjectSection(file.substr(l.next), names)) {
            out += line;
            out += '\n';
            LineRef k;
            for (;;) {
                bool more = nextLine(file, pos, k);
                std::string_view kl = more ? lineText(file, k) : std::string_view();
                if (more && startsWithIgnoringCase(kl, key)) {
                    out += key;
                    out += value;
                    if (k.hasEnd) {
                        out += "\r\n";
                        out += file.substr(k.next);
                    }
                    return out;
                }
                if (!more || isSectionOpener(kl)) {
                    out += key;
                    out += value;
                    out += "\n\n";
                    if (more) {
                        out += kl;
                        out += '\n';
                        out += file.substr(k.next);
                    }
                    return out;
                }
                out += kl;
                out += '\n';
            }
        }
        out += line;
        out += '\n';
        if (nextLineIsOpener(file, pos)) out += '\n';
    }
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
        if (isHeaderOf(line, header)) {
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
