/*
 * Makes folders and copies files. Folders are made one path prefix at a time. A copy is written
 * into a temporary name created with O_EXCL in the target folder, then given the old file's mode
 * and owner, synced, and renamed over the name, so the name shows either the old file or the whole
 * new one. openFolderOfFile walks a path one name at a time through O_PATH descriptors and follows
 * symbolic links itself. It hands back a folder descriptor that copyFileInto then works from
 * through its *at calls.
 */
#include "store/fileops.h"

#include "base/i18n.h"
#include "store/console.h"
#include "store/pathtext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

namespace {

// lstat: a dangling symbolic link counts as existing.
bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

// Folders ------------------------------------------------------------------

int ensureFolder(const char* folder) {
    std::string path = folder ? folder : "";
    // 0 when the path already exists, whatever it is; 2 once every prefix exists or was made; 3
    // after a mkdir that failed, which is also printed.
    if (pathExists(path)) return 0;
    // The appended slash makes the full path the last prefix. Searching from 1 skips the root
    // slash: "/a/b" gives "/a", then "/a/b".
    path += '/';
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        struct stat st;
        if (::stat(prefix.c_str(), &st) == 0) continue;
        // EEXIST is accepted because the folder may appear between the stat and the mkdir.
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fputs(fillIn(tr("Folder %s was not created."), "%s", prefix).c_str(), consoleOutput());
            std::fflush(consoleOutput());
            return 3;
        }
    }
    return 2;
}

int ensureTargetDir(const char* filePath) {
    std::string path = filePath ? filePath : "";
    size_t slash = path.rfind('/');
    // 0 lets the caller go on, including for a name with no folder part; 1 only after the folder
    // could not be made.
    if (slash == std::string::npos) return 0;
    std::string folder = path.substr(0, slash);
    if (folder.empty()) return 0;  // the root
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) return 0;
    if (ensureFolder(folder.c_str()) != 3) return 0;
    std::string text = fillIn(tr("Error on creating target directory %s. %s"), "%s",
                              {folder, tr("Program will be closed.\n")});
    std::fputs(text.c_str(), consoleOutput());
    std::fflush(consoleOutput());
    return 1;
}

// Files --------------------------------------------------------------------

