// The program-wide history store.
#include <cstring>
#include <deque>
#include <string>

#include "tv/history.h"

// Byte budget of the store. Each entry costs its length plus 3, so with 4096 a 10-byte text uses
// 13.
ushort historySize = 4096;

namespace {

struct HistoryEntry {
    uchar id;
    std::string text;
};

// Oldest first.
std::deque<HistoryEntry> entries;
// Sum of cost() over all entries; every add, eviction and clear keeps it in step.
size_t used = 0;

size_t cost(const std::string& s) {
    return s.size() + 3;
}

}  // namespace

void historyAdd(uchar id, const char* str) {
    if (str == nullptr || *str == '\0')
        return;
    std::string text(str);
    if (cost(text) > historySize)
        return;
    // An equal entry of the same id is dropped before any eviction, so adding a text again moves
    // it to the newest place instead of keeping two copies.
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->id == id && it->text == text) {
            used -= cost(it->text);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    // Evicts the oldest entries, of any id, until the new text fits. The size check above ensures
    // this loop ends.
    while (!entries.empty() && used + cost(text) > historySize) {
        used -= cost(entries.front().text);
        entries.pop_front();
    }
    used += cost(text);
    entries.push_back(HistoryEntry{id, std::move(text)});
}

ushort historyCount(uchar id) {
    ushort n = 0;
    for (const HistoryEntry& e : entries)
        if (e.id == id)
            ++n;
    return n;
}

const char* historyStr(uchar id, int index) {
    if (index < 0)
        return nullptr;
    // Walks from the newest end and counts only entries of id, so index 0 is that id's newest
    // text.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->id != id)
            continue;
        if (index-- == 0)
            return it->text.c_str();
    }
    return nullptr;
}

void clearHistory() {
    entries.clear();
    used = 0;
}
