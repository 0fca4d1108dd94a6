// Moving values between the settings pages and the profile. The controls
// hold their own values while the user edits them; setSettingsData copies
// the whole-profile settings (and the head record's symbolic-link mode)
// into them, and getSettingsData, which the profile writer calls before
// every save, copies them back, so a save writes what the pages show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TView;

// The controls of the pages that stand for profile values, each with its
// class: the names of the PageControl values and of the control pointers in
// pages.h. What each control shows, where and how it carries its value is
// its row in the pages' table (pages.cpp).
#define VOREL_PAGE_CONTROLS(X)              \
    X(TRadioBattons, symlinksRadio)         \
    X(TCheckBox, optScanChecks)             \
    X(TCheckBox, optMemFilesCheck)          \
    X(TInputLine, limitMemFilesInput)       \
    X(TInputLine, memFilesMaxSizeInput)     \
    X(TInputLine, tempPathInput)            \
    X(TCheckBox, repFileChecks)             \
    X(TInputLine, reportFileInput)          \
    X(TInputLine, reportSizeInput)          \
    X(TCheckBox, repFormatChecks)           \
    X(TInputLine, repCreateFlagInput)       \
    X(TInputLine, userReportInput)          \
    X(TCheckBox, infectedChecks)            \
    X(TInputLine, infectedFolderInput)      \
    X(TInputLine, infectedExtInput)         \
    X(TInputLine, infectedChownInput)       \
    X(TInputLine, infectedChmodInput)       \
    X(TCheckBox, suspiciousChecks)          \
    X(TInputLine, suspiciousFolderInput)    \
    X(TInputLine, suspiciousExtInput)       \
    X(TInputLine, suspiciousChownInput)     \
    X(TInputLine, suspiciousChmodInput)     \
    X(TCheckBox, customizeChecks)           \
    X(TInputLine, updateIntervalInput)      \
    X(TCheckBox, mailChecks)                \
    X(TInputLine, mailToInput)              \
    X(TInputLine, mailCcInput)

// The namespace keeps gcc from taking the names for shadows of the pointers.
namespace pagecontrols {
enum class PageControl : int {
#define VOREL_PAGE_CONTROL_ID(Class, name) name,
    VOREL_PAGE_CONTROLS(VOREL_PAGE_CONTROL_ID)
#undef VOREL_PAGE_CONTROL_ID
    count
};
}  // namespace pagecontrols
using pagecontrols::PageControl;
constexpr int pageControlCount = static_cast<int>(PageControl::count);

// How a control's value (or a list item's bit) and a profile field
// correspond.
enum class TransferRule {
    none,       // stands for no field (a radio item: its list has the rule)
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

// What the controls hold: a list's 16-bit value, an input line's text.
struct PageValues {
    std::array<std::uint16_t, pageControlCount> value{};
    std::array<std::string, pageControlCount> text;

    std::uint16_t& operator[](PageControl c) { return value[static_cast<int>(c)]; }
    std::uint16_t operator[](PageControl c) const { return value[static_cast<int>(c)]; }
    std::string& textOf(PageControl c) { return text[static_cast<int>(c)]; }
    const std::string& textOf(PageControl c) const { return text[static_cast<int>(c)]; }
};

// The profile's values as the controls show them.
void profileToPageValues(PageValues& values);
// The controls' values into the profile. A number input that holds no
// number in the signed 32-bit range leaves its field as it was.
void pageValuesToProfile(const PageValues& values);

// Whether an input of the given length still holds the first part of a
// value too long for it, as the program put it there. Such a value keeps
// its whole text until the user edits that input.
bool showsCut(const std::string& value, const std::string& text, int length);

// How an input's text reads as a number (as readNumber reads it): none, a
// number in the signed 32-bit range, or one beyond it.
enum class NumberText { none, number, outOfRange };
NumberText readNumberText(std::string_view text, int base, std::int32_t& number);

// Gives the control its view as the pages are built (null again when they
// go); the transfers read and write the controls that have one.
void setPageControlView(PageControl control, TView* view);
// The control's view; null while the pages are not built.
TView* pageControlView(PageControl control);

// The values the built controls hold; controls not built give the profile's.
void readPageControls(PageValues& values);
// Gives every built control its value; the lists do not mark the settings
// modified, nor do the input lines.
void writePageControls(const PageValues& values);

// Profile → controls.
void setSettingsData();
// Makes the profile writer collect the controls' values before every save
// (or stop doing so).
void installSettingsTransfer(bool install);
