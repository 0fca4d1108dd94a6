#include "app/switches.h"

#include <functional>
#include <string>
#include <string_view>

#include "app/pages.h"
#include "base/startup.h"
#include "store/asciicase.h"
#include "store/console.h"
#include "store/profile.h"
#include "store/reader.h"

namespace {

// The name buffer of the F= switch, as the reader takes it.
constexpr std::size_t switchProfileCapacity = 512;

// The character at i, or NUL past the end of the switch.
char at(std::string_view s, std::size_t i) { return i < s.size() ? s[i] : '\0'; }

// Runs change on every record of objectList, currentObject pointing at it.
void forAllRecords(const std::function<void(ObjectRecord&)>& change) {
    for (currentObject = objectList; currentObject; currentObject = currentObject->next) change(*currentObject);
    currentObject = nullptr;
}

// A byte field of every record: on without "-" after the letter, off with it
// (or the other way round when minusSets).
void setByMinus(std::uint8_t ObjectRecord::*field, std::string_view s, bool minusSets) {
    bool minus = at(s, 1) == '-';
    std::uint8_t value = minus == minusSets ? 1 : 0;
    forAllRecords([&](ObjectRecord& r) { r.*field = value; });
}

void setInfectedAction(std::uint8_t action) {
    forAllRecords([&](ObjectRecord& r) { r.actionCode = static_cast<std::uint8_t>((r.actionCode & 0xf0) | action); });
}

void setShowFlag(std::int32_t bit, bool on) {
    if (on) ProfileSettings.showFlags |= bit;
    else ProfileSettings.showFlags &= ~bit;
}

// I0 .. I3, then D or S (upper case only) after I2.
void infectedSwitch(std::string_view s) {
    char digit = at(s, 1);
    if (digit < '0' || digit > '3') return;
    setInfectedAction(static_cast<std::uint8_t>(digit - '0'));
    if (digit != '2') return;
    std::uint8_t code = at(s, 2) == 'D' ? 0x20 : at(s, 2) == 'S' ? 0x10 : 0;
    if (code == 0) return;
    forAllRecords([&](ObjectRecord& r) { r.actionCode = static_cast<std::uint8_t>((r.actionCode & 0x0f) | code); });
}

// M: Memory off; MD / MD-: MailBases on / off; MP / MP-: MailPlain on / off.
void memorySwitch(std::string_view s) {
    char second = upperAscii(at(s, 1));
    if (second == 'D' || second == 'P') {
        std::uint8_t value = at(s, 2) == '-' ? 0 : 1;
        auto field = second == 'D' ? &ObjectRecord::MailBases : &ObjectRecord::MailPlain;
        forAllRecords([&](ObjectRecord& r) { r.*field = value; });
    } else {
        forAllRecords([](ObjectRecord& r) { r.Memory = 0; });
    }
}

void symlinksSwitch(std::string_view s) {
    char second = upperAscii(at(s, 1));
    std::uint8_t mode = second == 'L' ? 2 : second == 'P' ? 0 : 1;
    forAllRecords([&](ObjectRecord& r) {
        r.linkFlags = static_cast<std::uint8_t>((r.linkFlags & ~linkSymlinksMask) | mode);
    });
}

// XF=masks: the exclusion masks of every record; one "{" before and one "}"
// after the masks are dropped.
void excludeMasks(std::string_view text) {
    if (!text.empty() && text.front() == '{') text.remove_prefix(1);
    if (!text.empty() && text.back() == '}') text.remove_suffix(1);
    forAllRecords([&](ObjectRecord& r) {
        r.ExcludeFiles |= 1;
        replaceString(r.ExcludeMask, text);
    });
}

// Removes from the record's chain every name whose kind marks it excluded.
void dropExcludedNames(ObjectRecord& record) {
    objectListChanged();
    ObjectName* previous = nullptr;
    for (ObjectName* n = record.firstName; n;) {
        ObjectName* next = n->next;
        if (n->kind & nameKindExcluded) {
            (previous ? previous->next : record.firstName) = next;
            if (record.lastName == n) record.lastName = previous;
            delete n;
        } else {
            previous = n;
        }
        n = next;
    }
}

// XD=folders: the head record's excluded names become the folders given,
// separated by ";", blanks, ",", "{" and "}", each without one trailing "/".
void excludeFolders(std::string_view text) {
    forAllRecords([](ObjectRecord& r) { r.ExcludeFiles |= 2; });
    if (!objectList) return;
    dropExcludedNames(*objectList);
    std::vector<std::string_view> tokens;
    splitList(text, "; ,{}", tokens);
    for (std::string_view token : tokens) {
        if (token.back() == '/') token.remove_suffix(1);
        addPath(objectList, token, nameKindExcluded);
    }
}

// W: the report goes to the report file only; then T/A set Append off/on,
// "-"/"+" the extended report off/on, and "=" names the report file up to
// the next "-" (which is passed over) or the end of the switch.
void reportSwitch(std::string_view s) {
    ProfileSettings.reportFlags = 1;
    for (std::size_t i = 1; i < s.size(); ++i) {
        switch (upperAscii(s[i])) {
        case 'T': ProfileSettings.Append = 0; break;
        case 'A': ProfileSettings.Append = 1; break;
        case '-': ProfileSettings.ExtReport = 0; break;
        case '+': ProfileSettings.ExtReport = 1; break;
        case '=': {
            std::size_t end = s.find('-', i + 1);
            if (end == std::string_view::npos) end = s.size();
            replaceString(ProfileSettings.ReportFileName, s.substr(i + 1, end - i - 1));
            i = end;
            break;
        }
        default: break;
        }
    }
}

// F=name: the file's keys over the profile as it stands now.
void loadOverSwitch(std::string_view name) {
    std::string buffer(name.substr(0, switchProfileCapacity - 1));
    loadProfile(buffer, switchProfileCapacity);
}

void applySwitch(std::string_view s) {
    if (s.empty()) return;
    switch (upperAscii(s[0])) {
    case 'I': infectedSwitch(s); break;
    case 'E': setInfectedAction(3); break;
    case '-':
        if (upperAscii(at(s, 1)) != 'H') setInfectedAction(2);
        break;
    case 'M': memorySwitch(s); break;
    case 'U': setByMinus(&ObjectRecord::Packed, s, true); break;
    case 'A': setByMinus(&ObjectRecord::Archives, s, true); break;
    case 'R': setByMinus(&ObjectRecord::SubDirectories, s, true); break;
    case 'H': setByMinus(&ObjectRecord::CodeAnalyser, s, true); break;
    case 'V':
        if (upperAscii(at(s, 1)) != 'L') setByMinus(&ObjectRecord::RedundantScan, s, false);
        break;
    case '*':
        if (at(s, 1) == '-') {
            forAllRecords([](ObjectRecord& r) { r.Files = 0; });
        } else {
            forAllRecords([](ObjectRecord& r) {
                r.Files = 1;
                r.FileMask = 2;
            });
        }
        break;
    case 'C': {
        bool set = at(s, 1) == '-';
        forAllRecords([&](ObjectRecord& r) {
            r.linkFlags = static_cast<std::uint8_t>(set ? (r.linkFlags | linkCrossFs) : (r.linkFlags & ~linkCrossFs));
        });
        break;
    }
    case 'P':
    case 'B':
        if (at(s, 1) == '-') forAllRecords([](ObjectRecord& r) { r.Sectors = 1; });
        break;
    case 'L': symlinksSwitch(s); break;
    case 'O': setShowFlag(1, at(s, 1) != '-'); break;
    case 'K': setShowFlag(2, at(s, 1) == '-'); break;
    case 'S':
        if (upperAscii(at(s, 1)) != 'S') ProfileSettings.Sound = 0;
        break;
    case 'X':
        if (at(s, 2) != '=') break;
        if (upperAscii(at(s, 1)) == 'F') excludeMasks(s.substr(3));
        else if (upperAscii(at(s, 1)) == 'D') excludeFolders(s.substr(3));
        break;
    case 'F':
        if (at(s, 1) == '=') loadOverSwitch(s.substr(2));
        break;
    case 'T':
        if (at(s, 1) == '=') replaceString(ProfileSettings.TempPath, s.substr(2));
        break;
    case 'W': reportSwitch(s); break;
    case 'Y': autoYes = at(s, 1) == '-' ? 0 : 1; break;
    default: break;
    }
}

}  // namespace

void applyScannerSwitches(const char* switchString) {
    std::string_view rest = switchString ? switchString : "";
    while (!rest.empty()) {
        std::size_t bar = rest.find('|');
        applySwitch(rest.substr(0, bar));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    currentObject = nullptr;
}

std::string commandLinePlaceName(std::string_view place) {
    return place == "." || place == "./" ? startDir : std::string(place);
}

void addCommandLineObjects(const char* objectString) {
    std::string_view places = objectString ? objectString : "";
    if (!places.empty() && objectList) {
        setSelectedKind(nameKindPlain);
        std::vector<std::string_view> tokens;
        splitList(places, ";", tokens);
        for (std::string_view place : tokens) {
            if (place == "*" || place == "*:" || place == "*:\\") {
                setKindByClass(2, nameKindSelected);
                if (ProfileSettings.ScanRemovable == 1) {
                    setKindByClass(1, nameKindSelected);
                    setKindByClass(3, nameKindSelected);
                }
            } else {
                addPath(objectList, commandLinePlaceName(place), nameKindSelected);
            }
        }
    }
    refreshLocationList();
}
