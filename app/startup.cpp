#include "app/startup.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/cmdline.h"
#include "app/folderchoice.h"
#include "base/i18n.h"
#include "base/startup.h"
#include "store/console.h"
#include "store/ini.h"
#include "store/pathtext.h"
#include "store/userfiles.h"
#include "tv/ncterm.h"
#include "tv/screen.h"

namespace {

// The working folder as getcwd reports it; false when it cannot be read.
bool currentFolder(std::string& folder) {
    std::string buffer(4096, '\0');
    while (!getcwd(&buffer[0], buffer.size())) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
        buffer.resize(buffer.size() * 2);
    }
    folder = buffer.c_str();
    return true;
}

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Keeps the working folder of its creation and goes back there when done.
// The handle only names the folder (O_PATH), so a folder that may be
// entered but not listed is kept too.
class FolderGuard {
public:
    FolderGuard() : fd_(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderGuard() {
        if (fd_ >= 0) {
            if (fchdir(fd_) != 0) std::perror("fchdir");
            close(fd_);
        }
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    int fd_;
};

bool existsHere(const std::string& name) {
    struct stat st;
    return lstat(name.c_str(), &st) == 0;
}

// Cuts a program path after its last separator ("/", "\\" or ":"), looking
// from the last character back to the second; empty when none is there.
std::string folderOfProgramPath(const std::string& path) {
    for (std::size_t i = path.size(); i-- > 1;) {
        char c = path[i];
        if (c == '/' || c == '\\' || c == ':') return path.substr(0, i + 1);
    }
    return "";
}

}  // namespace

void findProgramFolders(const char* argv0) {
    std::string arg(argv0 ? argv0 : "");
    std::size_t slash = arg.rfind('/');
    programName = slash == std::string::npos ? arg : arg.substr(slash + 1);

    std::string cwd;
    if (currentFolder(cwd)) {
        startDir = withSlash(cwd);
    } else {
        std::fputs("getcwd() failed\n", stdout);
        startDir = "./";
    }

    // The program's folder: where argv[0] points, else the first PATH folder
    // that holds the program.
    std::string found;
    {
        FolderGuard back;
        bool inFolder = true;
        if (slash != std::string::npos) {
            std::string folder = slash == 0 ? "/" : arg.substr(0, slash);
            inFolder = chdir(folder.c_str()) == 0;
        }
        if (inFolder && existsHere(programName) && currentFolder(found)) found = withSlash(found);
        else found.clear();
    }
    if (found.empty()) found = findInPath(programName.c_str());
    programDir = folderOfProgramPath(found);

    // The link folder: only when the program file is a symbolic link.
    linkDir.clear();
    {
        FolderGuard back;
        struct stat st;
        if (!programDir.empty() && chdir(programDir.c_str()) == 0 && lstat(programName.c_str(), &st) == 0 &&
            S_ISLNK(st.st_mode)) {
            std::string target = resolveLink(programName.c_str());
            if (!target.empty()) {
                std::size_t cut = target.rfind('/');
                std::string folder = cut == std::string::npos ? "" : target.substr(0, cut + 1);
                std::string name = cut == std::string::npos ? target : target.substr(cut + 1);
                linkDir = folder;
                std::string real;
                if ((folder.empty() || chdir(folder.c_str()) == 0) && existsHere(name) && currentFolder(real))
                    linkDir = withSlash(real);
            }
        }
    }
}

bool findHomeDir(const std::string& user, std::string& home) {
    if (!user.empty()) {
        const passwd* pw = getpwnam(user.c_str());
        if (!pw || !pw->pw_dir || !*pw->pw_dir) return false;
        home = pw->pw_dir;
    } else if (const char* env = std::getenv("HOME")) {
        home = env;
    } else {
        const passwd* pw = getpwuid(getuid());
        if (!pw || !pw->pw_dir || !*pw->pw_dir) return false;
        home = pw->pw_dir;
    }
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    return true;
}

bool runSettingsEditor(const std::string& switches, const std::string& places,
                       const std::vector<std::string>& refusedPlaces) {
    if (!TScreen::open(new TNcursesTerminal())) return false;
    TRUX32TVPrg* app = new TRUX32TVPrg(switches.c_str(), places.c_str());
    for (const std::string& place : refusedPlaces) placeKeptOrSay(place);  // each one's box, on the screen
    app->run();
    if (chdir(startDir.c_str()) != 0) {
        // The start-up folder is gone: the application is destroyed where we are.
    }
    TObject::destroy(app);
    return true;
}

int tezvorelMain(int argc, char** argv, const char* localeDir) {
    scanRequested = 0;
    autoYes = 0;
    findProgramFolders(argc > 0 ? argv[0] : "");

    CommandLine line = readCommandLine(argc, argv);
    std::fputs(line.output.c_str(), stdout);
    userName = line.userName;
    userFileFlags = line.userFileFlags;
    scanRequested = line.scanRequested;
    // A relative -SS name means the file in the start-up folder, for the
    // load as for every later write (the program works in its own folder).
    scanProfilePath = line.scanProfilePath;
    if (!scanProfilePath.empty() && scanProfilePath[0] != '/') scanProfilePath = startDir + scanProfilePath;
    if (line.stop != CommandLine::Stop::none) {
        std::fputs("\n", stdout);
        return scanRequested;
    }

    if (!line.englishOnly) setUpMessageCatalogue(localeDir);

    if (!findHomeDir(userName, homeDir)) {
        std::fputs(userName.empty() ? tr("I can't find home directory!\n") : tr("I can't find user home directory!\n"),
                   stdout);
        std::fflush(stdout);
        return 1;
    }

    std::string userFolder = withSlash(homeDir) + ".RUX/";
    if (userFileOp(userFolder, "RuxUnix.ini", userFileFlags) != 0 ||
        userFileOp(userFolder, "defUnix.prf", userFileFlags) != 0) {
        std::fflush(stdout);
        return 1;
    }

    if (!(userFileFlags & userFilesRemove)) {
        if (loadIni("RuxUnix.ini") != 0) {
            std::fputs(tr("Ini-file is not loaded."), stdout);
            std::fputs("\n", stdout);
        }
        std::fflush(stdout);
        if (!programDir.empty() && chdir(programDir.c_str()) != 0) {
            // The program's folder is gone: the application starts where we are.
        }
        if (!runSettingsEditor(line.switchString, line.objectString, line.refusedPlaces)) return 1;
    }

    userName.clear();
    homeDir.clear();
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return scanRequested;
}
