// The "[Object]" sections that the one pass adds after the old lines, as the
// key-by-key edits of every planned key leave them.
#include "store/asciicase.h"
#include "store/hashing.h"
#include "store/save/save.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace prfsave {
namespace {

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
                if (startsWithIgnoringCase(lines[t].text, key)) {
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

}  // namespace

bool appendObjectSections(const SavePlan& plan, bool asBlock, std::vector<Line>& lines, std::string_view& lead,
                          Keeper& keeper) {
    ObjectSections objects(lines, plan, keeper);
    objects.lead = lead;
    objects.build(asBlock);
    if (objects.overflow) return false;
    lead = objects.lead;
    return true;
}

}  // namespace prfsave
