#include "app/pages.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <variant>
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

TRadioBattons* symlinksRadio = nullptr;
TCheckBox* optScanChecks = nullptr;
TCheckBox* optMemFilesCheck = nullptr;
TInputLine* limitMemFilesInput = nullptr;
TInputLine* memFilesMaxSizeInput = nullptr;
TInputLine* tempPathInput = nullptr;
TCheckBox* repFileChecks = nullptr;
TInputLine* reportFileInput = nullptr;
TInputLine* reportSizeInput = nullptr;
TCheckBox* repFormatChecks = nullptr;
TInputLine* repCreateFlagInput = nullptr;
TInputLine* userReportInput = nullptr;
TCheckBox* infectedChecks = nullptr;
TCheckBox* suspiciousChecks = nullptr;
TInputLine* infectedFolderInput = nullptr;
TInputLine* infectedExtInput = nullptr;
TInputLine* infectedChownInput = nullptr;
TInputLine* infectedChmodInput = nullptr;
TInputLine* suspiciousFolderInput = nullptr;
TInputLine* suspiciousExtInput = nullptr;
TInputLine* suspiciousChownInput = nullptr;
TInputLine* suspiciousChmodInput = nullptr;
TCheckBox* customizeChecks = nullptr;
TInputLine* updateIntervalInput = nullptr;
TCheckBox* mailChecks = nullptr;
TInputLine* mailToInput = nullptr;
TInputLine* mailCcInput = nullptr;

TSettingsInput::TSettingsInput(const TRect& bounds, int aMaxLen, Kind aKind)
    : TInputLine(bounds, aMaxLen), kind(aKind) {}

void TSettingsInput::handleEvent(TEvent& event) {
    if (event.what != evKeyDown) {
        TInputLine::handleEvent(event);
        return;
    }
    std::string before(data);
    int oldCur = curPos, oldFirst = firstPos, oldStart = selStart, oldEnd = selEnd;
    TInputLine::handleEvent(event);
    if (before == data) return;
    std::int32_t number;
    if (kind == Kind::decimal && readNumberText(data, 10, number) == NumberText::outOfRange) {
        std::memcpy(data, before.c_str(), before.size() + 1);
        curPos = oldCur;
        firstPos = oldFirst;
        selStart = oldStart;
        selEnd = oldEnd;
        drawView();
        return;
    }
    settingsModified = 1;
}

