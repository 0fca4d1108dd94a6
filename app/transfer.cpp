#include "app/transfer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

#include "base/hooks.h"
#include "store/keys.h"
#include "store/parsers.h"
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

struct Row {
    PageControl control;
    Rule rule;
    FieldRef (*field)(const KeyContext&);
    int itemBit = 0;          // flagByte, flagBit: the item of the list
    std::int32_t fieldBit = 0;  // flagBit: the bit of the field
};

using P = ProfileSettingsBlock;
using A = ActionSettings;

// Where the pages' fields live: the whole-profile settings, and the head
// record for the symbolic-link mode.
KeyContext pageFields() {
    KeyContext c;
    c.head = objectList;
    c.settings = &ProfileSettings;
    return c;
}

const std::vector<Row>& transferRows() {
    static const std::vector<Row> rows = {
        {C::symlinksRadio, Rule::symlinks, &headField<&ObjectRecord::linkFlags>},
        {C::optScanChecks, Rule::flagByte, &settingsField<&P::ScanSubDirAtEnd>, 0},
        {C::optScanChecks, Rule::flagByte, &settingsField<&P::ScanRemovable>, 1},
        {C::optMemFilesCheck, Rule::flagByte, &settingsField<&P::UseMemoryFiles>, 0},
        {C::limitMemFilesInput, Rule::decimal, &settingsField<&P::LimitForMemFiles>},
        {C::memFilesMaxSizeInput, Rule::decimal, &settingsField<&P::MemFilesMaxSize>},
        {C::tempPathInput, Rule::heapText, &settingsField<&P::TempPath>},
        {C::repFileChecks, Rule::flagBit, &settingsField<&P::reportFlags>, 0, 1},
        {C::repFileChecks, Rule::flagBit, &settingsField<&P::reportFlags>, 1, 2},
        {C::reportFileInput, Rule::heapText, &settingsField<&P::ReportFileName>},
        {C::reportSizeInput, Rule::decimal, &settingsField<&P::ReportFileSize>},
        {C::repFileChecks, Rule::flagByte, &settingsField<&P::Append>, 2},
        {C::repFileChecks, Rule::flagByte, &settingsField<&P::ExtReport>, 3},
        {C::repFileChecks, Rule::flagByte, &settingsField<&P::ReportFileLimit>, 4},
        {C::repCreateFlagInput, Rule::fileMode, &settingsField<&P::RepCreateFlag>},
        {C::userReportInput, Rule::heapText, &settingsField<&P::UserReportName>},
        {C::repFormatChecks, Rule::flagByte, &settingsField<&P::UseCR>, 0},
        {C::repFormatChecks, Rule::flagByte, &settingsField<&P::RepForEachDisk>, 1},
        {C::repFormatChecks, Rule::flagByte, &settingsField<&P::LongStrings>, 2},
        {C::repFormatChecks, Rule::flagByte, &settingsField<&P::UserReport>, 3},
        {C::infectedChecks, Rule::flagByte, &actionField<&P::infectedActions, &A::Copy>, 0},
        {C::infectedChecks, Rule::flagByte, &actionField<&P::infectedActions, &A::CopyWithPath>, 1},
        {C::infectedChecks, Rule::flagByte, &actionField<&P::infectedActions, &A::ChangeExt>, 2},
        {C::infectedFolderInput, Rule::heapText, &actionField<&P::infectedActions, &A::Folder>},
        {C::infectedExtInput, Rule::heapText, &actionField<&P::infectedActions, &A::NewExtension>},
        {C::infectedChownInput, Rule::fixedText, &actionField<&P::infectedActions, &A::ChownTo>},
        {C::infectedChmodInput, Rule::fileMode, &actionField<&P::infectedActions, &A::ChModTo>},
        {C::suspiciousChecks, Rule::flagByte, &actionField<&P::suspiciousActions, &A::Copy>, 0},
        {C::suspiciousChecks, Rule::flagByte, &actionField<&P::suspiciousActions, &A::CopyWithPath>, 1},
        {C::suspiciousChecks, Rule::flagByte, &actionField<&P::suspiciousActions, &A::ChangeExt>, 2},
        {C::suspiciousFolderInput, Rule::heapText, &actionField<&P::suspiciousActions, &A::Folder>},
        {C::suspiciousExtInput, Rule::heapText, &actionField<&P::suspiciousActions, &A::NewExtension>},
        {C::suspiciousChownInput, Rule::fixedText, &actionField<&P::suspiciousActions, &A::ChownTo>},
        {C::suspiciousChmodInput, Rule::fileMode, &actionField<&P::suspiciousActions, &A::ChModTo>},
        {C::customizeChecks, Rule::flagByte, &settingsField<&P::Sound>, 0},
        {C::customizeChecks, Rule::flagByte, &settingsField<&P::UpdateCheck>, 1},
        {C::updateIntervalInput, Rule::decimal, &settingsField<&P::UpdateInterval>},
        {C::customizeChecks, Rule::flagBit, &settingsField<&P::messageFlags>, 2, 1},
        {C::customizeChecks, Rule::flagBit, &settingsField<&P::messageFlags>, 3, 2},
        {C::customizeChecks, Rule::flagBit, &settingsField<&P::messageFlags>, 4, 4},
        {C::customizeChecks, Rule::flagByte, &settingsField<&P::ExitOnBadBases>, 5},
        {C::customizeChecks, Rule::flagByte, &settingsField<&P::UseExtendedExitCode>, 6},
        {C::mailChecks, Rule::flagByte, &settingsField<&P::SendMail>, 0},
        {C::mailChecks, Rule::flagByte, &settingsField<&P::SendOnEach>, 1},
        {C::mailChecks, Rule::flagByte, &settingsField<&P::SendAtEnd>, 2},
        {C::mailToInput, Rule::fixedText, &settingsField<&P::SendTo>},
        {C::mailCcInput, Rule::fixedText, &settingsField<&P::CC>},
    };
    return rows;
}

