#include "app/profilecmds.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/commands.h"
#include "app/pages.h"
#include "app/transfer.h"
#include "base/hooks.h"
#include "base/i18n.h"
#include "base/modified.h"
#include "base/startup.h"
#include "controls/filedialog.h"
#include "store/ini.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store/writer.h"
#include "tv/msgbox.h"
#include "tv/program.h"

TFileDialogs* loadDialog = nullptr;
TFileDialogs* saveDialog = nullptr;

int fileExists(const char* path) {
    struct stat st;
    return path && ::stat(path, &st) == 0 ? 1 : 0;
}


void changeToStartDir() {
    if (::chdir(startDir.c_str()) != 0) {
        // The start-up folder is gone: the command works where we are.
    }
}

namespace {

// A save counts only when it wrote the file.
int savedAs(int result) {
    if (result == 0) settingsModified = 0;
    return result;
}

}  // namespace

int saveDefaultProfile() {
    changeToStartDir();
    return savedAs(saveProfile(DefaultProfile.c_str()));
}

int saveProfileAs(const std::string& name, const std::function<bool()>& confirmOverwrite) {
    if (fileExists(profileFileName(name).c_str()) && !confirmOverwrite()) return -1;
    return savedAs(saveProfile(name.c_str()));
}

bool scanNowStep() {
    if (scanRequested == 1) {
        scanRequested = 0;
        return false;
    }
    changeToStartDir();
    // The start-up settled a given name on the very file; a bare -SS leaves
    // the writer to complete the empty name.
    int written = scanProfilePath.empty() ? saveProfileFresh("") : saveProfileFreshExact(scanProfilePath.c_str());
    if (written != 0) return false;
    scanRequested = 1;
    return true;
}

bool chooseFile(TProgram& app, TFileDialogs*& dialog, TFileDialogs* (*make)(), std::string& name) {
    if (!dialog) {
        dialog = static_cast<TFileDialogs*>(app.validView(make()));
        if (!dialog) return false;
    } else {
        dialog->readDirectory();
    }
    if (TProgram::deskTop->execView(dialog) == cmCancel) return false;
    name = dialog->getFileName();
    return true;
}

void loadChosenProfile(const std::string& name) {
    if (!fileExists(name.c_str())) {
        errorBox(1, "Cannot find profile\n");
        return;
    }
    setProfileDefaults();
    std::string buffer = name;
    loadProfile(buffer, 4096);
    setSettingsData();
    refreshLocationList();
    settingsModified = 0;
}

namespace {

TFileDialogs* makeLoadDialog() {
    return new TFileDialogs("*.prf", tr("Load profile..."), tr("~P~rofile name"), fdOpenButton, 100);
}

TFileDialogs* makeSaveDialog() {
    return new TFileDialogs("*.prf", tr("Save profile..."), tr("~P~rofile name"), fdSaveButton, 101);
}

// Posts the quit command, which meets the quit question like Exit.
void postQuit(TProgram& app) {
    TEvent quit{};
    quit.what = evCommand;
    quit.message.command = cmQuit;
    quit.message.infoPtr = &app;
    app.putEvent(quit);
}

// Draws the whole application anew. The groups keep pictures of their
// views, and a list given a value by the program does not draw itself, so
// the kept pictures are dropped first (as a resize does) and every view
// draws itself from its value.
void redrawWhole(TProgram& app) {
    app.setState(sfExposed, False);
    app.setState(sfExposed, True);
    app.redraw();
}

bool overwriteConfirmed() {
    std::string question = std::string(tr("Profile exist. Overwrite it?\n")).substr(0, 511);
    return messageBox(question.c_str(), mfError | mfYesButton | mfNoButton | mfCancelButton) == cmYes;
}

}  // namespace

bool runProfileCommand(TProgram& app, ushort command) {
    switch (command) {
    case cmSaveDefault:
        saveDefaultProfile();
        return true;
    case cmLoadProfile: {
        changeToStartDir();
        std::string name;
        if (chooseFile(app, loadDialog, makeLoadDialog, name)) {
            loadChosenProfile(name);
            redrawWhole(app);
        }
        return true;
    }
    case cmSaveProfileAs: {
        changeToStartDir();
        std::string name;
        if (chooseFile(app, saveDialog, makeSaveDialog, name)) saveProfileAs(name, overwriteConfirmed);
        return true;
    }
    case cmScanNow:
        if (scanNowStep()) postQuit(app);
        return true;
    default:
        return false;
    }
}
