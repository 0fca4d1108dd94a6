#include "store/keys.h"
#include "store/asciicase.h"
#include "store/reader.h"
#include "store/save/save.h"
#include "store/writer.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

const KeyDescriptor& findKey(Dialect d, const char* section, const char* key) {
    for (const KeyDescriptor& k : profileKeys())
        if (k.dialect == d && std::strcmp(k.section, section) == 0 && std::strcmp(k.key, key) == 0) return k;
    ADD_FAILURE() << section << " " << key;
    return profileKeys().front();
}

// The "key=value" lines of a profile text, each with its section.
struct KeyLine {
    std::string section, key, value;
    bool operator==(const KeyLine& o) const { return section == o.section && key == o.key && value == o.value; }
};

std::ostream& operator<<(std::ostream& out, const KeyLine& l) {
    return out << "[" << l.section << "] " << l.key << "=" << l.value;
}

std::vector<KeyLine> keyLines(const std::string& text) {
    std::vector<KeyLine> lines;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
        } else if (size_t eq = line.find('='); eq != std::string::npos) {
            lines.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
        }
    }
    return lines;
}

// The keys of the table the writer writes, in the table's order.
std::vector<const KeyDescriptor*> writtenKeys() {
    std::vector<const KeyDescriptor*> keys;
    for (const KeyDescriptor& k : profileKeys())
        if (k.dialect == Dialect::New && k.written) keys.push_back(&k);
    return keys;
}

// The profile at its defaults with one scan object, saved as a new file.
std::vector<KeyLine> savedDefaults() {
    setProfileDefaults();
    addPath(objectList, "/home", 1);
    return keyLines(profileFileText(""));
}

TEST(KeyTable, WriterWritesEveryKeyOfTheTableInItsOrder) {
    std::vector<KeyLine> saved = savedDefaults();
    std::vector<std::string> written, expected;
    for (const KeyLine& l : saved) written.push_back(l.section + "/" + l.key);
    for (const KeyDescriptor* k : writtenKeys()) expected.push_back(std::string(k->section) + "/" + k->key);
    EXPECT_EQ(written, expected);
    // The sections stand in the order the files have always had.
    std::vector<std::string> sections;
    for (const KeyLine& l : saved)
        if (sections.empty() || sections.back() != l.section) sections.push_back(l.section);
    EXPECT_EQ(sections, (std::vector<std::string>{"Object", "Options", "Report", "ActionWithInfected",
                                                  "ActionWithSuspicion", "ActionWithCorrupted", "TempFiles",
                                                  "Priority", "Mail", "Customize"}));
    // Two keys are only read.
    EXPECT_FALSE(findKey(Dialect::New, "Customize", "Verbose").written);
    EXPECT_FALSE(findKey(Dialect::New, "Object", "SelfExtArchives").written);
    setProfileDefaults();
}

// A value of the key's kind other than the default one the writer wrote;
// texts are told apart by a tag (a text names an existing folder, as a
// temporary path must).
std::string otherValue(const KeyDescriptor& k, const std::string& value, const filetest::TempDir& folder,
                       const std::string& tag) {
    if (k.write == KeyWrite::SymlinksMode) return value == "1" ? "2" : "1";
    switch (k.kind) {
        case KeyKind::YesNo:
        case KeyKind::Bit: return value == "Yes" ? "No" : "Yes";
        case KeyKind::Digit: return std::to_string((std::stoi(value) + 1) % int(k.mask + 1));
        case KeyKind::Decimal: return std::to_string(std::stol(value) + 7);
        case KeyKind::FileMode: return value == "600" ? "640" : "600";
        case KeyKind::Text: return folder.folder(tag);
        case KeyKind::TextBounded: return tag;
        case KeyKind::Names: break;
    }
    return value;
}

class KeyTableFile : public StoreFolder {};

// Every key the writer writes is read back: a profile whose every value
// differs from the default one is loaded and saved again, line for line the
// same.
TEST_F(KeyTableFile, ReaderReadsBackEveryKeyTheWriterWrites) {
    std::vector<KeyLine> changed = savedDefaults();
    std::vector<const KeyDescriptor*> keys = writtenKeys();
    ASSERT_EQ(changed.size(), keys.size());
    std::string text, section;
    for (size_t i = 0; i < changed.size(); ++i) {
        std::string old = changed[i].value;
        changed[i].value = otherValue(*keys[i], old, scratch, "t" + std::to_string(i));
        if (keys[i]->kind != KeyKind::Names) {
            EXPECT_NE(changed[i].value, old) << changed[i];
        }
        if (changed[i].section != section) text += "[" + (section = changed[i].section) + "]\r\n";
        text += changed[i].key + "=" + changed[i].value + "\r\n";
    }
    setProfileDefaults();
    std::string path = put("changed.prf", text);
    ASSERT_EQ(loadProfile(path, 4096), 0);
    std::vector<KeyLine> saved = keyLines(profileFileText(""));
    ASSERT_EQ(saved.size(), changed.size());
    for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], changed[i]);
    EXPECT_TRUE(boxes.empty());
    setProfileDefaults();
}

