// The "Property for" dialog: the settings of one scan location on its own
// three-page notebook (Objects, Actions, Options), with Accept, Accept to
// all, Save as and Cancel. A plain group that draws its own frame, title
// and shadow; the front end makes one for each use.
#pragma once

#include <string>

#include "app/propertymap.h"
#include "controls/clusters.h"
#include "controls/drawing.h"
#include "tv/views.h"

class TButton;
class TInputLine;
class TNotebook;

constexpr ushort cmAcceptAll = 0x1091;
constexpr ushort cmPropertySaveAs = 0x1090;
constexpr ushort cmAddExcludeMask = 0x101F;
constexpr ushort cmAddExcludeDir = 0x1020;

// A radio list that tells whether the user chose one of its items (by key
// or mouse) since the program last gave it its value.
class TChoiceRadio : public TRadioBattons {
public:
    using TRadioBattons::TRadioBattons;
    void press(int i) override;
    void movedTo(int i) override;
    void setData(void* rec) override;

    bool chosen = false;
};

// The dialog's controls.
struct PropertyControls {
    TCheckBox* objectChecks = nullptr;
    TRadioBattons* fileMaskRadio = nullptr;
    TInputLine* userMaskInput = nullptr;
    TCheckBox* excludeChecks = nullptr;
    TInputLine* excludeMaskInput = nullptr;
    TInputLine* excludeDirInput = nullptr;
    TRadioBattons* infectedActionRadio = nullptr;
    TCheckBox* backupCheck = nullptr;
    TChoiceRadio* disinfImpossibleRadio = nullptr;
    TCheckBox* optionChecks = nullptr;
    TButton* acceptButton = nullptr;
    TButton* acceptAllButton = nullptr;
    TButton* saveAsButton = nullptr;
    TButton* cancelButton = nullptr;
};

class TProperty : public TGroup {
public:
    // owner is not used; title may be null. The controls start from currentObject.
    TProperty(TView* owner, const TRect& bounds, const char* title);
    ~TProperty() override;

    void draw() override;
    void handleEvent(TEvent& event) override;

    // The path shown after "Property for ".
    void setTitle(const char* path);
    // record -> controls.
    void setRecordData(const ObjectRecord* record);
    // controls -> record; returns record (null does nothing).
    ObjectRecord* getRecordData(ObjectRecord* record);

    // The values the dialog stands for (valuesToStore of what the controls
    // hold and what setRecordData gave them).
    PropertyValues values();

    std::string title;
    bool hasTitle = false;
    TNotebook* propertyNotebook = nullptr;
    PropertyControls controls;

private:
    // Ends the modal run with command and clears the event.
    void endRun(TEvent& event, ushort command);
    // Save as: a chosen, existing folder becomes a new selected location
    // with these settings (the edited record takes them too).
    void saveAsLocation(TEvent& event);
    // Appends a blank and a chosen folder to the input's text.
    void appendFolder(TInputLine* input);

    TCellBuffer cellBuffer;
    // What setRecordData gave the controls, the texts whole.
    PropertyValues shown;
};
