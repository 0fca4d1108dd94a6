#include "app/windowcmds.h"

#include <unistd.h>

#include <algorithm>

#include "app/commands.h"
#include "app/folderchoice.h"
#include "app/pages.h"
#include "app/profilecmds.h"
#include "app/property.h"
#include "app/show.h"
#include "base/hooks.h"
#include "base/i18n.h"
#include "base/startup.h"
#include "controls/dirdialog.h"
#include "controls/filedialog.h"
#include "controls/listviews.h"
#include "controls/viewer.h"
#include "store/profile.h"
#include "tv/msgbox.h"
#include "tv/program.h"

TFileDialogs* logDialog = nullptr;
TChDirDialogs* addFolderDialog = nullptr;
TShow* showingDialog = nullptr;
TViewWindow* logWindow = nullptr;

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

namespace {

// The log window: it clears logWindow when the user closes (and so destroys) it.
class TLogWindow : public TViewWindow {
public:
    using TViewWindow::TViewWindow;
    ~TLogWindow() override {
        if (logWindow == this) logWindow = nullptr;
    }
};

// The desktop's extent less the given columns at the left and right and
// rows at the top and bottom.
TRect deskTopLess(int left, int top, int right, int bottom) {
    TRect r = TProgram::deskTop->getExtent();
    r.a.x += left;
    r.a.y += top;
    r.b.x -= right;
    r.b.y -= bottom;
    return r;
}

TFileDialogs* makeLogDialog() {
    return new TFileDialogs("*.*", tr("Log file..."), tr("~L~og file name"), fdOpenButton, 102);
}

// A report or log file, read-only, in a window on the desktop; while one is
// open, it keeps showing its file.
void viewLog(TProgram& app) {
    changeToReportFolder();
    std::string name;
    if (!chooseFile(app, logDialog, makeLogDialog, name)) return;
    if (!fileExists(name.c_str())) {
        errorBox(1, "Cannot find log file\n");
        return;
    }
    if (logWindow) return;
    if (TView* window = app.validView(new TLogWindow(deskTopLess(2, 4, 2, 1), name.c_str(), 0))) {
        logWindow = static_cast<TViewWindow*>(window);
        // The rest of a large log is read between events.
        TProgram::deskTop->insert(logWindow);
    }
}

// A folder, chosen in the kept folder dialog, as a new selected location.
void addFolder(TProgram& app) {
    changeToStartDir();
    if (!addFolderDialog) {
        addFolderDialog = static_cast<TChDirDialogs*>(app.validView(new TChDirDialogs(tr("Add folder"), 0, 102)));
        if (!addFolderDialog) return;
    }
    std::string folder;
    if (!runFolderDialog(TProgram::deskTop, addFolderDialog, folder)) return;
    if (placeKeptOrSay(folder) && folderExistsOrSay(folder) && locationList)
        locationList->addObject(0, folder.c_str(), 1);
}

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
// in the application itself and stores its marks itself. Made while the
// terminal is smaller than 80 x 25, it still gets the 40 x 18 it has there,
// in the same place: cut off at the terminal's edges while it is small,
// whole once it grows, as every dialog is.
void showing(TProgram& app) {
    if (!showingDialog) {
        TRect bounds = deskTopLess(10, 4, 30, 2);
        bounds.b.x = std::max(bounds.b.x, bounds.a.x + 40);
        bounds.b.y = std::max(bounds.b.y, bounds.a.y + 18);
        showingDialog = static_cast<TShow*>(app.validView(new TShow(bounds)));
        if (!showingDialog) return;
    }
    showingDialog->setFlags(ProfileSettings.showFlags);
    app.execView(showingDialog);
}

}  // namespace

bool runWindowCommand(TProgram& app, ushort command) {
    switch (command) {
    case cmViewLog:
        viewLog(app);
        return true;
    case cmAddFolder:
        addFolder(app);
        return true;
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

namespace {

template <class View>
void destroyKept(View*& view) {
    TObject::destroy(view);
    view = nullptr;
}

}  // namespace

void releaseKeptDialogs() {
    destroyKept(loadDialog);
    destroyKept(saveDialog);
    destroyKept(logDialog);
    destroyKept(addFolderDialog);
    destroyKept(showingDialog);
}
