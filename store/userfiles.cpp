// Installing and removing the user's copies of the configuration files in
// <home>/.RUX/ (-ua, -ud).
#include "store/userfiles.h"

#include "base/i18n.h"
#include "base/startup.h"
#include "store/console.h"
#include "store/fileops.h"
#include "store/ini.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Flushes after each message so it reaches the console before any prompt or message that follows.
void say(const std::string& text) {
    std::fputs(text.c_str(), consoleOutput());
    std::fflush(consoleOutput());
}

// Root working on another user's folder must not let that user point it
// elsewhere: links planted there are refused, and what root creates there
// is handed to the user.
struct Guard {
    bool on = false;
    FileOwner owner;
};

// The guard is on only when the effective user is root and userName is set; the owner is filled
// only when that name resolves to a uid other than 0, so a root target still has links refused but
// nothing handed over.
Guard guardForUser() {
    Guard g;
    if (::geteuid() != 0 || userName.empty()) return g;
    g.on = true;
    if (const passwd* pw = ::getpwnam(userName.c_str())) {
        if (pw->pw_uid != 0) {
            g.owner.set = true;
            g.owner.uid = pw->pw_uid;
            g.owner.gid = pw->pw_gid;
        }
    }
    return g;
}

// Prints both messages and returns 1, the result that tells userFileOp's caller the program must
// end.
int folderRefused(const std::string& folder) {
    say(fillIn(tr("Folder %s was not created."), "%s", folder));
    say(fillIn(tr("Error on creating target directory %s. %s"), "%s", {folder, tr("Program will be closed.\n")}));
    return 1;
}

// Under the guard the folder is checked with lstat, so a link standing as the folder is not
// followed. The file is then reached by its bare name through a descriptor opened with O_NOFOLLOW,
// so the unlink acts inside that very folder.
void removeFile(const std::string& folder, const char* fileName, const std::string& path, const Guard& guard) {
    struct stat st;
    int dirFd = AT_FDCWD;
    std::string name = path;
    if (guard.on) {
        if (::lstat(folder.c_str(), &st) != 0) return;
        if (!S_ISDIR(st.st_mode)) {
            // stat follows links here only to decide whether the refusal is worth reporting:
            // nothing is reported when no file is reachable at path.
            if (::stat(path.c_str(), &st) == 0) say(fillIn(tr("File %s cannot delete.\n"), "%s", path));
            return;
        }
        dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dirFd < 0) return;
        name = fileName;
    }
    // AT_SYMLINK_NOFOLLOW makes a link as the file count as present, and unlinkat then removes the
    // link itself rather than what it leads to.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        std::string question =
            fillIn(tr("File %s contain your personal user parameters. Do you want to delete this file?"), "%s", path);
        if (askYesNo("%s", question.c_str())) {
            if (::unlinkat(dirFd, name.c_str(), 0) == 0) {
                ::rmdir(folder.c_str());  // succeeds once the folder is empty
            } else {
                say(fillIn(tr("File %s cannot delete.\n"), "%s", path));
            }
        }
    }
    // Only a descriptor opened under the guard is closed; AT_FDCWD is not.
    if (dirFd != AT_FDCWD) ::close(dirFd);
}

int installFile(const std::string& folder, const char* fileName, const std::string& path, const Guard& guard) {
    struct stat st;
    // The folder's existence is recorded before ensureTargetDir may create it, so that only a
    // folder made now is handed to the user.
    bool folderExisted = ::lstat(folder.c_str(), &st) == 0;
    if (guard.on && folderExisted && !S_ISDIR(st.st_mode)) return folderRefused(folder);
    if (ensureTargetDir(path.c_str()) != 0) return 1;

    int dirFd = -1;
    if (guard.on) {
        // O_NOFOLLOW makes the open fail if a link took the folder's place after the lstat check.
        dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dirFd < 0) return folderRefused(folder);
        if (!folderExisted && guard.owner.set) {
            if (::fchown(dirFd, guard.owner.uid, guard.owner.gid) != 0) {
                ::close(dirFd);
                return folderRefused(folder);
            }
        }
    }

    std::string name = fileName;
    std::string source;
    findConfigFile(name, configPathSize, source, nullptr);
    int copied;
    if (guard.on) {
        // When the found source is the target itself, copying is skipped and reported as "cannot
        // copy".
        copied = source == path ? -1 : copyFileInto(source.c_str(), dirFd, fileName, true, guard.owner);
        ::close(dirFd);
    } else {
        copied = copyFile(source.c_str(), path.c_str());
    }
    say(fillIn(copied == 0 ? tr("Copied file %s to %s.\n") : tr("I cannot copy %s to %s.\n"), "%s", {source, path}));
    return 0;
}

}  // namespace

// A null fileName does nothing. Trailing slashes are cut but one character is kept:
// "/home/u/.RUX//" becomes "/home/u/.RUX", and "/" stays "/". Remove is tested first, so it wins
// when both options are set.
int userFileOp(const std::string& folder, const char* fileName, std::uint32_t options) {
    if (!fileName) return 0;
    std::string path = folder + fileName;
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    Guard guard = guardForUser();
    if (options & userFilesRemove) {
        removeFile(dir, fileName, path, guard);
        return 0;
    }
    if (options & userFilesInstall) return installFile(dir, fileName, path, guard);
    return 0;
}
