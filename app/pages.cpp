/*
 * Builds the settings notebook: a hand-made Location page with the location list, then five pages
 * laid out from the static table of pageLayouts. Each row of that table names its control, its
 * bounds and the profile value it edits. Building comes in two calls, beginSettingsPages then
 * finishSettingsPages, so the location list exists while command-line places are added between
 * them; forgetSettingsPages clears every kept pointer. Each page control is kept both in a global
 * pointer from VOREL_PAGE_CONTROLS and through setPageControlView. TSettingsInput marks the
 * settings modified on each key that changes its text, and refuses a change that puts a decimal
 * field out of range.
 */
#include "app/pages.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/transfer.h"
#include "base/i18n.h"
#include "base/modified.h"
#include "controls/clusters.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "tv/lists.h"

TNotebook* notebook = nullptr;
TListViews* locationList = nullptr;

// One null global pointer for each page control the list names.
#define VOREL_PAGE_CONTROL_POINTER(Class, name) Class* name = nullptr;
VOREL_PAGE_CONTROLS(VOREL_PAGE_CONTROL_POINTER)
#undef VOREL_PAGE_CONTROL_POINTER

TSettingsInput::TSettingsInput(const TRect& bounds, int aMaxLen, Kind aKind)
    : TInputLine(bounds, aMaxLen), kind(aKind) {}

// Only key presses can change the text, so other events go straight to the input line.
void TSettingsInput::handleEvent(TEvent& event) {
    if (event.what != evKeyDown) {
        TInputLine::handleEvent(event);
        return;
    }
    std::string before(data);
    // The text, cursor, scroll and selection are saved so that a refused key can be undone
    // completely.
    int oldCur = curPos, oldFirst = firstPos, oldStart = selStart, oldEnd = selEnd;
    TInputLine::handleEvent(event);
    // Keys that leave the text as it was, such as cursor moves, do not mark the settings modified.
    if (before == data) return;
    std::int32_t number;
    // Only an out-of-range number is refused; any other reading of the text is let through, and
    // text fields are not checked at all.
    if (kind == Kind::decimal && readNumberText(data, 10, number) == NumberText::outOfRange) {
        // The copy includes the terminator; the old text came from this buffer, so it fits.
        std::memcpy(data, before.c_str(), before.size() + 1);
        curPos = oldCur;
        firstPos = oldFirst;
        selStart = oldStart;
        selEnd = oldEnd;
        drawView();
        return;
    }
    // This is where an edit in a settings input marks the settings as unsaved.
    settingsModified = 1;
}

namespace {

// Relative to the desktop; each page takes the notebook's extent.
const TRect notebookBounds(1, 1, 74, 20);

const char* const locationTitle = " Loca~t~ion ";
// Between the two steps of construction: the Location page, not yet added.
TPanel* locationPage = nullptr;

using C = PageControl;
using K = PageRowKind;
using R = TransferRule;
using P = ProfileSettingsBlock;
using A = ActionSettings;
using Field = FieldRef (*)(const KeyContext&);

// What a control or list item stands for.
PageValue flagByte(Field f) { return {R::flagByte, f}; }
// The bit is a mask on the field: the tables below use 1, 2 and 4.
PageValue flagBit(Field f, std::int32_t bit) { return {R::flagBit, f, bit}; }
// Unlike the others, this always reads linkFlags in the object record's head.
PageValue symlinkMode() { return {R::symlinks, &headField<&ObjectRecord::linkFlags>}; }
PageValue decimal(Field f) { return {R::decimal, f}; }
PageValue fileMode(Field f) { return {R::fileMode, f}; }
PageValue heapText(Field f) { return {R::heapText, f}; }
PageValue fixedText(Field f) { return {R::fixedText, f}; }
// Shorthand for a one-byte flag in the profile settings block.
template <auto member>
PageValue flag() {
    return flagByte(&settingsField<member>);
}
template <auto group, auto member>
PageValue actionFlag() {
    return flagByte(&actionField<group, member>);
}

// The rows of a page.
PageRow radio(TRect r, PageControl c, PageValue v, std::vector<PageItem> items) {
    return {K::radio, r, c, v, 0, std::move(items)};
}
PageRow checks(TRect r, PageControl c, std::vector<PageItem> items) {
    // A checks row has no value of its own; each item carries one.
    return {K::checks, r, c, {}, 0, std::move(items)};
}
PageRow input(TRect r, PageControl c, int length, PageValue v) { return {K::input, r, c, v, length, {}}; }
// Labels like "kb", "To:" and "CC:" pass false and are shown as written.
PageRow label(TRect r, const char* text, PageControl selects, bool translated = true) {
    return {K::label, r, selects, {}, 0, {}, text, translated};
}
PageRow button(TRect r, const char* text, ushort command) {
    // C::count means no kept control, so buildPage never calls remember for a button.
    return {K::button, r, C::count, {}, 0, {}, text, true, command};
}

}  // namespace

