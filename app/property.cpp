/*
 * Shows and edits the scan properties of an object record in a framed group with four buttons over
 * a three-page notebook (Objects, Actions, Options). setRecordData copies a record's values into
 * the controls and keeps them in shown; values reads the controls back and hands them, with shown
 * and whether the user picked an impossible-disinfection choice, to valuesToStore; getRecordData
 * stores the result into a record. handleEvent turns the buttons' commands into storing the
 * current record or every record in objectList, adding a scan location, or appending a chosen
 * folder to an exclude line. draw paints the frame, centred title and shadow itself, then lets
 * each child draw.
 */
#include "app/property.h"

#include <algorithm>

#include "app/folderchoice.h"
#include "app/pages.h"
#include "app/profilecmds.h"
#include "base/i18n.h"
#include "base/modified.h"
#include "base/startup.h"
#include "controls/clusters.h"
#include "controls/listviews.h"
#include "controls/notebook.h"
#include "store/profile.h"
#include "tv/controls.h"
#include "tv/glyphs.h"
#include "tv/util.h"

namespace {

// Each button's own colours: the application palette's button entries.
const char buttonColours[] = "\x29\x2A\x2B\x2C\x2D\x2E\x2F\x18";

struct Item {
    const char* text;
    ushort helpCtx;
};

// Adds the items translated through tr, in the order given, which is the order of the list's
// items.
TCheckBox* checkBoxes(const TRect& r, std::initializer_list<Item> items) {
    TCheckBox* list = new TCheckBox(r, 0, 2);
    for (const Item& item : items) list->addItem(tr(item.text), item.helpCtx, 1, 0);
    return list;
}

// Defaults to TRadioBattons, so the impossible-disinfection list can be made as a TChoiceRadio
// from the same kind of item list.
template <class Radio = TRadioBattons>
Radio* radioButtons(const TRect& r, std::initializer_list<Item> items) {
    Radio* list = new Radio(r, 2);
    for (const Item& item : items) list->addItem(tr(item.text), item.helpCtx, 1);
    return list;
}

// Attribute in the high byte, character in the low: attr 0x1F with 'A' (0x41) gives 0x1F41. The
// uchar cast keeps a negative char from spreading its sign bits over the attribute byte.
TScreenCell cellOf(char c, uchar attr) { return TScreenCell(attr << 8 | uchar(c)); }

// Starts from 0, so the result is 0 unless getData writes into it.
ushort get16(TView* v) {
    ushort value = 0;
    v->getData(&value);
    return value;
}

void set16(TView* v, ushort value) { v->setData(&value); }

std::string inputText(TInputLine* input) { return input->data; }

}  // namespace

// A press or a move by the user counts as a choice; only setData clears it.
void TChoiceRadio::press(int i) {
    chosen = true;
    TRadioBattons::press(i);
}

void TChoiceRadio::movedTo(int i) {
    chosen = true;
    TRadioBattons::movedTo(i);
}

// Cleared after the base call, so a value the program gives never counts as the user's choice,
// whatever the base does.
void TChoiceRadio::setData(void* rec) {
    TRadioBattons::setData(rec);
    chosen = false;
}

