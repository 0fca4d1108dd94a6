// The property dialog's controls against a scan location's settings: every
// control both ways, the values the controls cannot show, and what the
// dialog leaves alone.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "app/propertymap.h"

namespace {

// A record with every mapped field at its "off" value and the unmapped
// fields at values the mapping must keep.
void clearRecord(ObjectRecord& r) {
    // Sets every mapped field to the value a control shows as off or empty, so each row below
    // differs from the blank record only in the field it sets.
    r.Sectors = r.Files = r.Packed = r.Archives = r.MailBases = r.MailPlain = r.Embedded = 0;
    r.FileMask = 0;
    r.UserMask.clear();
    r.ExcludeFiles = 0;
    r.ExcludeMask.clear();
    r.ExcludeDir.clear();
    r.IfDisinfImpossible = 0;
    // Low nibble 0 is InfectedAction 0; high nibble 0x10 is the code that goes with
    // IfDisinfImpossible 0 (see nibbleOf below), so the two fields agree.
    r.actionCode = 0x10;
    r.BackupInfected = 0;
    r.Warnings = r.CodeAnalyser = r.RedundantScan = r.SubDirectories = 0;
    // Memory and SelfExtArchives have no control; every comparison of whole records below checks
    // that a store leaves these values as they are.
    r.Memory = 1;
    r.SelfExtArchives = 0;
    r.linkFlags = 0x02;  // Symlinks 2, no CrossFs
}

// Flattens a record into one line so that a failed EXPECT_EQ prints every field, including the
// unmapped ones. The seven object flags print as a run of digits, e.g. "objects 1000000" for
// Sectors alone.
std::string describe(const ObjectRecord& r) {
    std::ostringstream s;
    s << "objects " << int(r.Sectors) << int(r.Files) << int(r.Packed) << int(r.Archives) << int(r.MailBases)
      << int(r.MailPlain) << int(r.Embedded) << " mask " << int(r.FileMask) << " user '" << r.UserMask
      << "' exclude " << int(r.ExcludeFiles) << " '" << r.ExcludeMask << "' '" << r.ExcludeDir << "' action 0x"
      << std::hex << int(r.actionCode) << std::dec << " impossible " << int(r.IfDisinfImpossible) << " backup "
      << int(r.BackupInfected) << " options " << int(r.Warnings) << int(r.CodeAnalyser) << int(r.RedundantScan)
      << int(r.SubDirectories) << " link 0x" << std::hex << int(r.linkFlags) << std::dec << " memory "
      << int(r.Memory) << " selfext " << int(r.SelfExtArchives);
    return s.str();
}

// std::hex stays in force, so every number prints in hex except keptDisinfImpossible, which is
// switched to decimal and back.
std::string describe(const PropertyValues& v) {
    std::ostringstream s;
    s << std::hex << "objects 0x" << v.objects << " mask " << v.fileMask << " user '" << v.userMask << "' exclude "
      << v.exclude << " '" << v.excludeMask << "' '" << v.excludeDir << "' action " << v.infectedAction
      << " backup " << v.backup << " impossible " << v.disinfImpossible << " kept " << std::dec
      << v.keptDisinfImpossible << std::hex << " options 0x" << v.options;
    return s.str();
}

// What the controls show for a record of clearRecord.
PropertyValues clearValues() {
    // keptDisinfImpossible is set to 0 to match clearRecord's IfDisinfImpossible 0; the other
    // fields keep their defaults.
    PropertyValues v;
    v.keptDisinfImpossible = 0;
    return v;
}

// record applies one setting to a cleared record; controls applies the control value that should
// show it to clearValues().
struct Row {
    const char* what;
    std::function<void(ObjectRecord&)> record;
    std::function<void(PropertyValues&)> controls;
};

// Each row: one setting of the record and the control value that shows it.
const Row rows[] = {
    {"Sectors", [](ObjectRecord& r) { r.Sectors = 1; }, [](PropertyValues& v) { v.objects = 0x01; }},
    {"Files", [](ObjectRecord& r) { r.Files = 1; }, [](PropertyValues& v) { v.objects = 0x02; }},
    {"Packed", [](ObjectRecord& r) { r.Packed = 1; }, [](PropertyValues& v) { v.objects = 0x04; }},
    {"Archives", [](ObjectRecord& r) { r.Archives = 1; }, [](PropertyValues& v) { v.objects = 0x08; }},
    {"MailBases", [](ObjectRecord& r) { r.MailBases = 1; }, [](PropertyValues& v) { v.objects = 0x10; }},
    {"MailPlain", [](ObjectRecord& r) { r.MailPlain = 1; }, [](PropertyValues& v) { v.objects = 0x20; }},
    {"Embedded", [](ObjectRecord& r) { r.Embedded = 1; }, [](PropertyValues& v) { v.objects = 0x40; }},
    {"FileMask 1", [](ObjectRecord& r) { r.FileMask = 1; }, [](PropertyValues& v) { v.fileMask = 1; }},
    {"FileMask 2", [](ObjectRecord& r) { r.FileMask = 2; }, [](PropertyValues& v) { v.fileMask = 2; }},
    {"FileMask 3", [](ObjectRecord& r) { r.FileMask = 3; }, [](PropertyValues& v) { v.fileMask = 3; }},
    {"UserMask", [](ObjectRecord& r) { r.UserMask = "*.exe *.so"; }, [](PropertyValues& v) { v.userMask = "*.exe *.so"; }},
    {"ExcludeFiles 1", [](ObjectRecord& r) { r.ExcludeFiles = 1; }, [](PropertyValues& v) { v.exclude = 1; }},
    {"ExcludeFiles 2", [](ObjectRecord& r) { r.ExcludeFiles = 2; }, [](PropertyValues& v) { v.exclude = 2; }},
    {"ExcludeMask", [](ObjectRecord& r) { r.ExcludeMask = "*.txt"; }, [](PropertyValues& v) { v.excludeMask = "*.txt"; }},
    {"ExcludeDir", [](ObjectRecord& r) { r.ExcludeDir = " /tmp /var"; }, [](PropertyValues& v) { v.excludeDir = " /tmp /var"; }},
    {"InfectedAction 1", [](ObjectRecord& r) { r.actionCode = 0x11; }, [](PropertyValues& v) { v.infectedAction = 1; }},
    {"InfectedAction 2", [](ObjectRecord& r) { r.actionCode = 0x12; }, [](PropertyValues& v) { v.infectedAction = 2; }},
    {"InfectedAction 3", [](ObjectRecord& r) { r.actionCode = 0x13; }, [](PropertyValues& v) { v.infectedAction = 3; }},
    {"BackupInfected", [](ObjectRecord& r) { r.BackupInfected = 1; }, [](PropertyValues& v) { v.backup = 1; }},
    {"IfDisinfImpossible 3",
     [](ObjectRecord& r) {
         // High nibble 0x20 is the code for IfDisinfImpossible 3, and low nibble 0 keeps
         // InfectedAction at 0. Only code 3 shows as the second item (1), and the raw 3 is carried
         // in keptDisinfImpossible.
         r.IfDisinfImpossible = 3;
         r.actionCode = 0x20;
     },
     [](PropertyValues& v) {
         v.disinfImpossible = 1;
         v.keptDisinfImpossible = 3;
     }},
    {"Warnings", [](ObjectRecord& r) { r.Warnings = 1; }, [](PropertyValues& v) { v.options = 0x01; }},
    {"CodeAnalyser", [](ObjectRecord& r) { r.CodeAnalyser = 1; }, [](PropertyValues& v) { v.options = 0x02; }},
    {"RedundantScan", [](ObjectRecord& r) { r.RedundantScan = 1; }, [](PropertyValues& v) { v.options = 0x04; }},
    {"SubDirectories", [](ObjectRecord& r) { r.SubDirectories = 1; }, [](PropertyValues& v) { v.options = 0x08; }},
    {"CrossFs", [](ObjectRecord& r) { r.linkFlags |= linkCrossFs; }, [](PropertyValues& v) { v.options = 0x10; }},
};

// Checks both directions. propertyValuesOf must turn the row's record into the expected control
// values. storePropertyValues must turn those values back into the same record.
TEST(PropertyMapping, EveryRowShowsItsSettingAndStoresItBack) {
    ObjectRecord blank;
    clearRecord(blank);
    // The blank record must map to clearValues() first; otherwise every row would fail for a
    // reason that has nothing to do with it.
    EXPECT_EQ(describe(propertyValuesOf(blank)), describe(clearValues()));
    for (const Row& row : rows) {
        ObjectRecord record;
        clearRecord(record);
        row.record(record);
        PropertyValues shown = clearValues();
        row.controls(shown);
        EXPECT_EQ(describe(propertyValuesOf(record)), describe(shown)) << row.what;

        // The store starts from a cleared record, so only the row's control value can make it
        // equal to the row's record. Memory, SelfExtArchives and the symlink bits must come
        // through as clearRecord left them.
        ObjectRecord stored;
        clearRecord(stored);
        storePropertyValues(shown, stored);
        EXPECT_EQ(describe(stored), describe(record)) << row.what;
    }
}

// A FileMask or InfectedAction beyond the list shows the first item. Storing writes that item, so
// the record ends equal to a blank one. For example, actionCode 0x14 becomes 0x10: the low nibble
// is reset and the 0x10 code is kept.
TEST(PropertyMapping, ChoicesOutsideTheListShowTheFirstItemAndAreStoredAsIt) {
    struct Case {
        const char* what;
        std::function<void(ObjectRecord&)> record;
    };
    const Case cases[] = {
        {"FileMask 4", [](ObjectRecord& r) { r.FileMask = 4; }},
        {"FileMask 255", [](ObjectRecord& r) { r.FileMask = 255; }},
        {"InfectedAction 4", [](ObjectRecord& r) { r.actionCode = 0x14; }},
        {"InfectedAction 15", [](ObjectRecord& r) { r.actionCode = 0x1F; }},
    };
    for (const Case& c : cases) {
        ObjectRecord record;
        clearRecord(record);
        c.record(record);
        PropertyValues shown = propertyValuesOf(record);
        EXPECT_EQ(describe(shown), describe(clearValues())) << c.what;
        storePropertyValues(shown, record);
        ObjectRecord blank;
        clearRecord(blank);
        EXPECT_EQ(describe(record), describe(blank)) << c.what;
    }
}

TEST(PropertyMapping, OnlyTheDeleteCodeShowsDeleteAndEveryCodeStaysUntilAnItemIsChosen) {
    // The high nibble that rebuildActionCode gives for IfDisinfImpossible 0, 1, 2 and 3, indexed
    // by that value.
    const std::uint8_t nibbleOf[] = {0x10, 0x00, 0x40, 0x20};
    for (int impossible : {0, 1, 2, 3}) {
        ObjectRecord record;  // the record defaults: IfDisinfImpossible 1
        record.IfDisinfImpossible = std::uint8_t(impossible);
        // Low nibble 2 is InfectedAction 2. rebuildActionCode fills in the high nibble from
        // IfDisinfImpossible.
        record.actionCode = 0x02;
        rebuildActionCode(record);
        PropertyValues shown = propertyValuesOf(record);
        EXPECT_EQ(shown.disinfImpossible, impossible == 3 ? 1 : 0) << impossible;
        EXPECT_EQ(shown.infectedAction, 2) << impossible;
        for (ushort chosen : {0, 1}) {
            // Both copies start from the same settings, so the only difference between them is the
            // chosen flag given to valuesToStore.
            ObjectRecord untouched, picked;
            copyObjectSettings(&untouched, &record);
            copyObjectSettings(&picked, &record);
            PropertyValues held = shown;
            held.disinfImpossible = chosen;
            // When the item was not chosen, the stored record keeps its old code. For example,
            // impossible 2 stays 2 with actionCode 0x42, even though held shows a different item.
            storePropertyValues(valuesToStore(held, shown, false), untouched);
            EXPECT_EQ(untouched.IfDisinfImpossible, impossible) << impossible;
            EXPECT_EQ(untouched.actionCode, nibbleOf[impossible] | 0x02) << impossible;
            // When the item was chosen, it is written: item 1 stores 3 with code 0x20, item 0
            // stores 0 with code 0x10. The infected action's low nibble 2 is kept either way.
            storePropertyValues(valuesToStore(held, shown, true), picked);
            EXPECT_EQ(picked.IfDisinfImpossible, chosen == 1 ? 3 : 0) << impossible << " chosen " << chosen;
            EXPECT_EQ(picked.actionCode, chosen == 1 ? 0x22 : 0x12) << impossible << " chosen " << chosen;
        }
    }
}

// Default-constructed values store as empty texts, which replace the record's texts. Out-of-range
// numbers are trimmed instead of stored whole.
TEST(PropertyMapping, EmptyInputsAreStoredAsEmptyTextsAndUnknownBitsAreDropped) {
    ObjectRecord record;
    record.UserMask = "*.com";
    record.ExcludeMask = "*.txt *.cmd";
    record.ExcludeDir = "/proc";
    record.ExcludeFiles = 0xFF;
    // An ExcludeFiles byte of 0xFF is shown as choice 3.
    EXPECT_EQ(propertyValuesOf(record).exclude, 3);
    PropertyValues values;
    values.exclude = 0xFFFF;
    // The set bits of objects and options all lie above the bits the controls use, so storing must
    // leave every object flag, every option and linkCrossFs off.
    values.objects = 0xFF80;  // no bit of the seven
    values.options = 0xFFE0;  // no bit of the five
    storePropertyValues(values, record);
    EXPECT_EQ(record.UserMask, "");
    EXPECT_EQ(record.ExcludeMask, "");
    EXPECT_EQ(record.ExcludeDir, "");
    // The out-of-range exclude value 0xFFFF is stored as 3.
    EXPECT_EQ(record.ExcludeFiles, 3);
    EXPECT_EQ(record.Sectors + record.Files + record.Embedded, 0);
    EXPECT_EQ(record.Warnings + record.SubDirectories, 0);
    EXPECT_EQ(record.linkFlags & linkCrossFs, 0);
}

}  // namespace