// Built once on first call; the table order is the tab order after Location, 1 to 5. In an item, a
// final 2 leaves room below the item for an input on the same page, as the report file input at
// row 5 under Report file at row 3.
const std::vector<PageLayout>& pageLayouts() {
    static const std::vector<PageLayout> pages = {
        {" ~O~ptions ",
         {radio({4, 5, 36, 11}, C::symlinksRadio, symlinkMode(),
                {{"On the c~o~mmand line", 0x1032, {}},
                 {"All s~y~mbolic links", 0x1033, {}},
                 {"S~k~ip symbolic links", 0x1034, {}}}),
          label({2, 3, 35, 4}, "Scan symbolic links:", C::symlinksRadio),
          checks({2, 11, 71, 15}, C::optScanChecks,
                 {{"Scan sub~d~irectories at end", 0x1035, flag<&P::ScanSubDirAtEnd>()},
                  {"Scan removable", 0x1036, flag<&P::ScanRemovable>()}}),
          checks({38, 3, 70, 13}, C::optMemFilesCheck, {{"Use memory f~i~les", 0x1037, flag<&P::UseMemoryFiles>()}}),
          label({38, 5, 63, 6}, "Limit for mem. files:", C::limitMemFilesInput),
          input({61, 5, 70, 6}, C::limitMemFilesInput, 20, decimal(&settingsField<&P::LimitForMemFiles>)),
          label({38, 7, 63, 8}, "Mem. files max. si~z~e:", C::memFilesMaxSizeInput),
          input({61, 7, 70, 8}, C::memFilesMaxSizeInput, 20, decimal(&settingsField<&P::MemFilesMaxSize>)),
          label({38, 9, 53, 10}, "Temp ~p~ath:", C::tempPathInput),
          input({51, 9, 70, 10}, C::tempPathInput, 511, heapText(&settingsField<&P::TempPath>))}},
        {" ~R~eport ",
         {checks({3, 3, 35, 17}, C::repFileChecks,
                 {{"~R~eport file", 0x1041, flagBit(&settingsField<&P::reportFlags>, 1), 2},
                  {"Use s~y~slog", 0x1043, flagBit(&settingsField<&P::reportFlags>, 2)},
                  {"Appen~d~", 0x1044, flag<&P::Append>()},
                  {"Extended re~p~ort", 0x1046, flag<&P::ExtReport>()},
                  {"Limit si~z~e of report file", 0x1045, flag<&P::ReportFileLimit>(), 2}}),
          input({6, 5, 34, 6}, C::reportFileInput, 511, heapText(&settingsField<&P::ReportFileName>)),
          input({6, 15, 26, 16}, C::reportSizeInput, 8, decimal(&settingsField<&P::ReportFileSize>)),
          label({26, 15, 35, 16}, "kb", C::reportSizeInput, false),
          checks({38, 3, 70, 17}, C::repFormatChecks,
                 {{"Use CR", 0x1048, flag<&P::UseCR>(), 2},
                  {"Report for each ob~j~ect", 0x104A, flag<&P::RepForEachDisk>()},
                  {"Use long str~i~ngs", 0x104B, flag<&P::LongStrings>()},
                  {"User report", 0x104D, flag<&P::UserReport>()}}),
          label({38, 5, 63, 6}, "Report create flag:", C::repCreateFlagInput),
          input({61, 5, 70, 6}, C::repCreateFlagInput, 6, fileMode(&settingsField<&P::RepCreateFlag>)),
          input({41, 13, 70, 14}, C::userReportInput, 511, heapText(&settingsField<&P::UserReportName>)),
          button({38, 15, 61, 17}, "Showing", cmShowing)}},
        {" Action~W~ith ",
         {checks({3, 5, 34, 13}, C::infectedChecks,
                 {{"Copy to ~i~nfected folder", 0x1051, actionFlag<&P::infectedActions, &A::Copy>(), 2},
                  {"Cop~y~ with path", 0x1052, actionFlag<&P::infectedActions, &A::CopyWithPath>()},
                  {"Change extension to:", 0x1053, actionFlag<&P::infectedActions, &A::ChangeExt>()}}),
          input({6, 7, 34, 8}, C::infectedFolderInput, 511, heapText(&actionField<&P::infectedActions, &A::Folder>)),
          input({28, 11, 34, 12}, C::infectedExtInput, 20,
                heapText(&actionField<&P::infectedActions, &A::NewExtension>)),
          label({3, 13, 26, 14}, "Chown to", C::infectedChownInput),
          input({20, 13, 34, 14}, C::infectedChownInput, 35,
                fixedText(&actionField<&P::infectedActions, &A::ChownTo>)),
          label({3, 15, 26, 16}, "Chmod to", C::infectedChmodInput),
          input({20, 15, 34, 16}, C::infectedChmodInput, 9, fileMode(&actionField<&P::infectedActions, &A::ChModTo>)),
          label({2, 3, 35, 4}, "Action with infected files:", C::infectedChecks),
          checks({38, 5, 70, 13}, C::suspiciousChecks,
                 {{"Copy to sus~p~icious folder", 0x105A, actionFlag<&P::suspiciousActions, &A::Copy>(), 2},
                  {"Copy ~w~ith path", 0x105B, actionFlag<&P::suspiciousActions, &A::CopyWithPath>()},
                  {"Change extension to:", 0x105C, actionFlag<&P::suspiciousActions, &A::ChangeExt>()}}),
          input({42, 7, 70, 8}, C::suspiciousFolderInput, 511,
                heapText(&actionField<&P::suspiciousActions, &A::Folder>)),
          input({63, 11, 70, 12}, C::suspiciousExtInput, 20,
                heapText(&actionField<&P::suspiciousActions, &A::NewExtension>)),
          label({38, 13, 62, 14}, "Chown to", C::suspiciousChownInput),
          input({55, 13, 70, 14}, C::suspiciousChownInput, 35,
                fixedText(&actionField<&P::suspiciousActions, &A::ChownTo>)),
          label({38, 15, 62, 16}, "Chmod to", C::suspiciousChmodInput),
          input({55, 15, 70, 16}, C::suspiciousChmodInput, 9,
                fileMode(&actionField<&P::suspiciousActions, &A::ChModTo>)),
          label({37, 3, 71, 4}, "Action with suspicious files:", C::suspiciousChecks)}},
        {" ~C~ustomize ",
         {checks({1, 3, 35, 17}, C::customizeChecks,
                 {{"Soun~d~ effect", 0x1061, flag<&P::Sound>()},
                  {"Chec~k~ updates via:       days", 0x1062, flag<&P::UpdateCheck>()},
                  {"Other messages", 0x1063, flagBit(&settingsField<&P::messageFlags>, 1)},
                  {"Redundant message", 0x1064, flagBit(&settingsField<&P::messageFlags>, 2)},
                  {"\"Delete all...\" message", 0x1065, flagBit(&settingsField<&P::messageFlags>, 4)},
                  {"Exit on bad bases", 0x1066, flag<&P::ExitOnBadBases>()},
                  {"Use extended exit ~c~ode", 0x1067, flag<&P::UseExtendedExitCode>()}}),
          input({25, 5, 30, 6}, C::updateIntervalInput, 6, decimal(&settingsField<&P::UpdateInterval>))}},
        {" ~M~ail ",
         {checks({1, 4, 35, 9}, C::mailChecks,
                 {{"Send ~m~ail", 0x1071, flag<&P::SendMail>()},
                  {"Send ma~i~l on each", 0x1072, flag<&P::SendOnEach>()},
                  {"Send mail at en~d~", 0x1073, flag<&P::SendAtEnd>()}}),
          // No longer than a profile holds.
          input({6, 10, 35, 11}, C::mailToInput, 40, fixedText(&settingsField<&P::SendTo>)),
          input({6, 12, 35, 13}, C::mailCcInput, 40, fixedText(&settingsField<&P::CC>)),
          label({1, 10, 5, 12}, "To:", C::mailToInput, false),
          label({1, 12, 5, 14}, "CC:", C::mailCcInput, false)}},
    };
    return pages;
}