// For a 74 by 24 group: inner becomes (1,1)-(72,20), the buttons take rows 20 and 21, the bottom
// frame is row 22 and the shadow row 23. The right edge gives two columns for the frame and the
// shadow.
TProperty::TProperty(TView* /*owner*/, const TRect& bounds, const char* aTitle) : TGroup(bounds) {
    if (aTitle) setTitle(aTitle);
    state |= sfFocused;

    TRect inner = getExtent();
    inner.a.x += 1;
    inner.a.y += 1;
    inner.b.x -= 2;
    inner.b.y -= 4;
    int row = inner.b.y;

    // slot names the PropertyControls member that the loop stores each made button into.
    struct ButtonSpec {
        TButton* PropertyControls::*slot;
        TRect r;
        const char* text;
        ushort command;
        ushort flags;
    };
    const ButtonSpec buttons[] = {
        {&PropertyControls::acceptButton, TRect(4, row, 21, row + 2), "~A~ccept", cmDefault, bfDefault},
        {&PropertyControls::acceptAllButton, TRect(20, row, 37, row + 2), "Accept to a~l~l", cmAcceptAll, bfNormal},
        {&PropertyControls::saveAsButton, TRect(37, row, 52, row + 2), "Save a~s~...", cmPropertySaveAs, bfNormal},
        {&PropertyControls::cancelButton, TRect(53, row, 68, row + 2), "Ca~n~cel", cmCancel, bfNormal},
    };
    for (const ButtonSpec& b : buttons) {
        TButton* button = new TButton(b.r, tr(b.text), b.command, b.flags);
        button->getPalette() = TPalette(buttonColours, 8);
        button->setState(sfActive, True);
        insert(button);
        controls.*b.slot = button;
    }

    propertyNotebook = new TNotebook(inner);
    // Same size as inner but at origin 0, since each page is placed inside the notebook.
    TRect pageRect(0, 0, inner.b.x - inner.a.x, inner.b.y - inner.a.y);
    PropertyControls& c = controls;

    TPanel* objects = new TPanel(pageRect, tr(" O~b~jects "), 0);
    objects->insert(c.objectChecks = checkBoxes(TRect(1, 3, 37, 16), {{"Se~c~tors", 0x1012},
                                                                     {"F~i~les", 0x1013},
                                                                     {"Pac~k~ed files", 0x1014},
                                                                     {"Arc~h~ives", 0x1015},
                                                                     {"Mail ~d~atabases", 0x1016},
                                                                     {"Plain ~m~ail formats", 0x1017},
                                                                     {"Em~b~edded", 0x1018}}));
    objects->insert(c.fileMaskRadio = radioButtons(TRect(38, 3, 72, 11), {{"Sma~r~t", 0x1019},
                                                                          {"~P~rograms", 0x101A},
                                                                          {"All ~f~iles", 0x101B},
                                                                          {"~U~ser defined", 0x101C}}));
    // Its rectangle lies inside the radio list's, on row 10, so it is inserted after the list.
    objects->insert(c.userMaskInput = new TSettingsInput(TRect(42, 10, 67, 11), userMaskLength));
    objects->insert(c.excludeChecks = checkBoxes(TRect(38, 12, 72, 15),
                                                 {{"Exclud~e~ files", 0x101D}, {"Exclude directories", 0x101E}}));
    objects->insert(c.excludeMaskInput = new TSettingsInput(TRect(42, 13, 67, 14), excludeTextLength));
    objects->insert(new TButton(TRect(67, 12, 73, 14), "Add", cmAddExcludeMask, bfNormal));
    objects->insert(c.excludeDirInput = new TSettingsInput(TRect(42, 15, 67, 16), excludeTextLength));
    objects->insert(new TButton(TRect(67, 14, 73, 16), "Add", cmAddExcludeDir, bfNormal));
    propertyNotebook->addPage(objects, tr(" O~b~jects "));

    TPanel* actions = new TPanel(pageRect, tr(" Ac~t~ions "), 1);
    actions->insert(c.infectedActionRadio = radioButtons(TRect(2, 5, 37, 12), {{"~R~eport only", 0x1021},
                                                                               {"~D~isplay Disinfect dialog", 0x1022},
                                                                               {"Disinf~e~ct automatically", 0x1023},
                                                                               {"Delete object a~u~tomatically", 0x1024}}));
    // Inserted after its list and given it, so the label selects that list.
    actions->insert(new TLabel(TRect(1, 3, 37, 4), tr("Infected action:"), c.infectedActionRadio));
    actions->insert(c.backupCheck = checkBoxes(TRect(1, 15, 37, 16), {{"Backup in~f~ected", 0x1025}}));
    // Made as a TChoiceRadio so values can tell whether the user picked one of its buttons.
    actions->insert(c.disinfImpossibleRadio = radioButtons<TChoiceRadio>(
                        TRect(39, 5, 73, 9), {{"Report onl~y~", 0x1026}, {"Delete object automati~c~ally", 0x1027}}));
    actions->insert(new TLabel(TRect(38, 3, 72, 4), tr("If disinfection impossible:"), c.disinfImpossibleRadio));
    propertyNotebook->addPage(actions, tr(" Ac~t~ions "));

    TPanel* optionsPage = new TPanel(pageRect, tr(" ~O~ptions "), 2);
    optionsPage->insert(c.optionChecks = checkBoxes(TRect(1, 3, 37, 16), {{"~W~arning", 0x1028},
                                                                          {"~C~ode analyser", 0x1029},
                                                                          {"~R~edundant scan", 0x102A},
                                                                          {"Scan sub~d~irectories", 0x102B},
                                                                          {"Cross files~y~stems", 0x102C}}));
    propertyNotebook->addPage(optionsPage, tr(" ~O~ptions "));

    insert(propertyNotebook);
    // Without a current object the controls keep their construction values and shown keeps its
    // default.
    if (currentObject) setRecordData(currentObject);
    propertyNotebook->focusTab(0);
    setCurrent(propertyNotebook, normalSelect);
}

