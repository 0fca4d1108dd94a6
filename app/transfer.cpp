#include "app/transfer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

#include "store/frontend.h"
#include "store/profile.h"
#include "tv/views.h"

namespace {

using C = PageControl;

// How a control's value and a profile field correspond.
enum class Rule {
    flagByte,   // item bit ↔ a 0/1 byte
    flagBit,    // item bit ↔ one bit of a flags field; the field's other bits stay
    symlinks,   // radio item ↔ the head record's symbolic-link mode
    decimal,    // text ↔ number
    fileMode,   // text ↔ octal file mode; "No" (any case) is -1, shown as "No"
    heapText,   // text ↔ text field (an absent text shows empty, is stored empty)
    fixedText,  // text ↔ text of at most the input's length
};
// A value longer than its input shows only its first part; while the input
// holds that part as the program put it there, the field keeps its value.

using Field = std::variant<std::uint8_t*, std::int32_t*, std::string*, std::optional<std::string>*>;

struct Row {
    PageControl control;
    Rule rule;
    Field (*field)();
    int itemBit = 0;          // flagByte, flagBit: the item of the list
    std::int32_t fieldBit = 0;  // flagBit: the bit of the field
};

ProfileSettingsBlock& S() { return ProfileSettings; }

// Field accessors for the table.
#define SET(f) [] { return Field(&S().f); }
#define ACT(g, f) [] { return Field(&S().g.f); }

const std::vector<Row>& transferRows() {
    static const std::vector<Row> rows = {
        {C::symlinksRadio, Rule::symlinks, [] { return Field(objectList ? &objectList->linkFlags : nullptr); }},
        {C::optScanChecks, Rule::flagByte, SET(ScanSubDirAtEnd), 0},
        {C::optScanChecks, Rule::flagByte, SET(ScanRemovable), 1},
        {C::optMemFilesCheck, Rule::flagByte, SET(UseMemoryFiles), 0},
        {C::limitMemFilesInput, Rule::decimal, SET(LimitForMemFiles)},
        {C::memFilesMaxSizeInput, Rule::decimal, SET(MemFilesMaxSize)},
        {C::tempPathInput, Rule::heapText, SET(TempPath)},
        {C::repFileChecks, Rule::flagBit, SET(reportFlags), 0, 1},
        {C::repFileChecks, Rule::flagBit, SET(reportFlags), 1, 2},
        {C::reportFileInput, Rule::heapText, SET(ReportFileName)},
        {C::reportSizeInput, Rule::decimal, SET(ReportFileSize)},
        {C::repFileChecks, Rule::flagByte, SET(Append), 2},
        {C::repFileChecks, Rule::flagByte, SET(ExtReport), 3},
        {C::repFileChecks, Rule::flagByte, SET(ReportFileLimit), 4},
        {C::repCreateFlagInput, Rule::fileMode, SET(RepCreateFlag)},
        {C::userReportInput, Rule::heapText, SET(UserReportName)},
        {C::repFormatChecks, Rule::flagByte, SET(UseCR), 0},
        {C::repFormatChecks, Rule::flagByte, SET(RepForEachDisk), 1},
        {C::repFormatChecks, Rule::flagByte, SET(LongStrings), 2},
        {C::repFormatChecks, Rule::flagByte, SET(UserReport), 3},
        {C::infectedChecks, Rule::flagByte, ACT(infectedActions, Copy), 0},
        {C::infectedChecks, Rule::flagByte, ACT(infectedActions, CopyWithPath), 1},
        {C::infectedChecks, Rule::flagByte, ACT(infectedActions, ChangeExt), 2},
        {C::infectedFolderInput, Rule::heapText, ACT(infectedActions, Folder)},
        {C::infectedExtInput, Rule::heapText, ACT(infectedActions, NewExtension)},
        {C::infectedChownInput, Rule::fixedText, ACT(infectedActions, ChownTo)},
        {C::infectedChmodInput, Rule::fileMode, ACT(infectedActions, ChModTo)},
        {C::suspiciousChecks, Rule::flagByte, ACT(suspiciousActions, Copy), 0},
        {C::suspiciousChecks, Rule::flagByte, ACT(suspiciousActions, CopyWithPath), 1},
        {C::suspiciousChecks, Rule::flagByte, ACT(suspiciousActions, ChangeExt), 2},
        {C::suspiciousFolderInput, Rule::heapText, ACT(suspiciousActions, Folder)},
        {C::suspiciousExtInput, Rule::heapText, ACT(suspiciousActions, NewExtension)},
        {C::suspiciousChownInput, Rule::fixedText, ACT(suspiciousActions, ChownTo)},
        {C::suspiciousChmodInput, Rule::fileMode, ACT(suspiciousActions, ChModTo)},
        {C::customizeChecks, Rule::flagByte, SET(Sound), 0},
        {C::customizeChecks, Rule::flagByte, SET(UpdateCheck), 1},
        {C::updateIntervalInput, Rule::decimal, SET(UpdateInterval)},
        {C::customizeChecks, Rule::flagBit, SET(messageFlags), 2, 1},
        {C::customizeChecks, Rule::flagBit, SET(messageFlags), 3, 2},
        {C::customizeChecks, Rule::flagBit, SET(messageFlags), 4, 4},
        {C::customizeChecks, Rule::flagByte, SET(ExitOnBadBases), 5},
        {C::customizeChecks, Rule::flagByte, SET(UseExtendedExitCode), 6},
        {C::mailChecks, Rule::flagByte, SET(SendMail), 0},
        {C::mailChecks, Rule::flagByte, SET(SendOnEach), 1},
        {C::mailChecks, Rule::flagByte, SET(SendAtEnd), 2},
        {C::mailToInput, Rule::fixedText, SET(SendTo)},
        {C::mailCcInput, Rule::fixedText, SET(CC)},
    };
    return rows;
}

#undef SET
#undef ACT

const int inputLengths[pageControlCount] = {
    0, 0, 0, 20, 20, 511,       // Options
    0, 511, 8, 0, 6, 511,       // Report
    0, 511, 20, 35, 9,          // infected
    0, 511, 20, 35, 9,          // suspicious
    0, 6,                       // Customize
    0, 40, 40,                  // Mail: no longer than a profile holds
};

TView* controlViews[pageControlCount] = {};

std::int64_t numberOf(const Field& f) {
    if (auto p = std::get_if<std::uint8_t*>(&f)) return **p;
    return **std::get_if<std::int32_t*>(&f);
}

void setNumber(const Field& f, std::int64_t v) {
    if (auto p = std::get_if<std::uint8_t*>(&f)) **p = static_cast<std::uint8_t>(v);
    else **std::get_if<std::int32_t*>(&f) = static_cast<std::int32_t>(v);
}

std::string textOf(const Field& f) {
    if (auto p = std::get_if<std::string*>(&f)) return **p;
    return (*std::get_if<std::optional<std::string>*>(&f))->value_or(std::string());
}

void setText(const Field& f, const std::string& text) {
    if (auto p = std::get_if<std::string*>(&f)) replaceString(**p, text);
    else replaceString(**std::get_if<std::optional<std::string>*>(&f), text);
}

bool holds(const Field& f) {
    return std::visit([](auto* p) { return p != nullptr; }, f);
}

// A file mode as its input shows it: "No" for -1, else its 32-bit octal form.
std::string modeText(std::int32_t mode) {
    if (mode == -1) return "No";
    char text[16];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(mode));
    return text;
}

