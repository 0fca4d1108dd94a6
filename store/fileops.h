// File operations: making folders, writing and copying files, and replacing
// a file safely: the new contents go into a temporary file beside the
// target, are flushed, and the temporary file is renamed over the target,
// so readers see either the old file or the whole new one.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

// 0 the folder (any file of that path) existed, 2 it was created with every
// missing component (mode 0755), 3 a component could not be created
// ("Folder %s was not created." printed on the console).
int ensureFolder(const char* folder);

// 0 the folder of filePath exists or was created; 1 it could not be created
// (the messages ending in "Program will be closed." were printed on the
// console).
int ensureTargetDir(const char* filePath);

// Writes the whole buffer, retrying after signals; count, or -1.
ssize_t writeAll(int fd, const void* buffer, std::size_t count);

// Copies source to destination (a symbolic link as destination: its
// target). The copy is written beside the destination and renamed over it
// once complete, so no half copy is ever left; an existing destination keeps
// its mode, a new one gets 0600 before the umask. 0 copied; -1 failed
// (also when both name the same file, which is then left alone).
int copyFile(const char* source, const char* destination);

// The owner to give a file: when set, uid and gid are applied with fchown.
struct FileOwner {
    bool set = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// While it lives, a file-size limit makes a write fail with EFBIG instead
// of killing the program, so that the writer can report it and clean up.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        active_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (active_) ::sigaction(SIGXFSZ, &previous_, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous_ {};
    bool active_ = false;
};

// A fresh temporary name for name: ".<name>.<6 hex digits><ending>".
std::string tempNameFor(const std::string& name, const char* ending = "");

// Creates a new file of such a name in the folder dirFd with O_EXCL and
// O_NOFOLLOW and the given mode (before the umask). The descriptor, or -1;
// tempName receives the name inside the folder.
int createTempAt(int dirFd, const std::string& name, mode_t mode, std::string& tempName, const char* ending = "");

// Copies source into the file name of the folder dirFd through a temporary
// file renamed over it, so a failed copy leaves no half file. refuseLink: a
// symbolic link as name fails the copy instead of being replaced. owner: the
// copy's owner when set; otherwise, run as root, an existing file's owner is
// kept. An existing file's mode is kept. 0 copied, -1 failed (also when
// source and the file are the same file).
int copyFileInto(const char* source, int dirFd, const std::string& name, bool refuseLink, const FileOwner& owner);

// Opens the folder that holds the file path names, walking the path one
// name at a time without letting the system follow a symbolic link: every
// link met, in a folder's place or in the file's, is read and followed here,
// and, run as root, only when root or the owner of what it leads to owns
// it, so that no user can point root's writes at someone else's file. A
// dangling link as the file leads to the file it names. folderFd receives
// the folder, open for reading; fileName the file's name in it (the file
// itself need not exist); folderPath the folder as a path. False (errno
// set, EACCES for a refused link) when the walk fails; nothing is open then.
bool openFolderOfFile(const std::string& path, int& folderFd, std::string& fileName, std::string& folderPath);
