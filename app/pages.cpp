#include "app/pages.h"

#include <cstring>
#include <string>

#include "store/modified.h"
#include "app/transfer.h"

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

void refreshLocationList() {
    if (!locationList) return;
}