TProperty::~TProperty() = default;

// A null path leaves no title for draw and an empty text.
void TProperty::setTitle(const char* path) {
    hasTitle = path != nullptr;
    title = path ? path : "";
}

// A null record changes nothing. shown keeps the loaded values, which values later compares
// against; the input lines are given pointers into shown's strings.
void TProperty::setRecordData(const ObjectRecord* record) {
    if (!record) return;
    shown = propertyValuesOf(*record);
    const PropertyValues& v = shown;
    PropertyControls& c = controls;
    set16(c.objectChecks, v.objects);
    set16(c.fileMaskRadio, v.fileMask);
    c.userMaskInput->setData(const_cast<char*>(v.userMask.c_str()));
    set16(c.excludeChecks, v.exclude);
    c.excludeMaskInput->setData(const_cast<char*>(v.excludeMask.c_str()));
    c.excludeDirInput->setData(const_cast<char*>(v.excludeDir.c_str()));
    set16(c.infectedActionRadio, v.infectedAction);
    set16(c.backupCheck, v.backup);
    set16(c.disinfImpossibleRadio, v.disinfImpossible);
    set16(c.optionChecks, v.options);
}

// Which values finally go to the record is decided by valuesToStore from the screen values, the
// loaded ones and the chosen flag.
PropertyValues TProperty::values() {
    PropertyControls& c = controls;
    PropertyValues v;
    v.objects = get16(c.objectChecks);
    v.fileMask = get16(c.fileMaskRadio);
    v.userMask = inputText(c.userMaskInput);
    v.exclude = get16(c.excludeChecks);
    v.excludeMask = inputText(c.excludeMaskInput);
    v.excludeDir = inputText(c.excludeDirInput);
    v.infectedAction = get16(c.infectedActionRadio);
    v.backup = get16(c.backupCheck);
    v.disinfImpossible = get16(c.disinfImpossibleRadio);
    v.options = get16(c.optionChecks);
    return valuesToStore(v, shown, c.disinfImpossibleRadio->chosen);
}

// A null record reads nothing and is returned as null.
ObjectRecord* TProperty::getRecordData(ObjectRecord* record) {
    if (record) storePropertyValues(values(), *record);
    return record;
}

// Row 0 is the top frame with the title, rows 1 to h-3 the sides over a blank inside, row h-2 the
// bottom frame, column w-1 and row h-1 the shadow. The cell (0, h-1) stays blank in the shadow
// colour, so the lower shadow starts one column in.
void TProperty::draw() {
    if (!owner) return;
    allocCellBuffer(cellBuffer, this);
    if (!cellBuffer) return;
    clip = getExtent();
    int w = size.x, h = size.y;
    uchar frame = uchar(getColor(26));
    uchar shadow = uchar(getColor(2));
    ushort titlePair = getColor(4);
    auto at = [&](int x, int y) -> TScreenCell& { return cellBuffer.data[y * w + x]; };
    auto row = [&](int y, char c) { fillCells(size_t(y * w), c, frame, size_t(w), cellBuffer); };
    const TFrameChars& f = doubleFrame;

    row(0, f.horizontal);
    if (hasTitle) {
        const char* prefix = tr("Property for ");
        int prefixLength = cstrlen(prefix);
        // The path is shown as it is: a "~" in it is part of the name, not a
        // hot-key mark.
        int len = std::max(0, std::min(prefixLength + int(title.size()), w - 10));
        int x = (w - len) / 2;
        at(x - 1, 0) = cellOf(' ', frame);
        writeCStrN(size_t(x), prefix, titlePair, cstrReadFor(prefix, size_t(len)), cellBuffer);
        for (int i = 0; i < len - prefixLength; ++i)
            at(x + prefixLength + i, 0) = cellOf(title[size_t(i)], uchar(titlePair));
        at(x + len, 0) = cellOf(' ', frame);
    }
    at(0, 0) = cellOf(f.topLeft, frame);
    at(w - 2, 0) = cellOf(f.topRight, frame);
    at(w - 1, 0) = cellOf(lowerHalfBlock, shadow);
    for (int y = 1; y <= h - 3; ++y) {
        row(y, ' ');
        at(0, y) = cellOf(f.vertical, frame);
        at(w - 2, y) = cellOf(f.vertical, frame);
        at(w - 1, y) = cellOf(fullBlock, shadow);
    }
    row(h - 2, f.horizontal);
    at(0, h - 2) = cellOf(f.bottomLeft, frame);
    at(w - 2, h - 2) = cellOf(f.bottomRight, frame);
    at(w - 1, h - 2) = cellOf(fullBlock, shadow);
    fillCells(size_t((h - 1) * w), upperHalfBlock, shadow, size_t(w), cellBuffer);
    at(0, h - 1) = cellOf(' ', shadow);
    writeCells(0, 0, w, h, cellBuffer, this);
    // The children are drawn after the frame is written, walking the circular list once from
    // first().
    if (TView* p = first()) {
        do {
            p->draw();
            p = p->next;
        } while (p != first());
    }
}