namespace {

const char* pageText(const PageRow& row) { return row.translated ? tr(row.text) : row.text; }

// Makes the control of one row (labels need the control they select, so
// they are made once the others exist).
TView* makeControl(const PageRow& row) {
    // Items are two rows apart.
    constexpr int rowStep = 2;
    constexpr int itemFlag = 1;
    switch (row.kind) {
    case K::radio: {
        auto* list = new TRadioBattons(row.bounds, rowStep);
        for (const PageItem& item : row.items) list->addItem(tr(item.text), item.help, itemFlag);
        return list;
    }
    case K::checks: {
        auto* list = new TCheckBox(row.bounds, 0, rowStep);
        for (const PageItem& item : row.items) list->addItem(tr(item.text), item.help, itemFlag, item.extraRows);
        return list;
    }
    case K::input: {
        // Only the decimal rule gets the range-checked input; file modes and texts are plain text
        // inputs.
        auto kind = row.value.rule == R::decimal ? TSettingsInput::Kind::decimal : TSettingsInput::Kind::text;
        return new TSettingsInput(row.bounds, row.length, kind);
    }
    case K::button: return new TButton(row.bounds, pageText(row), row.command, bfNormal);
    // A label is made later, once the control it selects exists.
    case K::label: return nullptr;
    }
    return nullptr;
}

// Gives the control its view and its pointer; a pointer whose class is not
// the view's stays null.
void remember(PageControl control, TView* view) {
    setPageControlView(control, view);
    switch (control) {
#define VOREL_REMEMBER_POINTER(Class, name) \
    case C::name: name = dynamic_cast<Class*>(view); break;
        VOREL_PAGE_CONTROLS(VOREL_REMEMBER_POINTER)
#undef VOREL_REMEMBER_POINTER
    case C::count: break;
    }
}

void buildPage(const PageLayout& layout, ushort index) {
    auto* page = new TPanel(notebook->getExtent(), tr(layout.title), index);
    std::vector<TView*> views;
    for (const PageRow& row : layout.rows) {
        views.push_back(makeControl(row));
        // Labels and buttons have no kept control.
        if (row.kind != K::label && row.control != C::count) remember(row.control, views.back());
    }
    // A label selects the control its row names on the same page.
    auto viewOf = [&](PageControl control) -> TView* {
        // The first non-label row naming that control; null when the page has none, and the label
        // then selects nothing.
        for (std::size_t i = 0; i < layout.rows.size(); ++i)
            if (layout.rows[i].kind != K::label && layout.rows[i].control == control) return views[i];
        return nullptr;
    };
    for (std::size_t i = 0; i < layout.rows.size(); ++i) {
        const PageRow& row = layout.rows[i];
        // The label takes its row's slot, so views are inserted in table order.
        if (row.kind == K::label) views[i] = new TLabel(row.bounds, pageText(row), viewOf(row.control));
        page->insert(views[i]);
    }
    notebook->addPage(page, tr(layout.title));
}

}  // namespace

