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

// The controls of the pages that stand for profile values, in the order
// both transfers visit them (pages Options, Report, ActionWith, Customize,
// Mail). Each is named as the control's pointer in pages.h; the namespace
// keeps gcc from taking the names for shadows of those pointers.
namespace pagecontrols {
enum class PageControl : int {
    symlinksRadio,
    optScanChecks,
    optMemFilesCheck,
    limitMemFilesInput,
    memFilesMaxSizeInput,
    tempPathInput,
    repFileChecks,
    reportFileInput,
    reportSizeInput,
    repFormatChecks,
    repCreateFlagInput,
    userReportInput,
    infectedChecks,
    infectedFolderInput,
    infectedExtInput,
    infectedChownInput,
    infectedChmodInput,
    suspiciousChecks,
    suspiciousFolderInput,
    suspiciousExtInput,
    suspiciousChownInput,
    suspiciousChmodInput,
    customizeChecks,
    updateIntervalInput,
    mailChecks,
    mailToInput,
    mailCcInput,
    count
};
}  // namespace pagecontrols
using pagecontrols::PageControl;
constexpr int pageControlCount = static_cast<int>(PageControl::count);

// The longest text an input line takes; 0 for the lists, whose value is a
// 16-bit mask (check boxes) or item index (radio buttons).
int inputLength(PageControl control);
// Whether an input line holds a decimal number.
bool decimalInput(PageControl control);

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
