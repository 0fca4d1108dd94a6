#include "app/profilecmds.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/commands.h"
#include "store/modified.h"
#include "store/ini.h"
#include "store/startup.h"
#include "store/writer.h"
#include "tv/program.h"

int fileExists(const char* path) {
    struct stat st;
    return path && ::stat(path, &st) == 0 ? 1 : 0;
}

std::string profileFileName(const std::string& name) {
    size_t slash = name.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (name.find('.', nameStart) == std::string::npos) return name + ".prf";
    return name;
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
    if (saveProfileFresh(scanProfilePath.c_str()) != 0) return false;
    scanRequested = 1;
    return true;
}

namespace {

// Posts the quit command, which meets the quit question like Exit.
void postQuit(TProgram& app) {
    TEvent quit{};
    quit.what = evCommand;
    quit.message.command = cmQuit;
    quit.message.infoPtr = &app;
    app.putEvent(quit);
}

}  // namespace

bool runProfileCommand(TProgram& app, ushort command) {
    switch (command) {
    case cmSaveDefault:
        saveDefaultProfile();
        return true;
    case cmScanNow:
        if (scanNowStep()) postQuit(app);
        return true;
    default:
        return false;
    }
}