// The keys that are only read are read too: each one's value turns from
// its default to the other one.
TEST_F(KeyTableFile, ReaderReadsTheKeysThatAreOnlyRead) {
    auto isOn = [](const KeyDescriptor& k) {
        KeyContext c;
        c.record = c.head = objectList;
        c.settings = &ProfileSettings;
        FieldRef field = k.field(c);
        std::uint32_t value = std::holds_alternative<std::uint8_t*>(field)
                                  ? *std::get<std::uint8_t*>(field)
                                  : static_cast<std::uint32_t>(*std::get<std::int32_t*>(field));
        return (value & (k.kind == KeyKind::Bit ? k.mask : 0xFFu)) != 0;
    };
    for (const KeyDescriptor& k : profileKeys()) {
        if (k.dialect != Dialect::New || k.written) continue;
        SCOPED_TRACE(k.key);
        setProfileDefaults();
        bool on = isOn(k);
        std::string text = "[Object]\r\nNames=/home\r\n";
        if (std::strcmp(k.section, "Object") != 0) text += std::string("[") + k.section + "]\r\n";
        std::string path = put("only-read.prf", text + k.key + (on ? "=No" : "=Yes") + "\r\n");
        ASSERT_EQ(loadProfile(path, 4096), 0);
        EXPECT_NE(isOn(k), on);
    }
    setProfileDefaults();
}

TEST(KeyTable, NoSectionHoldsAKeyTwice) {
    std::set<std::string> seen;
    for (const KeyDescriptor& k : profileKeys()) {
        std::string id = std::to_string(int(k.dialect)) + k.section + "/";
        for (const char* c = k.key; *c; ++c) id += lowerAscii(*c);
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
}

// Every key reaches a field; an old-dialect key found by its new name finds
// one only while the new dialect still has that name.
TEST(KeyTable, EveryKeyReachesAField) {
    ObjectRecord record;
    ProfileSettingsBlock settings;
    KeyContext c;
    c.record = c.head = &record;
    c.settings = &settings;
    for (const KeyDescriptor& k : profileKeys()) {
        SCOPED_TRACE(std::string(k.section) + " " + k.key);
        ASSERT_NE(k.field, nullptr);
        EXPECT_FALSE(std::visit([](auto p) { return p == nullptr; }, k.field(c)));
    }
}

TEST(KeyTable, FormatsEveryEncoding) {
    ObjectRecord record;
    record.actionCode = 0x22;
    record.IfDisinfImpossible = 1;  // the written digit comes from the code, not from the field
    record.FileMask = 3;
    record.linkFlags = 4 | 2;
    record.UserMask = "*.exe ";
    ObjectRecord head;
    head.linkFlags = 4 | 2;
    ProfileSettingsBlock s;
    s.showFlags = 0x7e;
    s.RepCreateFlag = 0644;
    s.ScanDelay = -1;
    s.infectedActions.ChModTo = -1;
    s.suspiciousActions.ChModTo = 0755;
    s.corruptedActions.ChModTo = 0;
    KeyContext c;
    c.record = &record;
    c.head = &head;
    c.settings = &s;
    struct Case { const char* section; const char* key; const char* value; };
    const Case cases[] = {
        {"Object", "Memory", "No"},           {"Object", "Files", "Yes"},
        {"Object", "FileMask", "3"},          {"Object", "UserMask", "*.exe "},
        {"Object", "ExcludeDir", ""},         {"Object", "InfectedAction", "2"},
        {"Object", "IfDisinfImpossible", "3"}, {"Object", "CrossFs", "Yes"},
        {"Options", "Symlinks", "2"},         {"Options", "ScanDelay", "-1"},
        {"Report", "ShowOK", "No"},           {"Report", "ShowPack", "Yes"},
        {"Report", "RepCreateFlag", "644"},   {"ActionWithInfected", "ChModTo", "No"},
        {"ActionWithSuspicion", "ChModTo", "755"}, {"ActionWithCorrupted", "ChModTo", "0"},
        {"ActionWithInfected", "NewExtension", ""},
    };
    for (const Case& k : cases) {
        std::string value;
        EXPECT_TRUE(formatKeyValue(findKey(Dialect::New, k.section, k.key), c, value)) << k.key;
        EXPECT_EQ(value, k.value) << k.section << " " << k.key;
    }
    std::string value;
    record.actionCode = 0x32;  // no code of the four: no IfDisinfImpossible line
    EXPECT_FALSE(formatKeyValue(findKey(Dialect::New, "Object", "IfDisinfImpossible"), c, value));
    EXPECT_FALSE(formatKeyValue(findKey(Dialect::New, "Object", "Names"), c, value));
    EXPECT_FALSE(formatKeyValue(findKey(Dialect::New, "Customize", "Verbose"), c, value));
}

}  // namespace
