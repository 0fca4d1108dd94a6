// The settings notebook and its six pages (0 Location, 1 Options, 2 Report,
// 3 ActionWith, 4 Customize, 5 Mail): the process-wide pointers to the
// notebook, the location list and the controls that stand for profile
// values, and the input line every page and dialog edits text with.
#pragma once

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
extern TRadioBattons* symlinksRadio;
extern TCheckBox* optScanChecks;
extern TCheckBox* optMemFilesCheck;
extern TInputLine* limitMemFilesInput;
extern TInputLine* memFilesMaxSizeInput;
extern TInputLine* tempPathInput;
extern TCheckBox* repFileChecks;
extern TInputLine* reportFileInput;
extern TInputLine* reportSizeInput;
extern TCheckBox* repFormatChecks;
extern TInputLine* repCreateFlagInput;
extern TInputLine* userReportInput;
extern TCheckBox* infectedChecks;
extern TCheckBox* suspiciousChecks;
extern TInputLine* infectedFolderInput;
extern TInputLine* infectedExtInput;
extern TInputLine* infectedChownInput;
extern TInputLine* infectedChmodInput;
extern TInputLine* suspiciousFolderInput;
extern TInputLine* suspiciousExtInput;
extern TInputLine* suspiciousChownInput;
extern TInputLine* suspiciousChmodInput;
extern TCheckBox* customizeChecks;
extern TInputLine* updateIntervalInput;
extern TCheckBox* mailChecks;
extern TInputLine* mailToInput;
extern TInputLine* mailCcInput;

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
