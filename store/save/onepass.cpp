// The text a save writes, made in one pass over the old text's lines: the
// sections the writer owns removed, the "[Object]" sections appended, and
// every whole-profile key set where it stands; the very bytes that the
// key-by-key edits give.
#include "store/keptbuffer.h"
#include "store/parsers.h"
#include "store/save/save.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace prfsave {
namespace {

// Cuts text into lines, leaving out every section whose header line
// headsRemovedSection, as removeSections does (a removed section is skipped
// to the next line that opens one, found by its "[", without looking at the
// lines in between).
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
        if (headsRemovedSection(line, header)) {
            // The start of the next line that opens a section (a "[" with
            // only blanks before it on its line), or the end of the text.
            size_t next = size;
            for (size_t b = after; b < size;) {  // after follows a line end
                if (data[b] == '[') {
                    size_t start = b;
                    while (isLeadingBlank(data[start - 1])) --start;
                    if (isLineEnd(data[start - 1])) {
                        next = start;
                        break;
                    }
                }
                const void* bracket = std::memchr(data + b + 1, '[', size - b - 1);
                b = bracket ? static_cast<size_t>(static_cast<const char*>(bracket) - data) : size;
            }
            if (next < size) ++(lines.empty() ? leadRun : lastRun);
            pos = next;
            continue;
        }
        closeRun();
        lines.push_back({line, {}});
        lastRun = isSectionOpener(text.substr(after)) ? 2 : 1;
        pos = after;
    }
    closeRun();
    lead = keeper.lfRun(leadRun);
}