std::string decimalText(std::int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    return text;
}

// The whole text of an input's value, as the input shows it when it is
// long enough.
std::string wholeText(Rule rule, const Field& f) {
    switch (rule) {
    case Rule::decimal: return decimalText(static_cast<std::int32_t>(numberOf(f)));
    case Rule::fileMode: return modeText(static_cast<std::int32_t>(numberOf(f)));
    default: return textOf(f);
    }
}

void storeFileMode(const Field& f, const std::string& text) {
    if (text.size() >= 2 && std::toupper(static_cast<unsigned char>(text[0])) == 'N' &&
        std::toupper(static_cast<unsigned char>(text[1])) == 'O') {
        setNumber(f, -1);
        return;
    }
    std::int32_t mode;
    if (readNumberText(text, 8, mode) == NumberText::number) setNumber(f, mode);
}

}  // namespace

int inputLength(PageControl control) { return inputLengths[static_cast<int>(control)]; }

bool decimalInput(PageControl control) {
    for (const Row& row : transferRows())
        if (row.control == control) return row.rule == Rule::decimal;
    return false;
}

bool showsCut(const std::string& value, const std::string& text, int length) {
    auto n = static_cast<std::size_t>(length);
    return value.size() > n && text == value.substr(0, n);
}

NumberText readNumberText(const std::string& text, int base, std::int32_t& number) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t magnitude = 0;
    bool digits = false, tooLarge = false;
    for (; i < text.size(); ++i) {
        int d = text[i] - '0';
        if (d < 0 || d >= base) break;
        digits = true;
        magnitude = magnitude * base + d;
        if (magnitude > std::int64_t(INT32_MAX) + 1) {
            tooLarge = true;
            magnitude = std::int64_t(INT32_MAX) + 2;  // stays out of range, never overflows
        }
    }
    if (!digits) return NumberText::none;
    std::int64_t value = negative ? -magnitude : magnitude;
    if (tooLarge || value > INT32_MAX || value < INT32_MIN) return NumberText::outOfRange;
    number = static_cast<std::int32_t>(value);
    return NumberText::number;
}

