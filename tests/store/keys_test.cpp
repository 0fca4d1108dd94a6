#include "store/keys.h"
#include "store/asciicase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

const KeyDescriptor& findKey(Dialect d, const char* section, const char* key) {
    for (const KeyDescriptor& k : profileKeys())
        if (k.dialect == d && std::strcmp(k.section, section) == 0 && std::strcmp(k.key, key) == 0) return k;
    ADD_FAILURE() << section << " " << key;
    return profileKeys().front();
}

TEST(KeyTable, WriterOrderAndCounts) {
    int objectKeys = 0, wholeProfileKeys = 0, objectKeysRead = 0;
    std::string sectionOrder, last;
    for (const KeyDescriptor& k : profileKeys()) {
        if (k.dialect != Dialect::New) continue;
        bool object = std::strcmp(k.section, "Object") == 0;
        if (object) ++objectKeysRead;
        if (!k.written) continue;
        (object ? objectKeys : wholeProfileKeys)++;
        if (last != k.section) sectionOrder += std::string(sectionOrder.empty() ? "" : ",") + k.section;
        last = k.section;
    }
    EXPECT_EQ(objectKeys, 22);  // Names and 21 settings
    EXPECT_EQ(objectKeysRead, 23);
    EXPECT_EQ(wholeProfileKeys, 67);
    EXPECT_EQ(sectionOrder,
              "Object,Options,Report,ActionWithInfected,ActionWithSuspicion,ActionWithCorrupted,TempFiles,Priority,"
              "Mail,Customize");
    EXPECT_FALSE(findKey(Dialect::New, "Customize", "Verbose").written);
    EXPECT_FALSE(findKey(Dialect::New, "Object", "SelfExtArchives").written);
}

TEST(KeyTable, NoSectionHoldsAKeyTwice) {
    std::set<std::string> seen;
    for (const KeyDescriptor& k : profileKeys()) {
        std::string id = std::to_string(int(k.dialect)) + k.section + "/";
        for (const char* c = k.key; *c; ++c) id += lowerAscii(*c);
        EXPECT_TRUE(seen.insert(id).second) << id;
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
