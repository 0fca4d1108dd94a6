// The text a save writes, made in one pass over the old text's lines: the
// sections the writer owns removed, the "[Object]" sections appended, and
// every whole-profile key set where it stands; the very bytes that the
// key-by-key edits give.
#include "store/keptbuffer.h"
#include "store/save/save.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace prfsave {
namespace {

// Cuts text into lines, leaving out every section whose header line's text
// begins with header as removeSections does (a removed section is skipped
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
        if (isHeaderOf(line, header)) {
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

// Removes every section whose header line's text begins with header, as
// deleteSection does: kept lines end in LF, an empty line before each
// opener, and one more LF for each removed section that an opener ended.
void removeSections(std::string_view header, std::string_view& lead, std::vector<Line>& lines, Keeper& keeper) {
    size_t kept = 0, leadRun = 0, lastRun = 0, i = 0;
    auto closeRun = [&] {
        if (kept) lines[kept - 1].sep = keeper.lfRun(lastRun);
    };
    const size_t n = lines.size();
    while (i < n) {
        if (isHeaderOf(lines[i].text, header)) {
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
                if (hd.second == npos && isHeaderOf(lines_[i].text, hd.first)) {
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
        while (j < n && !startsWithIgnoringCase(lines_[j].text, key) && !opens(lines_[j])) ++j;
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
            if (opens(lines_[i]) && isHeaderOf(lines_[i].text, section)) {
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
    // When they are all found, every whole-profile key goes into the old
    // lines or just before the first "[Object]" line, and the lines after it
    // stay as they are.
    bool asBlock = settings.allFound() && !plan.lineEndInValue;
    if (!plan.objects.empty() && !appendObjectSections(plan, asBlock, lines, lead, keeper)) {
        out = applyKeyByKey(oldBytes, plan);
        return;
    }
    settings.setLead(lead);
    for (const PlannedSetting& p : plan.settings) settings.setKey(p.header, plan.key(p.line), plan.text(p.line));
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

std::string profileFileText(std::string_view oldBytes) {
    std::string text(composeProfileText(oldBytes));
    releaseProfileText();
    return text;
}
