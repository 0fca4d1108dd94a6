/*
 * Moves values between the profile's fields and the settings pages' controls. transferRows
 * flattens the page layout table into rows, each pairing a control with a field accessor and a
 * rule. profileToPageValues reads the fields into PageValues, and pageValuesToProfile writes them
 * back. readPageControls and writePageControls move PageValues to and from the views registered
 * with setPageControlView, through getData and setData. A control with no registered view is
 * skipped. installSettingsTransfer hooks the read-then-store path.
 */
#include "app/transfer.h"

#include "app/pages.h"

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

using Rule = TransferRule;

// One value a control carries: a list's item bit or an input's text.
struct Row {
    PageControl control;
    PageValue value;
    int itemBit = 0;  // flagByte, flagBit: the item of the list
};

// Where the pages' fields live: the whole-profile settings, and the head
// record for the symbolic-link mode.
KeyContext pageFields() {
    // head is objectList, which may be null; a field that resolves to a null pointer is skipped
    // through holds.
    KeyContext c;
    c.head = objectList;
    c.settings = &ProfileSettings;
    return c;
}

// The values of the pages' table, page by page.
const std::vector<Row>& transferRows() {
    // Built once on the first call. A check row gives one Row per item, with itemBit set to the
    // item's index; a radio or input row gives a single Row with itemBit 0.
    static const std::vector<Row> rows = [] {
        std::vector<Row> all;
        for (const PageLayout& page : pageLayouts())
            for (const PageRow& row : page.rows) {
                if (row.kind == PageRowKind::checks)
                    for (std::size_t i = 0; i < row.items.size(); ++i)
                        all.push_back({row.control, row.items[i].value, static_cast<int>(i)});
                else if (row.kind == PageRowKind::radio || row.kind == PageRowKind::input)
                    all.push_back({row.control, row.value});
            }
        // What stands for no field carries nothing.
        all.erase(std::remove_if(all.begin(), all.end(), [](const Row& r) { return !r.value.field; }), all.end());
        return all;
    }();
    return rows;
}

// The longest text each input takes (0 for the lists, whose value is a
// 16-bit mask or item index), from the pages' table.
int inputLength(PageControl control) {
    // Controls that are not inputs keep length 0; readPageControls and writePageControls rely on
    // this to treat them as 16-bit lists.
    static const std::array<int, pageControlCount> lengths = [] {
        std::array<int, pageControlCount> all{};
        for (const PageLayout& page : pageLayouts())
            for (const PageRow& row : page.rows)
                if (row.kind == PageRowKind::input) all[static_cast<std::size_t>(row.control)] = row.length;
        return all;
    }();
    return lengths[static_cast<std::size_t>(control)];
}

// Indexed by PageControl; a slot stays null until setPageControlView fills it.
TView* controlViews[pageControlCount] = {};

// Takes an unsigned byte field or a 32-bit field, so a byte reads as 0..255.
std::int64_t numberOf(const FieldRef& f) {
    if (auto p = std::get_if<std::uint8_t*>(&f)) return **p;
    return **std::get_if<std::int32_t*>(&f);
}

void setNumber(const FieldRef& f, std::int64_t v) {
    if (auto p = std::get_if<std::uint8_t*>(&f)) **p = static_cast<std::uint8_t>(v);
    else **std::get_if<std::int32_t*>(&f) = static_cast<std::int32_t>(v);
}

// An unset optional text reads as an empty string.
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
    // For example, 420 shows as "644".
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

// When the text is neither unset nor a number within 32 bits, the field keeps its old value.
void storeFileMode(const FieldRef& f, const std::string& text) {
    if (meansUnset(text)) {
        setNumber(f, -1);
        return;
    }
    std::int32_t mode;
    if (readNumberText(text, 8, mode) == NumberText::number) setNumber(f, mode);
}

}  // namespace

// True only when the value is longer than the input and the input still holds exactly its first
// length characters. For example, a 600-character value with length 511 qualifies; a 511-character
// value never does.
bool showsCut(const std::string& value, const std::string& text, int length) {
    auto n = static_cast<std::size_t>(length);
    return value.size() > n && text == value.substr(0, n);
}

// On none or outOfRange, number is left untouched.
NumberText readNumberText(std::string_view text, int base, std::int32_t& number) {
    std::int64_t value;
    if (!readNumber(text, base, value)) return NumberText::none;
    if (value > INT32_MAX || value < INT32_MIN) return NumberText::outOfRange;
    number = static_cast<std::int32_t>(value);
    return NumberText::number;
}

