// The settings notebook and its six pages (0 Location, 1 Options, 2 Report,
// 3 ActionWith, 4 Customize, 5 Mail): the process-wide pointers to the
// notebook, the location list and the controls that stand for profile
// values, the input line every page and dialog edits text with, and the
// table pages 1 to 5 are built from, which also tells the transfer what
// each control carries.
#pragma once

#include <cstdint>
#include <vector>

#include "app/transfer.h"
#include "store/keys.h"
#include "tv/controls.h"

class TNotebook;
class TListViews;
class TCheckBox;
class TRadioBattons;

// The settings notebook; null until the application has built it.
extern TNotebook* notebook;
// The Location page's list of scan locations; null until built.
extern TListViews* locationList;

// The controls of the pages that stand for profile values; null until the
// pages are built, then valid for the application's whole life.
#define VOREL_PAGE_CONTROL_POINTER(Class, name) extern Class* name;
VOREL_PAGE_CONTROLS(VOREL_PAGE_CONTROL_POINTER)
#undef VOREL_PAGE_CONTROL_POINTER

// An input line of a settings page or dialog. An edit the user makes to its
// text marks the settings modified, as the lists do; a text the program
// gives it (setData) does not. A decimal input also refuses an edit that
// would make its number (the digits after optional blanks and sign) leave
// the signed 32-bit range: the text stays as it was.
class TSettingsInput : public TInputLine {
public:
    enum class Kind { text, decimal };
    TSettingsInput(const TRect& bounds, int aMaxLen, Kind aKind = Kind::text);

    void handleEvent(TEvent& event) override;

    Kind kind;
};

// Construction of the pages, in two steps around the profile's load: first
// the notebook with the Location page's list (which the command line's
// places refresh), then the rest of the Location page and the other five
// pages, each added to the notebook. The notebook is not yet inserted.
void beginSettingsPages();
void finishSettingsPages();
// Nulls every pointer of the pages (the views went with the application).
void forgetSettingsPages();

// Recounts the location list after the profile's names were replaced and
// focuses its first entry; nothing before the list exists.
void refreshLocationList();

// The table of pages 1 to 5 (the Location page is built apart: its list
// comes before the profile is loaded). One row per control, in the order the
// page inserts them, which is also the order Tab visits them in.

// The profile value a control, or an item of a check-box list, stands for.
struct PageValue {
    TransferRule rule = TransferRule::none;
    FieldRef (*field)(const KeyContext&) = nullptr;
    std::int32_t fieldBit = 0;  // flagBit: the bit of the field
};

// One item of a check-box or radio-button list.
struct PageItem {
    const char* text;
    ushort help;
    PageValue value;  // check boxes: what the item's bit stands for
    ushort extraRows = 0;
};

enum class PageRowKind { radio, checks, input, label, button };

struct PageRow {
    PageRowKind kind;
    TRect bounds;
    // The value control the row makes; for a label, the control it selects.
    PageControl control = PageControl::count;
    PageValue value;              // radio list, input line
    int length = 0;               // input line: the longest text it takes
    std::vector<PageItem> items;  // lists
    const char* text = nullptr;   // label, button
    bool translated = true;       // text through the catalogue
    ushort command = 0;           // button
};

struct PageLayout {
    const char* title;
    std::vector<PageRow> rows;
};

// Pages 1 to 5, in the notebook's order.
const std::vector<PageLayout>& pageLayouts();