namespace {

const TRect notebookBounds(1, 1, 74, 20);

const char* const locationTitle = " Loca~t~ion ";
// Between the two steps of construction: the Location page, not yet added.
TPanel* locationPage = nullptr;

// One item of a check-box or radio-button list.
struct ItemRow {
    const char* text;
    ushort help;
    ushort extraRows = 0;
};

enum class Kind { radio, checks, input, label, button };

// One control of a page, in insertion order (which is also the Tab order).
struct ControlRow {
    Kind kind;
    TRect bounds;
    PageControl control = PageControl::count;  // the profile value it stands for
    const char* text = nullptr;                // label or button text
    int link = -1;                             // label: the row of the control it selects
    ushort command = 0;                        // button
    std::vector<ItemRow> items;               // lists
    bool translated = true;                    // text through the catalogue
};

struct PageLayout {
    const char* title;
    std::vector<ControlRow> controls;
};

using C = PageControl;

ControlRow radio(TRect r, PageControl c, std::vector<ItemRow> items) {
    return {Kind::radio, r, c, nullptr, -1, 0, std::move(items), true};
}
ControlRow checks(TRect r, PageControl c, std::vector<ItemRow> items) {
    return {Kind::checks, r, c, nullptr, -1, 0, std::move(items), true};
}
ControlRow input(TRect r, PageControl c) { return {Kind::input, r, c, nullptr, -1, 0, {}, true}; }
ControlRow label(TRect r, const char* text, int link, bool translated = true) {
    return {Kind::label, r, PageControl::count, text, link, 0, {}, translated};
}
ControlRow button(TRect r, const char* text, ushort command) {
    return {Kind::button, r, PageControl::count, text, -1, command, {}, true};
}

// Pages 1 to 5; the Location page is built apart (its list comes before the
// profile is loaded).
const std::vector<PageLayout>& pageLayouts() {
    static const std::vector<PageLayout> pages = {
        {" ~O~ptions ",
         {radio({4, 5, 36, 11}, C::symlinksRadio,
                {{"On the c~o~mmand line", 0x1032},
                 {"All s~y~mbolic links", 0x1033},
                 {"S~k~ip symbolic links", 0x1034}}),
          label({2, 3, 35, 4}, "Scan symbolic links:", 0),
          checks({2, 11, 71, 15}, C::optScanChecks,
                 {{"Scan sub~d~irectories at end", 0x1035}, {"Scan removable", 0x1036}}),
          checks({38, 3, 70, 13}, C::optMemFilesCheck, {{"Use memory f~i~les", 0x1037}}),
          label({38, 5, 63, 6}, "Limit for mem. files:", 5),
          input({61, 5, 70, 6}, C::limitMemFilesInput),
          label({38, 7, 63, 8}, "Mem. files max. si~z~e:", 7),
          input({61, 7, 70, 8}, C::memFilesMaxSizeInput),
          label({38, 9, 53, 10}, "Temp ~p~ath:", 9),
          input({51, 9, 70, 10}, C::tempPathInput)}},
        {" ~R~eport ",
         {checks({3, 3, 35, 17}, C::repFileChecks,
                 {{"~R~eport file", 0x1041, 2}, {"Use s~y~slog", 0x1043}, {"Appen~d~", 0x1044},
                  {"Extended re~p~ort", 0x1046}, {"Limit si~z~e of report file", 0x1045, 2}}),
          input({6, 5, 34, 6}, C::reportFileInput),
          input({6, 15, 26, 16}, C::reportSizeInput),
          label({26, 15, 35, 16}, "kb", 2, false),
          checks({38, 3, 70, 17}, C::repFormatChecks,
                 {{"Use CR", 0x1048, 2}, {"Report for each ob~j~ect", 0x104A}, {"Use long str~i~ngs", 0x104B},
                  {"User report", 0x104D}}),
          label({38, 5, 63, 6}, "Report create flag:", 6),
          input({61, 5, 70, 6}, C::repCreateFlagInput),
          input({41, 13, 70, 14}, C::userReportInput),
          button({38, 15, 61, 17}, "Showing", cmShowing)}},
        {" Action~W~ith ",
         {checks({3, 5, 34, 13}, C::infectedChecks,
                 {{"Copy to ~i~nfected folder", 0x1051, 2}, {"Cop~y~ with path", 0x1052},
                  {"Change extension to:", 0x1053}}),
          input({6, 7, 34, 8}, C::infectedFolderInput),
          input({28, 11, 34, 12}, C::infectedExtInput),
          label({3, 13, 26, 14}, "Chown to", 4),
          input({20, 13, 34, 14}, C::infectedChownInput),
          label({3, 15, 26, 16}, "Chmod to", 6),
          input({20, 15, 34, 16}, C::infectedChmodInput),
          label({2, 3, 35, 4}, "Action with infected files:", 0),
          checks({38, 5, 70, 13}, C::suspiciousChecks,
                 {{"Copy to sus~p~icious folder", 0x105A, 2}, {"Copy ~w~ith path", 0x105B},
                  {"Change extension to:", 0x105C}}),
          input({42, 7, 70, 8}, C::suspiciousFolderInput),
          input({63, 11, 70, 12}, C::suspiciousExtInput),
          label({38, 13, 62, 14}, "Chown to", 12),
          input({55, 13, 70, 14}, C::suspiciousChownInput),
          label({38, 15, 62, 16}, "Chmod to", 14),
          input({55, 15, 70, 16}, C::suspiciousChmodInput),
          label({37, 3, 71, 4}, "Action with suspicious files:", 8)}},
        {" ~C~ustomize ",
         {checks({1, 3, 35, 17}, C::customizeChecks,
                 {{"Soun~d~ effect", 0x1061}, {"Chec~k~ updates via:       days", 0x1062}, {"Other messages", 0x1063},
                  {"Redundant message", 0x1064}, {"\"Delete all...\" message", 0x1065}, {"Exit on bad bases", 0x1066},
                  {"Use extended exit ~c~ode", 0x1067}}),
          input({25, 5, 30, 6}, C::updateIntervalInput)}},
        {" ~M~ail ",
         {checks({1, 4, 35, 9}, C::mailChecks,
                 {{"Send ~m~ail", 0x1071}, {"Send ma~i~l on each", 0x1072}, {"Send mail at en~d~", 0x1073}}),
          input({6, 10, 35, 11}, C::mailToInput),
          input({6, 12, 35, 13}, C::mailCcInput),
          label({1, 10, 5, 12}, "To:", 1, false),
          label({1, 12, 5, 14}, "CC:", 2, false)}},
    };
    return pages;
}

// Where construction stores each control of the table.
using ControlPointer = std::variant<TRadioBattons**, TCheckBox**, TInputLine**>;
const ControlPointer controlPointers[pageControlCount] = {
    &symlinksRadio,       &optScanChecks,        &optMemFilesCheck,     &limitMemFilesInput,
    &memFilesMaxSizeInput, &tempPathInput,       &repFileChecks,        &reportFileInput,
    &reportSizeInput,     &repFormatChecks,      &repCreateFlagInput,   &userReportInput,
    &infectedChecks,      &infectedFolderInput,  &infectedExtInput,     &infectedChownInput,
    &infectedChmodInput,  &suspiciousChecks,     &suspiciousFolderInput, &suspiciousExtInput,
    &suspiciousChownInput, &suspiciousChmodInput, &customizeChecks,     &updateIntervalInput,
    &mailChecks,          &mailToInput,          &mailCcInput,
};

const char* pageText(const ControlRow& row) { return row.translated ? tr(row.text) : row.text; }

// Makes the control of one row (labels need the control they select, so
// they are made once the others exist).
TView* makeControl(const ControlRow& row) {
    constexpr int rowStep = 2;
    constexpr int itemFlag = 1;
    switch (row.kind) {
    case Kind::radio: {
        auto* list = new TRadioBattons(row.bounds, rowStep);
        for (const ItemRow& item : row.items) list->addItem(tr(item.text), item.help, itemFlag);
        return list;
    }
    case Kind::checks: {
        auto* list = new TCheckBox(row.bounds, 0, rowStep);
        for (const ItemRow& item : row.items) list->addItem(tr(item.text), item.help, itemFlag, item.extraRows);
        return list;
    }
    case Kind::input: {
        auto kind = decimalInput(row.control) ? TSettingsInput::Kind::decimal : TSettingsInput::Kind::text;
        return new TSettingsInput(row.bounds, inputLength(row.control), kind);
    }
    case Kind::button: return new TButton(row.bounds, pageText(row), row.command, bfNormal);
    case Kind::label: return nullptr;
    }
    return nullptr;
}

void remember(PageControl control, TView* view) {
    setPageControlView(control, view);
    std::visit([view](auto** pointer) { *pointer = static_cast<std::remove_pointer_t<decltype(pointer)>>(view); },
               controlPointers[static_cast<int>(control)]);
}

void buildPage(const PageLayout& layout, ushort index) {
    auto* page = new TPanel(notebook->getExtent(), tr(layout.title), index);
    std::vector<TView*> views;
    for (const ControlRow& c : layout.controls) views.push_back(makeControl(c));
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const ControlRow& c = layout.controls[i];
        if (c.kind == Kind::label) views[i] = new TLabel(c.bounds, pageText(c), views[std::size_t(c.link)]);
        if (c.control != PageControl::count) remember(c.control, views[i]);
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
    locationPage = nullptr;
    ushort index = 1;
    for (const PageLayout& layout : pageLayouts()) buildPage(layout, index++);
}

void forgetSettingsPages() {
    notebook = nullptr;
    locationList = nullptr;
    locationPage = nullptr;
    for (int i = 0; i < pageControlCount; ++i) remember(PageControl(i), nullptr);
}

void refreshLocationList() {
    if (!locationList) return;
    locationList->addObject(0, nullptr, 0);
    locationList->focusItem(0);
}