void profileToPageValues(PageValues& values) {
    // The values are reset first so that each check row can OR its own bit into the control's
    // mask.
    values = PageValues();
    const KeyContext fields = pageFields();
    for (const Row& row : transferRows()) {
        FieldRef f = row.value.field(fields);
        if (!holds(f)) continue;
        std::uint16_t& value = values[row.control];
        std::string& text = values.textOf(row.control);
        int length = inputLength(row.control);
        switch (row.value.rule) {
        case Rule::flagByte:
            if (numberOf(f)) value |= std::uint16_t(1u << row.itemBit);
            break;
        case Rule::flagBit:
            // For example, with fieldBit 0x04 and itemBit 2, the item is marked when bit 2 of the
            // field is set.
            if (numberOf(f) & row.value.fieldBit) value |= std::uint16_t(1u << row.itemBit);
            break;
        case Rule::symlinks: {
            // Maps mode 1 to item 0, mode 2 to item 1, and mode 0 to item 2; mode 3 also shows
            // item 0.
            static const std::uint16_t itemOfMode[4] = {2, 0, 1, 0};
            value = itemOfMode[numberOf(f) & linkSymlinksMask];
            break;
        }
        case Rule::decimal:
        case Rule::fileMode:
        case Rule::heapText:
        // The text is cut to the input's length here, while wholeText keeps the full value so
        // pageValuesToProfile can tell when the input is still unedited.
        case Rule::fixedText: text = wholeText(row.value.rule, f).substr(0, static_cast<std::size_t>(length)); break;
        case Rule::none: break;
        }
    }
}

void pageValuesToProfile(const PageValues& values) {
    const KeyContext fields = pageFields();
    for (const Row& row : transferRows()) {
        FieldRef f = row.value.field(fields);
        if (!holds(f)) continue;
        std::uint16_t value = values[row.control];
        const std::string& typed = values.textOf(row.control);
        int length = inputLength(row.control);
        bool on = (value >> row.itemBit) & 1u;
        // An input (the lists have no length) that still holds the part it
        // was given of a value too long for it leaves that value whole.
        if (length > 0 && showsCut(wholeText(row.value.rule, f), typed, length)) continue;
        switch (row.value.rule) {
        case Rule::flagByte: setNumber(f, on ? 1 : 0); break;
        case Rule::flagBit: {
            std::int64_t bits = numberOf(f);
            // Only fieldBit changes; the other bits of a byte shared by several items are kept.
            setNumber(f, on ? (bits | row.value.fieldBit) : (bits & ~std::int64_t(row.value.fieldBit)));
            break;
        }
        case Rule::symlinks: {
            // This reverses itemOfMode: item 0 gives mode 1, item 1 gives mode 2, and item 2 or
            // any higher item gives mode 0. The other bits of linkFlags are kept.
            static const std::uint8_t modeOfItem[3] = {1, 2, 0};
            std::uint8_t mode = value < 3 ? modeOfItem[value] : 0;
            setNumber(f, (numberOf(f) & ~std::int64_t(linkSymlinksMask)) | mode);
            break;
        }
        case Rule::decimal: {
            std::int32_t number;
            // Text that is not a valid decimal number within 32 bits leaves the field unchanged.
            if (readNumberText(typed, 10, number) == NumberText::number) setNumber(f, number);
            break;
        }
        case Rule::fileMode: storeFileMode(f, typed); break;
        case Rule::heapText:
        case Rule::fixedText: setText(f, typed.substr(0, static_cast<std::size_t>(length))); break;
        case Rule::none: break;
        }
    }
}

void setPageControlView(PageControl control, TView* view) { controlViews[static_cast<int>(control)] = view; }

TView* pageControlView(PageControl control) { return controlViews[static_cast<int>(control)]; }

void readPageControls(PageValues& values) {
    // Starting from the profile's own values means a control with no registered view carries those
    // values through unchanged.
    profileToPageValues(values);
    for (int i = 0; i < pageControlCount; ++i) {
        TView* view = controlViews[i];
        if (!view) continue;
        // The extra zeroed byte keeps a full input's text NUL-terminated.
        std::vector<char> data(view->dataSize() + 1, '\0');
        view->getData(data.data());
        if (inputLength(PageControl(i)) == 0) {
            std::uint16_t v;
            // A list's data is read as its first two bytes, its mask or item index.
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
            // At most dataSize bytes are copied, so the last byte and any unused tail stay NUL.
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

// The hook reads the controls and stores them into the profile, in that order; passing false
// removes the hook.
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