void beginSettingsPages() {
    notebook = new TNotebook(notebookBounds);
    // Taking its turn with the log window on the desktop (F6), it comes to
    // the front as a window does.
    notebook->options |= ofTopSelect;
    locationPage = new TPanel(notebook->getExtent(), tr(locationTitle), 0);
    // The scroll bar sits just below the location list, across the same columns.
    auto* bar = new TScrollBar(TRect(3, 15, 39, 16));
    locationPage->insert(bar);
    locationList = new TListViews(TRect(3, 4, 39, 15), bar, 0, 0, 16);
    locationPage->insert(locationList);
}

void finishSettingsPages() {
    locationPage->insert(new TButton(TRect(43, 12, 61, 14), tr("~P~roperty"), cmProperty, bfNormal));
    // Focused before it is inserted, "Add folder" is the page's default button.
    auto* addFolder = new TButton(TRect(43, 14, 61, 16), tr("A~d~d folder"), cmAddFolder, bfNormal);
    addFolder->setState(sfFocused, True);
    locationPage->insert(addFolder);
    notebook->addPage(locationPage, tr(locationTitle));
    // Cleared once the page belongs to the notebook.
    locationPage = nullptr;
    // Tab 0 is Location, so the table's pages start at 1, matching showPage's indices.
    ushort index = 1;
    for (const PageLayout& layout : pageLayouts()) buildPage(layout, index++);
}

void forgetSettingsPages() {
    notebook = nullptr;
    locationList = nullptr;
    locationPage = nullptr;
    // Each control's pointer and registered view become null.
    for (int i = 0; i < pageControlCount; ++i) remember(PageControl(i), nullptr);
}

void refreshLocationList() {
    // Nothing to do before the list exists or after forgetSettingsPages.
    if (!locationList) return;
    locationList->addObject(0, nullptr, 0);
    // Focus goes back to the list's first entry.
    locationList->focusItem(0);
}