// endModal runs only when the group is modal; the event is cleared either way.
void TProperty::endRun(TEvent& event, ushort command) {
    if (state & sfModal) endModal(command);
    clearEvent(event);
}

// A cancelled folder choice clears the event and keeps the dialog open. Otherwise the run ends
// with cmPropertySaveAs even when the place or folder check failed; on success the controls are
// stored into currentObject first.
void TProperty::saveAsLocation(TEvent& event) {
    std::string folder;
    if (!chooseNewFolder(this, folder)) {
        clearEvent(event);
        return;
    }
    if (placeKeptOrSay(folder) && folderExistsOrSay(folder)) {
        ObjectRecord* record = getRecordData(currentObject);
        if (locationList) locationList->addObject(record != nullptr, folder.c_str(), 1);
    }
    endRun(event, cmPropertySaveAs);
}

// The folder is joined after a blank: "*.tmp" and "/var" give "*.tmp /var", an empty line gives "
// /var". settingsModified is set here because a setData text does not count as the user's edit.
void TProperty::appendFolder(TInputLine* input) {
    std::string folder;
    if (!chooseNewFolder(this, folder) || !placeKeptOrSay(folder)) return;
    std::string text = inputText(input) + " " + folder;
    input->setData(&text[0]);
    input->drawView();
    settingsModified = 1;
}

void TProperty::handleEvent(TEvent& event) {
    // The group and its focused control see the event first; an event they clear does not reach
    // the switches below.
    TGroup::handleEvent(event);
    if (event.what == evCommand) {
        switch (event.message.command) {
        case cmDefault:
            getRecordData(currentObject);
            endRun(event, cmDefault);
            break;
        case cmAcceptAll:
            // Stores the same screen values into every record and leaves currentObject null
            // afterwards.
            for (currentObject = objectList; currentObject; currentObject = currentObject->next)
                getRecordData(currentObject);
            endRun(event, cmAcceptAll);
            break;
        case cmCancel:
            endRun(event, cmCancel);
            break;
        case cmPropertySaveAs:
            saveAsLocation(event);
            break;
        case cmAddExcludeMask:
        case cmAddExcludeDir:
            appendFolder(event.message.command == cmAddExcludeMask ? controls.excludeMaskInput
                                                                   : controls.excludeDirInput);
            clearEvent(event);
            break;
        default:
            break;
        }
    } else if (event.what == evKeyDown) {
        switch (event.keyDown.keyCode) {
        case kbRight:
        case kbDown:
        case kbIns:
        case kbBack:
            selectNext(False);
            break;
        case kbLeft:
            selectNext(True);
            break;
        case kbTab:
            selectNext((event.keyDown.controlKeyState & kbShift) ? True : False);
            drawView();
            break;
        case kbShiftTab:
            selectNext(True);
            drawView();
            break;
        case kbEsc: {
            TEvent cancel{};
            cancel.what = evCommand;
            cancel.message.command = cmCancel;
            cancel.message.infoPtr = nullptr;
            putEvent(cancel);
            break;
        }
        default:
            return;
        }
        clearEvent(event);
    }
}