// Removes every section whose header line headsRemovedSection, as
// deleteSection does: kept lines end in LF, an empty line before each
// opener, and one more LF for each removed section that an opener ended.
void removeSections(std::string_view header, std::string_view& lead, std::vector<Line>& lines, Keeper& keeper) {
    size_t kept = 0, leadRun = 0, lastRun = 0, i = 0;
    auto closeRun = [&] {
        if (kept) lines[kept - 1].sep = keeper.lfRun(lastRun);
    };
    const size_t n = lines.size();
    while (i < n) {
        if (headsRemovedSection(lines[i].text, header)) {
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

// The whole-profile keys, set one after the other on the lines.
class SettingLines {
public:
    SettingLines(std::vector<Line>& lines, Keeper& keeper) : lines_(lines), keeper_(keeper) {}

    void setLead(std::string_view lead) { lead_ = lead; }

    // Whether findPlaces found a section the reader opens for every setting.
    bool allFound() const {
        return std::none_of(headers_.begin(), headers_.end(), [](const Header& hd) { return hd.line == npos; });
    }

    // Finds in one walk over the lines the first header line of each
    // setting's section that a reader opens (only sections appended later
    // open after the lines), the line of each setting's key that a reader
    // reads last in those sections, the key's earlier lines there, and the
    // last line after the key's place that would undo its value.
    void findPlaces(const SavePlan& plan) {
        const std::vector<PlannedSetting>& settings = plan.settings;
        section_.assign(settings.size(), 0);
        target_.assign(settings.size(), npos);
        after_.assign(settings.size(), npos);
        earlier_.clear();
        for (size_t s = 0; s < settings.size(); ++s) {
            std::string_view header = settings[s].header;
            size_t h = 0;
            while (h < headers_.size() && headers_[h].header != header) ++h;
            if (h == headers_.size()) headers_.push_back({header, header.substr(1, header.size() - 2), npos, {}, {}});
            headers_[h].settings.push_back(s);
            if (undoableByUnwrittenKey(descriptor(plan, s))) headers_[h].undoable.push_back(s);
            section_[s] = h;
        }
        const Header* current = nullptr;
        bool first = false;  // the lines are in the first section of current's header
        for (size_t i = 0; i < lines_.size(); ++i) {
            std::string_view text = lineAsRead(lines_[i].text);
            if (opens(lines_[i])) {
                current = nullptr;
                for (Header& hd : headers_) {
                    if (opensSectionNamed(text, hd.name)) {
                        if (hd.line == npos) hd.line = i;
                        current = &hd;
                        first = hd.line == i;
                        break;
                    }
                }
            } else if (current) {
                bool taken = false;
                for (size_t s : current->settings) {
                    const PlannedLine& l = settings[s].line;
                    if (isKeyLineOf(text, plan.key(l).substr(0, l.keyEnd - l.begin - 1))) {
                        if (target_[s] != npos) earlier_.push_back({s, target_[s]});
                        target_[s] = i;
                        after_[s] = npos;
                        taken = true;
                        break;
                    }
                }
                if (taken) continue;
                for (size_t s : current->undoable)
                    if ((target_[s] != npos || !first) &&
                        undoesSetting(text, descriptor(plan, s), plan.value(settings[s].line)))
                        after_[s] = i;
            }
        }
    }

    // Sets the line of setting s, leaving out the key's earlier lines; where
    // that line stands.
    size_t setKey(size_t s, std::string_view section, std::string_view keyLine) {
        if (after_[s] != npos) {
            // A later line would undo the key: its lines all go, and it
            // follows the last such line.
            if (target_[s] != npos) dropLine(target_[s]);
            for (size_t e = earlier_.size(); e-- > 0;)
                if (earlier_[e].setting == s) dropLine(earlier_[e].line);
            return insertAfter(after_[s], keyLine);
        }
        if (target_[s] != npos) {
            // The later of them first: the earlier ones keep their places.
            for (size_t e = earlier_.size(); e-- > 0;)
                if (earlier_[e].setting == s) dropLine(earlier_[e].line);
            return replaceLine(target_[s], keyLine);
        }
        size_t n = lines_.size();
        size_t h = headers_[section_[s]].line;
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
            headers_[section_[s]].line = n;
            mark_ = n + 1;
            return n + 1;
        }
        // The section holds no line of the key: it goes after the section's
        // last line.
        size_t j = h + 1;
        while (j < n && !opens(lines_[j])) ++j;
        normaliseUpTo(j);
        lead_ = {};
        if (j == n) {  // the end of the file: the key line goes last, without a line end
            lines_[n - 1].sep = "\r\n";
            lines_.push_back({keyLine, {}});
            mark_ = n;
            return n;
        }
        // The next section's header: the key line goes before it, after the
        // section's last line (which ends in a plain CR LF).
        lines_[j - 1].sep = "\r\n";
        std::string_view rest = lines_[j].sep.empty() ? std::string_view() : lines_[j].sep.substr(lineEndLength(lines_[j].sep));
        lines_[j].sep = rest.empty() ? crLf : keeper_.crLfThenRest(lines_[j].sep);
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(j), Line{keyLine, "\r\n\r\n"});
        shiftPlaces(j, true);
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

    // The key's line j: replaced, the rest kept.
    size_t replaceLine(size_t j, std::string_view keyLine) {
        normaliseUpTo(j);
        lead_ = {};
        std::string_view old = lines_[j].sep;
        lines_[j].text = keyLine;
        if (!old.empty()) {
            std::string_view rest = old.substr(lineEndLength(old));
            bool opener = rest.empty() && opensSection(j + 1);
            lines_[j].sep = rest.empty() ? (opener ? crLfCrLf : crLf) : keeper_.crLfThenRest(old);
        }
        if (!(mark_ > j && lines_[j].sep == normalSep(j))) mark_ = j;
        return j;
    }

    // Leaves out line d (an earlier line of a key, before the key's line
    // that a reader reads last): the line before it then ends as rewriting
    // ends it before the line that follows.
    void dropLine(size_t d) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(d));
        shiftPlaces(d, false);
        if (mark_ > d) --mark_;
        if (d > 0 && d - 1 < mark_) lines_[d - 1].sep = normalSep(d - 1);
    }

    // A key line put right after line j, where line j's line end was: the
    // line j then ends in CR LF, and the key line as a replaced one.
    size_t insertAfter(size_t j, std::string_view keyLine) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(j + 1), Line{keyLine, lines_[j].sep});
        shiftPlaces(j + 1, true);
        lines_[j].sep = crLf;
        if (mark_ > j) ++mark_;
        return replaceLine(j + 1, keyLine);
    }

    // The places noted in the lines after a line was inserted at at (or
    // after the line at at was dropped).
    void shiftPlaces(size_t at, bool inserted) {
        auto shift = [&](size_t& line) {
            if (line == npos) return;
            if (inserted && line >= at)
                ++line;
            else if (!inserted && line > at)
                --line;
        };
        for (Header& hd : headers_) shift(hd.line);
        for (size_t& t : target_) shift(t);
        for (size_t& a : after_) shift(a);
        for (Earlier& e : earlier_) shift(e.line);
    }

    static const KeyDescriptor& descriptor(const SavePlan& plan, size_t s) {
        return *writtenKeys(false)[plan.settings[s].line.key].descriptor;
    }

    bool opensSection(size_t i) const { return i < lines_.size() && opens(lines_[i]); }
    std::string_view normalSep(size_t i) const { return opensSection(i + 1) ? crLfCrLf : crLf; }

    void normaliseUpTo(size_t j) {
        for (size_t i = mark_; i < j; ++i) lines_[i].sep = normalSep(i);
        if (j > mark_) mark_ = j;
    }

    std::string_view lead_;
    std::vector<Line>& lines_;
    Keeper& keeper_;
    // A section of the settings: its first header line that a reader takes,
    // and the settings it holds.
    struct Header {
        std::string_view header, name;  // "[Options]", "Options"
        size_t line;
        std::vector<size_t> settings;
        std::vector<size_t> undoable;  // the settings a line of a key never written can undo
    };
    std::vector<Header> headers_;
    std::vector<size_t> section_, target_;  // each setting's section, and the key's line a reader reads
    std::vector<size_t> after_;             // the last line after it that would undo the setting
    struct Earlier {
        size_t setting, line;  // a line of the setting's key before the one a reader reads
    };
    std::vector<Earlier> earlier_;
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
    settings.findPlaces(plan);
    // When they are all found, every whole-profile key goes into the old
    // lines or just before the first "[Object]" line, and the lines after it
    // stay as they are.
    bool asBlock = settings.allFound() && !plan.lineEndInValue;
    if (!plan.objects.empty() && !appendObjectSections(plan, asBlock, lines, lead, keeper)) {
        out = applyKeyByKey(oldBytes, plan);
        return;
    }
    settings.setLead(lead);
    for (size_t s = 0; s < plan.settings.size(); ++s) {
        const PlannedSetting& p = plan.settings[s];
        settings.setKey(s, p.header, plan.text(p.line));
    }
    settings.text(out);
    endWithLineEnd(out);
}

}  // namespace
}  // namespace prfsave

std::string_view composeProfileText(std::string_view oldBytes) {
    prfsave::Workspace& w = prfsave::workspace();
    prfsave::planSave(w.plan, false);
    prfsave::applyOnePass(oldBytes, w.plan, w.lines, w.out);
    return w.out;
}

void releaseProfileText() { prfsave::workspace().trim(); }

const std::string& unmarkedPlaceOfComposedText() { return prfsave::workspace().plan.unmarkedPlace; }

std::string profileFileText(std::string_view oldBytes) {
    std::string text(composeProfileText(oldBytes));
    releaseProfileText();
    return text;
}