const int inputLengths[pageControlCount] = {
    0, 0, 0, 20, 20, 511,       // Options
    0, 511, 8, 0, 6, 511,       // Report
    0, 511, 20, 35, 9,          // infected
    0, 511, 20, 35, 9,          // suspicious
    0, 6,                       // Customize
    0, 40, 40,                  // Mail: no longer than a profile holds
};

TView* controlViews[pageControlCount] = {};

std::int64_t numberOf(const FieldRef& f) {
    if (auto p = std::get_if<std::uint8_t*>(&f)) return **p;
    return **std::get_if<std::int32_t*>(&f);
}

void setNumber(const FieldRef& f, std::int64_t v) {
    if (auto p = std::get_if<std::uint8_t*>(&f)) **p = static_cast<std::uint8_t>(v);
    else **std::get_if<std::int32_t*>(&f) = static_cast<std::int32_t>(v);
}

std::string textOf(const FieldRef& f) {
    if (auto p = std::get_if<std::string*>(&f)) return **p;
    return (*std::get_if<std::optional<std::string>*>(&f))->value_or(std::string());
}

void setText(const FieldRef& f, const std::string& text) {
    if (auto p = std::get_if<std::string*>(&f)) replaceString(**p, text);
    else replaceString(**std::get_if<std::optional<std::string>*>(&f), text);
}

bool holds(const FieldRef& f) {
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
std::string wholeText(Rule rule, const FieldRef& f) {
    switch (rule) {
    case Rule::decimal: return decimalText(static_cast<std::int32_t>(numberOf(f)));
    case Rule::fileMode: return modeText(static_cast<std::int32_t>(numberOf(f)));
    default: return textOf(f);
    }
}

void storeFileMode(const FieldRef& f, const std::string& text) {
    if (meansUnset(text)) {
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

NumberText readNumberText(std::string_view text, int base, std::int32_t& number) {
    std::int64_t value;
    if (!readNumber(text, base, value)) return NumberText::none;
    if (value > INT32_MAX || value < INT32_MIN) return NumberText::outOfRange;
    number = static_cast<std::int32_t>(value);
    return NumberText::number;
}

void profileToPageValues(PageValues& values) {
    values = PageValues();
    const KeyContext fields = pageFields();
    for (const Row& row : transferRows()) {
        FieldRef f = row.field(fields);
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
    const KeyContext fields = pageFields();
    for (const Row& row : transferRows()) {
        FieldRef f = row.field(fields);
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
