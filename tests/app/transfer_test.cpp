// The transfer between the settings pages and the profile, rule by rule,
// through a real save and reload: what a control shows for a profile, what
// the saved file holds after the control changed, and what the control shows
// again when the saved file is loaded. Every list item and input of the
// pages' table is named here, by hand, with the section and key it is saved
// as; a row named nowhere here fails.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "app/pages.h"
#include "app/transfer.h"
#include "page_support.h"
#include "profile_support.h"
#include "base/hooks.h"
#include "store/profile.h"

namespace {

using C = PageControl;

// Builds on ProfileFolder's loadText, save and reload; saveWith makes a save pull the given page
// values into the profile, and shown reads the current profile into fresh page values, so each
// test can show, save and show again.
class Transfer : public ProfileFolder {
protected:
    // Saves with the writer collecting the given page values.
    ProfileText saveWith(const PageValues& values) {
        setGetSettingsDataHook([&values] { pageValuesToProfile(values); });
        ProfileText saved = save();
        setGetSettingsDataHook(nullptr);
        return saved;
    }
    // Starts from default-constructed PageValues, so every control's value and text comes only
    // from the current profile through profileToPageValues.
    PageValues shown() {
        PageValues v;
        profileToPageValues(v);
        return v;
    }
};

// The keys whose values differ between two saved files, one
// "Section.Key: old -> new" a line ("-" for a key that is not written).
std::string changedKeys(const ProfileText& before, const ProfileText& after) {
    // The union of the (section, key) pairs written in either file; a set lists each pair once and
    // in sorted order, so the same difference always gives the same text.
    std::set<std::pair<std::string, std::string>> keys;
    for (const ProfileText* text : {&before, &after})
        for (const auto& [section, values] : text->sections)
            for (const auto& value : values) keys.insert({section, value.first});
    // Yields "-" when the section or the key is not written, so a key written in only one file is
    // still reported, e.g. "Report.Append: - -> Yes".
    auto valueOf = [](const ProfileText& text, const std::string& section, const std::string& key) {
        auto s = text.sections.find(section);
        if (s == text.sections.end()) return std::string("-");
        auto k = s->second.find(key);
        return k == s->second.end() ? std::string("-") : k->second;
    };
    std::string changes;
    for (const auto& [section, key] : keys) {
        std::string was = valueOf(before, section, key), is = valueOf(after, section, key);
        // Example: "Yes" in before and "No" in after for Mail.SendMail adds the line
        // "Mail.SendMail: Yes -> No".
        if (was != is) changes += section + "." + key + ": " + was + " -> " + is + "\n";
    }
    // The [Object] sections are compared whole, not key by key; any difference adds this one line.
    if (before.objects != after.objects) changes += "[Object] sections differ\n";
    return changes;
}

// Builds the line changedKeys would write for one key; when was equals is it is empty, so the
// expectation becomes "no key changed at all".
std::string change(const std::string& section, const std::string& key, const std::string& was,
                   const std::string& is) {
    return was == is ? "" : section + "." + key + ": " + was + " -> " + is + "\n";
}

// One item of a check list: the list control, the bit of that control's value the item stands for,
// and the section and key its Yes or No is saved under.
struct Item {
    PageControl list;
    int bit;
    const char* section;
    const char* key;
};

// Also read by PageRows.EveryItemAndInputIsNamedWithItsKey, which needs exactly one entry here for
// every check item on the pages.
const Item items[] = {
    {C::optScanChecks, 0, "Options", "ScanSubDirAtEnd"},
    {C::optScanChecks, 1, "Options", "ScanRemovable"},
    {C::optMemFilesCheck, 0, "TempFiles", "UseMemoryFiles"},
    {C::repFileChecks, 0, "Report", "Report"},
    {C::repFileChecks, 1, "Report", "UseSysLog"},
    {C::repFileChecks, 2, "Report", "Append"},
    {C::repFileChecks, 3, "Report", "ExtReport"},
    {C::repFileChecks, 4, "Report", "ReportFileLimit"},
    {C::repFormatChecks, 0, "Report", "UseCR"},
    {C::repFormatChecks, 1, "Report", "RepForEachDisk"},
    {C::repFormatChecks, 2, "Report", "LongStrings"},
    {C::repFormatChecks, 3, "Report", "UserReport"},
    {C::infectedChecks, 0, "ActionWithInfected", "InfectedCopy"},
    {C::infectedChecks, 1, "ActionWithInfected", "CopyWithPath"},
    {C::infectedChecks, 2, "ActionWithInfected", "ChangeExt"},
    {C::suspiciousChecks, 0, "ActionWithSuspicion", "SuspiciousCopy"},
    {C::suspiciousChecks, 1, "ActionWithSuspicion", "CopyWithPath"},
    {C::suspiciousChecks, 2, "ActionWithSuspicion", "ChangeExt"},
    {C::customizeChecks, 0, "Customize", "Sound"},
    {C::customizeChecks, 1, "Customize", "UpdateCheck"},
    {C::customizeChecks, 2, "Customize", "OtherMessages"},
    {C::customizeChecks, 3, "Customize", "RedundantMessage"},
    {C::customizeChecks, 4, "Customize", "DeleteAllMessage"},
    {C::customizeChecks, 5, "Customize", "ExitOnBadBases"},
    {C::customizeChecks, 6, "Customize", "UseExtendedExitCode"},
    {C::mailChecks, 0, "Mail", "SendMail"},
    {C::mailChecks, 1, "Mail", "SendOnEach"},
    {C::mailChecks, 2, "Mail", "SendAtEnd"},
};

// For each item: from the defaults, the bit shown must agree with the saved Yes or No; flipping
// the bit must flip that key alone; reloading must show the flipped values and unchanged texts.
TEST_F(Transfer, EveryListItemIsCarriedBothWays) {
    for (const Item& item : items) {
        SCOPED_TRACE(std::string(item.section) + "." + item.key);
        // Resets the profile on each pass, so the reload of the previous item does not carry its
        // flipped bit into this one.
        setProfileDefaults();
        PageValues values = shown();
        ProfileText before = saveWith(values);
        // Indexing with [] yields an empty string when the key is not written, which the assertion
        // below then fails on, printing the whole saved text.
        const std::string was = before.sections[item.section][item.key];
        ASSERT_TRUE(was == "Yes" || was == "No") << before.text;
        // >> binds tighter than &, so this is (value >> bit) & 1; e.g. value 5 and bit 2 give 1,
        // expecting "Yes".
        EXPECT_EQ(bool(values[item.list] >> item.bit & 1), was == "Yes");

        // XOR flips only this item's bit and leaves the other items of the same list as shown.
        values[item.list] ^= std::uint16_t(1u << item.bit);
        ProfileText after = saveWith(values);
        // That key and no other.
        EXPECT_EQ(changedKeys(before, after), change(item.section, item.key, was, was == "Yes" ? "No" : "Yes"))
            << "toggling " << controlName(item.list) << " item " << item.bit;

        // The saved file holds only the flipped bit, so the reloaded page values and texts must
        // equal the ones that were saved from.
        reload();
        PageValues again = shown();
        EXPECT_EQ(again.value, values.value);
        EXPECT_EQ(again.text, values.text);
    }
}

// The items of the radio lists: the value the file holds when the item is
// chosen.
struct RadioItem {
    PageControl list;
    std::uint16_t item;
    const char* section;
    const char* key;
    // The text written for Symlinks when this item is chosen.
    const char* saved;
};

// The item order does not follow the saved numbers: item 0 saves "1", item 1 saves "2", item 2
// saves "0".
const RadioItem radioItems[] = {
    {C::symlinksRadio, 0, "Options", "Symlinks", "1"},
    {C::symlinksRadio, 1, "Options", "Symlinks", "2"},
    {C::symlinksRadio, 2, "Options", "Symlinks", "0"},
};

TEST_F(Transfer, SymbolicLinkModeAndItsItems) {
    // Mode 3 is shown as item 0, the same item as mode 1, which is why saving it untouched writes
    // "1".
    struct Case {
        const char* mode;    // Symlinks= in the file
        std::uint16_t item;  // the radio item shown
    } shownCases[] = {{"0", 2}, {"1", 0}, {"2", 1}, {"3", 0}};
    for (const Case& c : shownCases) {
        SCOPED_TRACE(c.mode);
        // Each profile also holds an [Object] section with CrossFs=No; checking it after the save
        // shows the radio list does not touch object sections.
        loadText(std::string("[Object]\nNames=*/a\nCrossFs=No\n[Options]\nSymlinks=") + c.mode + "\n");
        PageValues values = shown();
        EXPECT_EQ(values[C::symlinksRadio], c.item);
        // Saved untouched: mode 3 becomes 1, the others stay.
        ProfileText saved = saveWith(values);
        // Example: mode "3" shows item 0 and saves "1"; mode "0" shows item 2 and saves "0".
        EXPECT_EQ(saved.sections["Options"]["Symlinks"], std::string(c.mode) == "3" ? "1" : c.mode);
        EXPECT_EQ(saved.objects.at(0)["CrossFs"], "No");
    }
    // Each item saves its mode, and an index beyond the items saves 0; the
    // key and no other changes.
    std::vector<RadioItem> chosen(std::begin(radioItems), std::end(radioItems));
    // Indexes 3 and 4 lie past the three items; each is expected to save "0".
    for (std::uint16_t beyond : {3, 4}) chosen.push_back({C::symlinksRadio, beyond, "Options", "Symlinks", "0"});
    for (const RadioItem& r : chosen) {
        // Every pass starts from Symlinks=2, which is why change() below takes "2" as the old
        // value; item 1 saves "2" and so expects no changed key.
        loadText("[Object]\nNames=*/a\nCrossFs=No\n[Options]\nSymlinks=2\n");
        PageValues values = shown();
        ProfileText before = saveWith(values);
        // Sets the radio index directly, as a choice on the page would.
        values[r.list] = r.item;
        ProfileText saved = saveWith(values);
        EXPECT_EQ(changedKeys(before, saved), change(r.section, r.key, "2", r.saved))
            << controlName(r.list) << " item " << r.item;
        EXPECT_EQ(saved.objects.at(0)["CrossFs"], "No");
    }
}

// One case of an input: the profile it starts from, what it shows, what is typed, and what is
// saved and shown again.
struct Input {
    const char* what;
    PageControl input;
    std::string profile;  // lines of the loaded file, over the defaults
    std::string shows;    // the input's text for that profile
    // An empty string is typed as an empty text, which differs from null.
    const char* typed;    // the text the user leaves in it; null: untouched
    const char* section;
    const char* key;
    std::string saved;    // the value in the saved file
    // Can differ from saved when the saved value is longer than the input shows, e.g. 123456789
    // saved and 12345678 shown.
    std::string again;    // the input's text after loading the saved file
};

// googletest prints a parameter with PrintTo, so a failing row is named by its what text rather
// than as raw bytes.
void PrintTo(const Input& i, std::ostream* os) { *os << i.what; }

// Runs each Input row as its own test with the Transfer fixture.
class InputRules : public Transfer, public ::testing::WithParamInterface<Input> {};

TEST_P(InputRules, ShowSaveAndShowAgain) {
    const Input& c = GetParam();
    // An empty profile text loads only the defaults.
    loadText(c.profile);
    PageValues values = shown();
    EXPECT_EQ(values.textOf(c.input), c.shows);
    // The untouched save is the baseline, so changedKeys below reports only what the typed text
    // changed.
    ProfileText untouched = saveWith(values);
    if (c.typed) values.textOf(c.input) = c.typed;
    ProfileText saved = saveWith(values);
    EXPECT_EQ(saved.sections[c.section][c.key], c.saved) << saved.text;
    // The typed text changes that key and no other.
    EXPECT_EQ(changedKeys(untouched, saved),
              change(c.section, c.key, untouched.sections[c.section][c.key], c.saved))
        << controlName(c.input);
    reload();
    // Shows what loading the saved file puts in the input, which can be cut shorter than the saved
    // value.
    EXPECT_EQ(shown().textOf(c.input), c.again);
}

// Lengths chosen around cuts: 40 characters typed into chown keep 35, 41 typed into mail to keep
// 40, and a 520-character file name shows 511.
const std::string a40(40, 'a'), a35(35, 'a'), m41(41, 'm'), m40(40, 'm'), r520(520, 'r'), r511(511, 'r');

// Some rows traced: "12abc" saves 12; "2147483648" is out of range and keeps 5; "030" saves 30;
// report mode "0600" saves 600 while "9", not octal, keeps 644; chmod "no", "NO", "None" and "-1"
// all save No; an emptied suspicious folder saves "" but shows "Suspicious" again after reloading.
const Input inputs[] = {
    Input{"decimal -1 shows -1", C::limitMemFilesInput, "", "-1", nullptr, "TempFiles", "LimitForMemFiles", "-1",
          "-1"},
    Input{"digits then letters give the digits", C::limitMemFilesInput, "", "-1", "12abc", "TempFiles",
          "LimitForMemFiles", "12", "12"},
    Input{"an empty input keeps the number", C::limitMemFilesInput, "", "-1", "", "TempFiles", "LimitForMemFiles",
          "-1", "-1"},
    Input{"blanks and a sign before the digits", C::memFilesMaxSizeInput, "", "-1", "  -7", "TempFiles",
          "MemFilesMaxSize", "-7", "-7"},
    Input{"the largest number", C::memFilesMaxSizeInput, "", "-1", "2147483647", "TempFiles", "MemFilesMaxSize",
          "2147483647", "2147483647"},
    Input{"the smallest number", C::memFilesMaxSizeInput, "", "-1", "-2147483648", "TempFiles", "MemFilesMaxSize",
          "-2147483648", "-2147483648"},
    Input{"beyond 32 bits keeps the number", C::limitMemFilesInput, "[TempFiles]\nLimitForMemFiles=5\n", "5",
          "2147483648", "TempFiles", "LimitForMemFiles", "5", "5"},
    Input{"far beyond 32 bits keeps the number", C::limitMemFilesInput, "", "-1", "99999999999999999999",
          "TempFiles", "LimitForMemFiles", "-1", "-1"},
    Input{"no digit keeps the number", C::reportSizeInput, "[Report]\nReportFileSize=64\n", "64", "kb", "Report",
          "ReportFileSize", "64", "64"},
    Input{"days", C::updateIntervalInput, "", "90", "030", "Customize", "UpdateInterval", "30", "30"},
    Input{"a number too long to show stays", C::reportSizeInput, "[Report]\nReportFileSize=123456789\n",
          "12345678", nullptr, "Report", "ReportFileSize", "123456789", "12345678"},
    Input{"a negative number too long to show stays", C::updateIntervalInput,
          "[Customize]\nUpdateInterval=-100000\n", "-10000", nullptr, "Customize", "UpdateInterval", "-100000",
          "-10000"},
    Input{"a number too long to show, edited", C::reportSizeInput, "[Report]\nReportFileSize=123456789\n",
          "12345678", "1234567", "Report", "ReportFileSize", "1234567", "1234567"},
    Input{"report mode 0644 shows 644", C::repCreateFlagInput, "", "644", nullptr, "Report", "RepCreateFlag", "644",
          "644"},
    Input{"report mode typed 755", C::repCreateFlagInput, "", "644", "755", "Report", "RepCreateFlag", "755",
          "755"},
    Input{"report mode typed 0600", C::repCreateFlagInput, "", "644", "0600", "Report", "RepCreateFlag", "600",
          "600"},
    Input{"report mode not octal keeps the mode", C::repCreateFlagInput, "", "644", "9", "Report", "RepCreateFlag",
          "644", "644"},
    Input{"report mode No shows No and stays unset", C::repCreateFlagInput, "[Report]\nRepCreateFlag=No\n", "No",
          nullptr, "Report", "RepCreateFlag", "No", "No"},
    Input{"report mode typed none is unset", C::repCreateFlagInput, "", "644", "none", "Report", "RepCreateFlag", "No",
          "No"},
    Input{"a report mode too long to show stays", C::repCreateFlagInput, "[Report]\nRepCreateFlag=1234567\n",
          "123456", nullptr, "Report", "RepCreateFlag", "1234567", "123456"},
    Input{"a report mode too long to show, edited", C::repCreateFlagInput, "[Report]\nRepCreateFlag=1234567\n",
          "123456", "12345", "Report", "RepCreateFlag", "12345", "12345"},
    Input{"chmod unset shows No", C::infectedChmodInput, "", "No", nullptr, "ActionWithInfected", "ChModTo", "No",
          "No"},
    Input{"chmod typed no", C::infectedChmodInput, "[ActionWithInfected]\nChModTo=600\n", "600", "no",
          "ActionWithInfected", "ChModTo", "No", "No"},
    Input{"chmod typed NO", C::infectedChmodInput, "[ActionWithInfected]\nChModTo=600\n", "600", "NO",
          "ActionWithInfected", "ChModTo", "No", "No"},
    Input{"chmod typed None", C::suspiciousChmodInput, "[ActionWithSuspicion]\nChModTo=600\n", "600", "None",
          "ActionWithSuspicion", "ChModTo", "No", "No"},
    Input{"chmod typed -1", C::suspiciousChmodInput, "[ActionWithSuspicion]\nChModTo=600\n", "600", "-1",
          "ActionWithSuspicion", "ChModTo", "No", "No"},
    Input{"chmod emptied keeps the mode", C::infectedChmodInput, "[ActionWithInfected]\nChModTo=600\n", "600", "",
          "ActionWithInfected", "ChModTo", "600", "600"},
    Input{"chmod typed 755", C::infectedChmodInput, "", "No", "755", "ActionWithInfected", "ChModTo", "755", "755"},
    Input{"temp path", C::tempPathInput, "[TempFiles]\nTempPath=/\n", "/", "/tmp", "TempFiles", "TempPath", "/tmp",
          "/tmp"},
    Input{"report file", C::reportFileInput, "", "report.txt", "scan.rep", "Report", "ReportFileName", "scan.rep",
          "scan.rep"},
    Input{"a text too long for its input stays whole", C::reportFileInput,
          "[Report]\nReportFileName=" + r520 + "\n", r511, nullptr, "Report", "ReportFileName", r520, r511},
    Input{"a text too long for its input, edited", C::reportFileInput, "[Report]\nReportFileName=" + r520 + "\n",
          r511, "r", "Report", "ReportFileName", "r", "r"},
    Input{"user report", C::userReportInput, "", "userreport.log", "u.log", "Report", "UserReportName", "u.log",
          "u.log"},
    Input{"infected folder", C::infectedFolderInput, "", "Infected", "/q", "ActionWithInfected", "InfectedFolder",
          "/q", "/q"},
    Input{"suspicious folder", C::suspiciousFolderInput, "", "Suspicious", "", "ActionWithSuspicion",
          "SuspiciousFolder", "", "Suspicious"},
    Input{"no new extension shows empty", C::infectedExtInput, "", "", nullptr, "ActionWithInfected",
          "NewExtension", "", ""},
    Input{"infected new extension", C::infectedExtInput, "", "", "vir", "ActionWithInfected", "NewExtension",
          "vir", "vir"},
    Input{"new extension", C::suspiciousExtInput, "", "", "bak", "ActionWithSuspicion", "NewExtension", "bak",
          "bak"},
    Input{"chown is cut to 35 characters", C::infectedChownInput, "", "", a40.c_str(), "ActionWithInfected",
          "ChownTo", a35, a35},
    Input{"suspicious chown", C::suspiciousChownInput, "", "", "nobody", "ActionWithSuspicion", "ChownTo",
          "nobody", "nobody"},
    Input{"mail to", C::mailToInput, "", "root", "a@b", "Mail", "SendTo", "a@b", "a@b"},
    Input{"mail to is cut to what a profile holds", C::mailToInput, "", "root", m41.c_str(), "Mail", "SendTo", m40,
          m40},
    Input{"copy to", C::mailCcInput, "", "", "x@y", "Mail", "CC", "x@y", "x@y"},
};

// Each row of inputs becomes its own instance of ShowSaveAndShowAgain under the prefix Rows.
INSTANTIATE_TEST_SUITE_P(Rows, InputRules, ::testing::ValuesIn(inputs));

// Every item of a list and every input of the pages' table is named above,
// by hand, with the section and key it is saved as (an input by a case that
// types into it), and everything named above is on the pages. The tests
// above then hold each row to its key.
TEST(PageRows, EveryItemAndInputIsNamedWithItsKey) {
    // The (control, index) pairs named by items and radioItems; each pair found on a page is
    // erased, so whatever is left is named but on no page.
    std::set<std::pair<PageControl, int>> checkItems, radioChoices;
    for (const Item& i : items) checkItems.insert({i.list, i.bit});
    for (const RadioItem& r : radioItems) radioChoices.insert({r.list, r.item});
    std::set<PageControl> typedInto;
    // Only rows that type into an input count as naming its key; a row that only checks the
    // untouched text does not.
    for (const Input& c : inputs)
        if (c.typed) typedInto.insert(c.input);

    // erase returns 1 only for a pair still in the set, so an item or input on no row above fails,
    // and so does one appearing a second time on the pages.
    for (const PageLayout& page : pageLayouts())
        for (const PageRow& row : page.rows) {
            std::string where = "page " + pageName(page) + ", " + controlName(row.control);
            // Rows of any other kind are not checked here.
            if (row.kind == PageRowKind::checks || row.kind == PageRowKind::radio) {
                auto& named = row.kind == PageRowKind::checks ? checkItems : radioChoices;
                for (std::size_t i = 0; i < row.items.size(); ++i)
                    EXPECT_EQ(named.erase({row.control, int(i)}), 1u)
                        << where << " item " << i << " \"" << row.items[i].text
                        << "\": no expected section and key for it in this test";
            } else if (row.kind == PageRowKind::input) {
                EXPECT_EQ(typedInto.erase(row.control), 1u)
                    << where << " (input): no case of this test types into it and names its section and key";
            }
        }
    // Whatever was not erased is named above but was found on no page.
    for (const auto& [list, item] : checkItems)
        ADD_FAILURE() << controlName(list) << " item " << item << " is expected here but is on no page";
    for (const auto& [list, item] : radioChoices)
        ADD_FAILURE() << controlName(list) << " item " << item << " is expected here but is on no page";
    for (PageControl input : typedInto)
        ADD_FAILURE() << controlName(input) << " is expected here as an input but is on no page";
}

// Values with no control, and flag bits the pages do not show, must come through a transfer
// unchanged.
TEST_F(Transfer, FieldsWithoutControlsAndOtherFlagBitsStay) {
    loadText(
        "[Customize]\nOtherMessages=No\nVerbose=Yes\n[Report]\nShowOK=Yes\nShowPack=No\n[Options]\nScanDelay=7\n"
        "[ActionWithCorrupted]\nCorruptedCopy=Yes\nChModTo=700\n");
    PageValues values = shown();
    // 0x1c sets bits 2, 3 and 4, which items names OtherMessages, RedundantMessage and
    // DeleteAllMessage.
    values[C::customizeChecks] |= 0x1c;  // the three message items on
    pageValuesToProfile(values);
    // With the three items on, messageFlags is 0x17; with them off it is 0x10, so the 0x10 bit set
    // by the loaded file stays through both transfers.
    EXPECT_EQ(ProfileSettings.messageFlags, 0x17);  // Verbose kept
    values[C::customizeChecks] &= std::uint16_t(~0x1c);
    pageValuesToProfile(values);
    EXPECT_EQ(ProfileSettings.messageFlags, 0x10);
    // showFlags, ScanDelay and the corrupted-file actions come only from the loaded file; 0700 is
    // octal, matching ChModTo=700 in the file.
    EXPECT_EQ(ProfileSettings.showFlags, 0x7d);
    EXPECT_EQ(ProfileSettings.ScanDelay, 7);
    EXPECT_EQ(ProfileSettings.corruptedActions.Copy, 1);
    EXPECT_EQ(ProfileSettings.corruptedActions.ChModTo, 0700);
    // A second transfer of the same values changes nothing more.
    pageValuesToProfile(values);
    PageValues again = shown();
    EXPECT_EQ(again.value, values.value);
}

// Each case: the text, the base, the expected result kind and, for a number, its value.
TEST(NumberText, ReadsLikeScanfAndRefusesWhatLeavesThe32BitRange) {
    struct Case {
        const char* text;
        int base;
        NumberText result;
        std::int32_t number;
    } cases[] = {
        {"", 10, NumberText::none, 0},          {"  ", 10, NumberText::none, 0},
        {"-", 10, NumberText::none, 0},         {"x1", 10, NumberText::none, 0},
        {"12abc", 10, NumberText::number, 12},  {" +3", 10, NumberText::number, 3},
        {"-0", 10, NumberText::number, 0},      {"2147483647", 10, NumberText::number, 2147483647},
        {"-2147483648", 10, NumberText::number, INT32_MIN},
        {"2147483648", 10, NumberText::outOfRange, 0},
        {"-2147483649", 10, NumberText::outOfRange, 0},
        {"99999999999999999999999", 10, NumberText::outOfRange, 0},
        {"755", 8, NumberText::number, 0755},   {"8", 8, NumberText::none, 0},
        {"-1", 8, NumberText::number, -1},      {"17777777777", 8, NumberText::number, INT32_MAX},
        {"37777777777", 8, NumberText::outOfRange, 0},
    };
    // Examples: "8" in base 8 is none, since 8 is no octal digit; "17777777777" in base 8 is
    // INT32_MAX, and "37777777777" leaves the range.
    for (const Case& c : cases) {
        std::int32_t n = 0;
        EXPECT_EQ(readNumberText(c.text, c.base, n), c.result) << c.text;
        // The number is only compared when one was read; for none and outOfRange its value is not
        // checked.
        if (c.result == NumberText::number) {
            EXPECT_EQ(n, c.number) << c.text;
        }
    }
}

}  // namespace
