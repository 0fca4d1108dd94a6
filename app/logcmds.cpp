#include "app/logcmds.h"

#include <unistd.h>

#include "app/profilecmds.h"
#include "store/frontend.h"
#include "store/profile.h"
#include "store/startup.h"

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
