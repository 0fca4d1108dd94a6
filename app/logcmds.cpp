#include "app/logcmds.h"

#include <unistd.h>

#include "app/commands.h"
#include "app/pages.h"
#include "app/profilecmds.h"
#include "app/property.h"
#include "app/show.h"
#include "controls/listviews.h"
#include "store/frontend.h"
#include "store/profile.h"
#include "store/startup.h"
#include "tv/msgbox.h"
#include "tv/program.h"

TShow* showingDialog = nullptr;

std::string reportFolder(const std::string& reportFileName) {
    size_t slash = reportFileName.rfind('/');
    if (slash == std::string::npos) return startDir;
    if (slash == 0) return "/";
    std::string folder = reportFileName.substr(0, slash);
    return folder[0] == '/' ? folder : startDir + folder;
}

void changeToReportFolder() {
    changeToStartDir();
    if (::chdir(reportFolder(ProfileSettings.ReportFileName).c_str()) != 0) {
        // No such folder: the dialog lists the start-up folder.
    }
}

bool folderExistsOrSay(const std::string& folder) {
    if (fileExists(folder.c_str())) return true;
    errorBox(1, "Directory %s doun't exist\n", folder.c_str());
    return false;
}

namespace {

// The settings of the focused location in a new property dialog.
void property(TProgram& app) {
    currentObject = objectList;
    auto* dialog = static_cast<TProperty*>(app.validView(new TProperty(&app, TRect(1, 1, 79, 24), nullptr)));
    if (!dialog) return;
    if (locationList) {
        char path[512] = "";
        currentObject = locationList->getFocusedObject(path, sizeof path);
        if (path[0]) {
            dialog->setTitle(path);
            dialog->setRecordData(currentObject);
            app.execView(dialog);
        } else {
            messageBox("I can't find selected objects.", mfError | mfOKButton);
        }
    }
    TObject::destroy(dialog);
}

// The Report page's filters: the dialog, made once on the desktop's extent
// less 10 columns left, 4 rows up, 30 columns right and 2 rows down, runs
// in the application itself and stores its marks itself.
void showing(TProgram& app) {
    if (!showingDialog) {
        TRect r = TProgram::deskTop->getExtent();
        r.a.x += 10;
        r.a.y += 4;
        r.b.x -= 30;
        r.b.y -= 2;
        showingDialog = static_cast<TShow*>(app.validView(new TShow(r)));
        if (!showingDialog) return;
    }
    showingDialog->setFlags(ProfileSettings.showFlags);
    app.execView(showingDialog);
}

}  // namespace

bool runWindowCommand(TProgram& app, ushort command) {
    switch (command) {
    case cmProperty:
        property(app);
        return true;
    case cmShowing:
        showing(app);
        return true;
    default:
        return false;
    }
}

void releaseKeptDialogs() {
    TObject::destroy(showingDialog);
    showingDialog = nullptr;
}