ssize_t writeAll(int fd, const void* buffer, std::size_t count) {
    const char* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, p + done, count - done);
        if (n < 0) {
            // A write cut short by a signal is retried; a write of zero bytes is turned into EIO,
            // so the loop cannot spin forever.
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

std::string tempNameFor(const std::string& name, const char* ending) {
    static unsigned counter = 0;
    // The pid, time, a call counter and the clock are mixed; only the low 24 bits are kept, as six
    // hex digits. For name "x" and low bits 0xabcd the result is ".x.00abcd" followed by ending.
    unsigned long mix = static_cast<unsigned long>(::getpid()) * 2654435761UL ^
                        static_cast<unsigned long>(std::time(nullptr)) ^ (++counter * 40503UL) ^
                        static_cast<unsigned long>(std::clock());
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%06lx", mix & 0xffffffUL);
    return "." + name + suffix + ending;
}

int createTempAt(int dirFd, const std::string& name, mode_t mode, std::string& tempName, const char* ending) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = tempNameFor(name, ending);
        // O_EXCL fails on any existing name, and O_NOFOLLOW refuses a link placed there. Only
        // EEXIST leads to another name, up to 100 tries; any other error returns -1 with errno
        // set.
        int fd = ::openat(dirFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

namespace {

// A descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Hands the descriptor out without closing it.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Puts the names of path in front of rest, in order; a path ending in "/"
// ends in its folder itself (".").
void pushNames(const std::string& path, std::deque<std::string>& rest) {
    std::vector<std::string> names;
    // Empty parts are skipped: "a//b/" gives "a", "b", ".".
    for (std::size_t i = 0; i < path.size();) {
        std::size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        if (end > i) names.push_back(path.substr(i, end - i));
        i = end + 1;
    }
    if (!path.empty() && path.back() == '/') names.push_back(".");
    // The names go in front, so a link's target is walked before the names that followed the link.
    rest.insert(rest.begin(), names.begin(), names.end());
}

// The text of the symbolic link that fd (opened with O_PATH | O_NOFOLLOW) is.
bool readLinkAt(int fd, std::string& text) {
    // The empty name makes readlinkat read the link that fd itself is. A result that fills the
    // buffer may be cut short, so it is refused. An empty target is refused too, which keeps the
    // later target[0] in range.
    text.assign(PATH_MAX, '\0');
    ssize_t n = ::readlinkat(fd, "", &text[0], text.size());
    if (n < 0) return false;
    if (n == 0 || static_cast<std::size_t>(n) >= text.size()) {
        errno = n == 0 ? ENOENT : ENAMETOOLONG;
        return false;
    }
    text.resize(static_cast<std::size_t>(n));
    return true;
}

// Run as root, a link (link, leading to target from folderFd) is followed
// only when root or the owner of the file it leads to owns it.
bool linkMayBeFollowed(const struct stat& link, int folderFd, const std::string& target) {
    // Only a root process is restricted. The target is looked up from the link's folder, with
    // links followed.
    if (::geteuid() != 0 || link.st_uid == 0) return true;
    struct stat to;
    return ::fstatat(folderFd, target.c_str(), &to, 0) == 0 && to.st_uid == link.st_uid;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool openFolderOfFile(const std::string& path, int& folderFd, std::string& fileName, std::string& folderPath) {
    constexpr int mostLinks = 40;  // as many as the system itself follows
    constexpr int walkFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
    folderFd = -1;
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    bool absolute = path[0] == '/';
    // A relative path is walked from the current folder.
    Descriptor folder(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return false;
    std::string text = absolute ? "/" : "";
    std::deque<std::string> rest;
    pushNames(path, rest);
    int links = 0;
    std::string name;
    while (!rest.empty()) {
        name = std::move(rest.front());
        rest.pop_front();
        Descriptor entry(::openat(folder.get(), name.c_str(), walkFlags));
        if (entry.get() < 0) {
            // A missing last name is a file still to be made, so the folder reached so far is
            // returned.
            if (errno == ENOENT && rest.empty()) break;  // a new file
            return false;
        }
        struct stat st;
        if (::fstat(entry.get(), &st) != 0) return false;
        if (S_ISLNK(st.st_mode)) {
            std::string target;
            if (++links > mostLinks) {
                errno = ELOOP;
                return false;
            }
            if (!readLinkAt(entry.get(), target)) return false;
            if (!linkMayBeFollowed(st, folder.get(), target)) {
                errno = EACCES;
                return false;
            }
            // An absolute target starts again at the root. A relative one goes on from the folder
            // that holds the link, which is left unchanged.
            if (target[0] == '/') {
                folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (folder.get() < 0) return false;
                text = "/";
            }
            pushNames(target, rest);
            continue;
        }
        // The last name is taken as the file whatever its type; only the names before it must be
        // folders.
        if (rest.empty()) break;  // the file itself
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        folder.reset(entry.release());
        text = joinPath(text, name);
    }
    // The O_PATH descriptor is opened again as a directory the caller can read. The caller owns it
    // and must close it.
    folderFd = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return false;
    fileName = name;
    folderPath = text.empty() ? "." : text;
    return true;
}

int copyFileInto(const char* source, int dirFd, const std::string& name, bool refuseLink, const FileOwner& owner) {
    struct stat src;
    if (::stat(source, &src) != 0) return -1;
    struct stat dst;
    bool existed = ::fstatat(dirFd, name.c_str(), &dst, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed) {
        // A link is refused when asked; otherwise its target becomes the file to replace. Copying
        // a file onto itself, or over anything other than a regular file, is refused.
        if (S_ISLNK(dst.st_mode) && refuseLink) return -1;
        if (S_ISLNK(dst.st_mode)) existed = ::fstatat(dirFd, name.c_str(), &dst, 0) == 0;
        if (existed && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return -1;
        if (existed && !S_ISREG(dst.st_mode)) return -1;
    }
    // O_NONBLOCK keeps a FIFO put in place of the source from blocking the open; the fstat then
    // refuses anything that is not a regular file.
    int from = ::open(source, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (from < 0) return -1;
    struct stat opened;
    if (::fstat(from, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(from);
        return -1;
    }
    std::string tempName;
    // The temporary file stays 0600 until the old file's mode is copied; a new file keeps 0600.
    int to = createTempAt(dirFd, name, 0600, tempName);
    if (to < 0) {
        ::close(from);
        return -1;
    }
    int result = 0;
    FileSizeSignalIgnored sizeLimitReported;
    std::vector<char> block(8192);
    for (;;) {
        ssize_t n = ::read(from, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = -1;
            break;
        }
        if (n == 0) break;
        if (writeAll(to, block.data(), static_cast<size_t>(n)) < 0) {
            result = -1;
            break;
        }
    }
    if (::close(from) != 0) result = -1;
    if (result == 0 && existed && ::fchmod(to, dst.st_mode & 07777) != 0) result = -1;
    if (result == 0) {
        // An owner passed in wins. Otherwise only root can, and does, give the new file the old
        // file's owner.
        if (owner.set) {
            if (::fchown(to, owner.uid, owner.gid) != 0) result = -1;
        } else if (existed && ::geteuid() == 0) {
            if (::fchown(to, dst.st_uid, dst.st_gid) != 0) result = -1;
        }
    }
    // The data reaches the disk before the rename makes it visible under the name.
    if (result == 0 && ::fsync(to) != 0) result = -1;
    if (::close(to) != 0) result = -1;
    if (result == 0 && ::renameat(dirFd, tempName.c_str(), dirFd, name.c_str()) != 0) result = -1;
    // On any failure the temporary file is removed and the old file is left as it was.
    if (result != 0) ::unlinkat(dirFd, tempName.c_str(), 0);
    return result;
}

int copyFile(const char* source, const char* destination) {
    if (!source || !destination) return -1;
    // Only an identical spelling is caught here; other spellings of the same file are caught by
    // the device and inode check in copyFileInto.
    if (std::strcmp(source, destination) == 0) return -1;
    std::string target = destination;
    struct stat st;
    // A link as destination is resolved, so its target is replaced and the link itself stays. A
    // dangling link fails realpath and returns -1.
    if (::lstat(destination, &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(destination, nullptr);
        if (!real) return -1;
        target = real;
        std::free(real);
    }
    int dirFd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return -1;
    int result = copyFileInto(source, dirFd, baseNameOf(target), false, FileOwner{});
    ::close(dirFd);
    return result;
}