void profileToPageValues(PageValues& values) {
    values = PageValues();
    for (const Row& row : transferRows()) {
        Field f = row.field();
        if (!holds(f)) continue;
        std::uint16_t& value = values[row.control];
        std::string& text = values.textOf(row.control);
        int length = inputLength(row.control);
        switch (row.rule) {
        case Rule::flagByte:
            if (numberOf(f)) value |= std::uint16_t(1u << row.itemBit);
            break;
        case Rule::flagBit:
            if (numberOf(f) & row.fieldBit) value |= std::uint16_t(1u << row.itemBit);
            break;
        case Rule::symlinks: {
            static const std::uint16_t itemOfMode[4] = {2, 0, 1, 0};
            value = itemOfMode[numberOf(f) & linkSymlinksMask];
            break;
        }
        case Rule::decimal:
        case Rule::fileMode:
        case Rule::heapText:
        case Rule::fixedText: text = wholeText(row.rule, f).substr(0, static_cast<std::size_t>(length)); break;
        }
    }
}

void pageValuesToProfile(const PageValues& values) {
    for (const Row& row : transferRows()) {
        Field f = row.field();
        if (!holds(f)) continue;
        std::uint16_t value = values[row.control];
        const std::string& typed = values.textOf(row.control);
        int length = inputLength(row.control);
        bool on = (value >> row.itemBit) & 1u;
        // An input (the lists have no length) that still holds the part it
        // was given of a value too long for it leaves that value whole.
        if (length > 0 && showsCut(wholeText(row.rule, f), typed, length)) continue;
        switch (row.rule) {
        case Rule::flagByte: setNumber(f, on ? 1 : 0); break;
        case Rule::flagBit: {
            std::int64_t bits = numberOf(f);
            setNumber(f, on ? (bits | row.fieldBit) : (bits & ~std::int64_t(row.fieldBit)));
            break;
        }
        case Rule::symlinks: {
            static const std::uint8_t modeOfItem[3] = {1, 2, 0};
            std::uint8_t mode = value < 3 ? modeOfItem[value] : 0;
            setNumber(f, (numberOf(f) & ~std::int64_t(linkSymlinksMask)) | mode);
            break;
        }
        case Rule::decimal: {
            std::int32_t number;
            if (readNumberText(typed, 10, number) == NumberText::number) setNumber(f, number);
            break;
        }
        case Rule::fileMode: storeFileMode(f, typed); break;
        case Rule::heapText:
        case Rule::fixedText: setText(f, typed.substr(0, static_cast<std::size_t>(length))); break;
        }
    }
}

TView* pageControlView(PageControl control) { return controlViews[static_cast<int>(control)]; }

void setPageControlView(PageControl control, TView* view) { controlViews[static_cast<int>(control)] = view; }

void readPageControls(PageValues& values) {
    profileToPageValues(values);
    for (int i = 0; i < pageControlCount; ++i) {
        TView* view = controlViews[i];
        if (!view) continue;
        std::vector<char> data(view->dataSize() + 1, '\0');
        view->getData(data.data());
        if (inputLength(PageControl(i)) == 0) {
            std::uint16_t v;
            std::memcpy(&v, data.data(), sizeof v);
            values.value[i] = v;
        } else {
            values.text[i] = data.data();
        }
    }
}

void writePageControls(const PageValues& values) {
    for (int i = 0; i < pageControlCount; ++i) {
        TView* view = controlViews[i];
        if (!view) continue;
        if (inputLength(PageControl(i)) == 0) {
            std::uint16_t v = values.value[i];
            view->setData(&v);
        } else {
            // The input takes its text from a NUL-padded buffer of its own size.
            std::vector<char> data(view->dataSize() + 1, '\0');
            values.text[i].copy(data.data(), std::min(values.text[i].size(), data.size() - 1));
            view->setData(data.data());
        }
    }
}

void setSettingsData() {
    PageValues values;
    profileToPageValues(values);
    writePageControls(values);
}

void installSettingsTransfer(bool install) {
    if (!install) {
        setGetSettingsDataHook(nullptr);
        return;
    }
    setGetSettingsDataHook([] {
        PageValues values;
        readPageControls(values);
        pageValuesToProfile(values);
    });
}
