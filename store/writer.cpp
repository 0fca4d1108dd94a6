// Putting the writer's text on disk: in one step through a temporary file,
// or in place where that cannot keep the file as it is known.
#include "store/writer.h"

#include "base/hooks.h"
#include "store/fileops.h"
#include "base/i18n.h"
#include "store/keptbuffer.h"
#include "store/reader.h"
#include "store/save/save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

std::function<void(const std::string&)>& beforeRenameHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::function<bool(int)>& writeFaultHook() {
    static std::function<bool(int)> hook;
    return hook;
}
int writeCalls = 0;
bool namedTempOnly = false;

// The ending of the writer's temporary files: ".<name>.<6 hex digits>.saving".
constexpr const char tempEnding[] = ".saving";
constexpr int tempMaxAgeSeconds = 60;

std::string workingFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Why a save wrote nothing, said before the file and its folder: a file
// that could not be written (result 8), a text the reader would not read
// (16), and one naming a place the reader would take for another (16, the
// place named too).
constexpr const char unwritableText[] = "The profile is not saved: the file could not be written.";
constexpr const char unreadableText[] =
    "The profile is not saved: a profile holding both \"[Location]\" and \"[Actions]\" cannot be read.";
constexpr const char unmarkedPlaceText[] =
    "The profile is not saved: a place that begins with \".\" or \"*\" would be read back as another place "
    "unless it is selected or excluded.";

// Shows the box of a failed save and returns its result. place: for 16, the
// place that would be read back as another (empty when the text would not
// be read at all).
int failed(int result, const std::string& name, const std::string& place = std::string()) {
    std::string cwd = workingFolder();
    if (result == 4) {
        errorBox(1, "Cannot open or create file %s in %s", name.c_str(), cwd.c_str());
        return result;
    }
    std::vector<std::string> named{fillIn(tr("File: %s"), "%s", name), fillIn(tr("Folder: %s"), "%s", cwd)};
    const char* why = unwritableText;
    if (result == 16 && !place.empty()) {
        why = unmarkedPlaceText;
        named.insert(named.begin(), fillIn(tr("Place: %s"), "%s", place));
    } else if (result == 16) {
        why = unreadableText;
    }
    errorBox(1, "%s", boxText(tr(why), named).c_str());
    return result;
}

// Writes bytes at offset; done counts what reached the file. False (errno
// set) when a write fails.
bool putBytes(int fd, std::string_view bytes, off_t offset, size_t& done) {
    done = 0;
    if (writeFaultHook() && writeFaultHook()(writeCalls++)) {
        // An injected failure after part of the bytes went out.
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size() / 2, offset);
        if (n > 0) done = static_cast<size_t>(n);
        errno = EIO;
        return false;
    }
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads the open file whole, in one buffer of its size.
bool readWhole(int fd, off_t size, std::string& bytes) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The file grew since it was measured: look for more.
            char probe[4096];
            ssize_t n = ::pread(fd, probe, sizeof probe, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            bytes.append(probe, static_cast<size_t>(n));
            got += static_cast<size_t>(n);
            continue;
        }
        ssize_t n = ::pread(fd, &bytes[got], bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return true;
}

// Overwrites the open file with bytes in place. Space for a longer text is
// reserved first without changing the file's length; on any failure the old
// bytes and length are put back.
bool overwriteInPlace(int fd, std::string_view bytes, std::string_view oldBytes) {
    if (bytes.size() > oldBytes.size()) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP &&
            errno != ENOSYS && errno != EINVAL)
            return false;  // nothing has been written yet
    }
    size_t written = 0;
    if (putBytes(fd, bytes, 0, written) &&
        (bytes.size() >= oldBytes.size() || ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0) &&
        ::fsync(fd) == 0)
        return true;
    int error = errno;
    size_t restored = 0;
    if (putBytes(fd, oldBytes.substr(0, std::min(written, oldBytes.size())), 0, restored)) {
        if (::ftruncate(fd, static_cast<off_t>(oldBytes.size())) == 0) ::fsync(fd);
    }
    errno = error;
    return false;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Whether entry is one of the writer's temporary files for base.
bool isTempFileOf(std::string_view entry, const std::string& base) {
    size_t lead = 1 + base.size() + 1, ending = sizeof tempEnding - 1;
    if (entry.size() != lead + 6 + ending || entry[0] != '.' || entry.substr(1, base.size()) != base ||
        entry[lead - 1] != '.' || entry.substr(lead + 6) != tempEnding)
        return false;
    for (size_t i = lead; i < lead + 6; ++i)
        if (!isHexDigit(entry[i])) return false;
    return true;
}

// Removes the temporary files that earlier saves of base left behind (cut
// off by a kill or a crash): the user's own, untouched for over a minute.
void removeLeftovers(int dirFd, const std::string& base) {
    int fd = ::dup(dirFd);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    ::rewinddir(dir);
    std::time_t now = std::time(nullptr);
    while (dirent* e = ::readdir(dir)) {
        if (!isTempFileOf(e->d_name, base)) continue;
        struct stat st;
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && now - st.st_mtime > tempMaxAgeSeconds)
            ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(dir);
}

// The new text's file before it takes the target's place: unnamed where the
// file system offers it, so that a save cut off by a kill leaves nothing.
struct TempFile {
    int fd = -1;
    std::string name;  // empty while unnamed
};

bool openTemp(int dirFd, const std::string& base, mode_t mode, TempFile& temp) {
    temp = TempFile{};
#ifdef O_TMPFILE
    if (!namedTempOnly) {
        temp.fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (temp.fd >= 0) return true;
        if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
    }
#endif
    temp.fd = createTempAt(dirFd, base, mode, temp.name, tempEnding);
    return temp.fd >= 0;
}

// Gives an unnamed temporary file a name in the folder; false when the
// system allows neither way of doing so.
bool nameTemp(int dirFd, const std::string& base, TempFile& temp) {
    if (!temp.name.empty()) return true;
    std::string procPath = "/proc/self/fd/" + std::to_string(temp.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.name = tempNameFor(base, tempEnding);
        if (::linkat(temp.fd, "", dirFd, temp.name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != EEXIST &&
            ::linkat(AT_FDCWD, procPath.c_str(), dirFd, temp.name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST) break;
    }
    temp.name.clear();
    return false;
}

// Gives the temporary file the old file's mode and owner, or, when the
// user may not set its group, false: the file is then written in place.
bool takeOwnerAndMode(int fd, const struct stat& old) {
    if (::geteuid() == 0) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
    } else {
        struct stat now;
        if (::fstat(fd, &now) != 0) return false;
        if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) return false;
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes the whole text into the temporary file and flushes it.
bool fillTemp(const TempFile& temp, std::string_view bytes) {
    size_t done = 0;
    return putBytes(temp.fd, bytes, 0, done) && ::fsync(temp.fd) == 0;
}

}  // namespace

std::string profileFileName(const std::string& name) {
    size_t slash = name.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (name.find('.', nameStart) == std::string::npos) return name + ".prf";
    return name;
}

namespace {

// Writes the profile into name, completed with ".prf" when complete says so.
int writeProfile(const char* name, bool fresh, bool complete) {
    std::string completed = complete ? profileFileName(name ? name : "") : std::string(name ? name : "");
    if (completed.size() > 511 || completed.empty()) return failed(4, completed.substr(0, 511));

    // The folder is reached without letting the system follow a link: the
    // links of the path, the file's own included, are followed only by the
    // owner rule (see openFolderOfFile).
    int dirFd = -1;
    std::string base, folder;
    if (!openFolderOfFile(completed, dirFd, base, folder)) return failed(4, completed);

    // The old file: it must be a regular file that can be read and written.
    // Its bytes go into a buffer kept for the next save.
    static std::string oldBytes;
    oldBytes.clear();
    struct stat old {};
    bool existed = false;
    int fileFd = ::openat(dirFd, base.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fileFd >= 0) {
        existed = true;
        if (::fstat(fileFd, &old) != 0 || !S_ISREG(old.st_mode) || !readWhole(fileFd, old.st_size, oldBytes)) {
            ::close(fileFd);
            ::close(dirFd);
            return failed(4, completed);
        }
    } else if (errno != ENOENT) {
        ::close(dirFd);
        return failed(4, completed);
    }

    std::string refusedPlace;  // a place a reader would take for another
    auto finish = [&](int result) {
        if (fileFd >= 0) ::close(fileFd);
        ::close(dirFd);
        releaseProfileText();
        keepForNextUse(oldBytes);
        return result == 0 ? 0 : failed(result, completed, refusedPlace);
    };

    // A file with several names is written in place, so that every name
    // sees the new profile; so is one whose owner or group a new file could
    // not keep.
    bool inPlace = existed && (old.st_nlink > 1 || (::geteuid() != 0 && old.st_uid != ::geteuid()));
    TempFile temp;
    if (!inPlace && !openTemp(dirFd, base, existed ? 0600 : 0644, temp)) {
        if (!existed || !(errno == EACCES || errno == EPERM || errno == EROFS)) return finish(existed ? 8 : 4);
        inPlace = true;  // the folder takes no new file, but the file may be written
    }
    auto dropTemp = [&] {
        if (temp.fd >= 0) ::close(temp.fd);
        if (!temp.name.empty()) ::unlinkat(dirFd, temp.name.c_str(), 0);
        temp = TempFile{};
    };
    if (temp.fd >= 0 && existed && !takeOwnerAndMode(temp.fd, old)) {
        dropTemp();
        inPlace = true;
    }

    getSettingsData();
    std::string_view bytes = composeProfileText(fresh ? std::string_view() : std::string_view(oldBytes));
    // A text the reader would not read back as the profile is not written:
    // one naming a place unmarked that it would take for a marked one (the
    // place would come back as another), and one it would not take for the
    // new dialect (the old dialect's section names in a kept line or a
    // value; the next load would read none of it).
    refusedPlace = unmarkedPlaceOfComposedText();
    if (!refusedPlace.empty() || dialectOf(bytes) != TextDialect::New) {
        dropTemp();
        return finish(16);
    }
    FileSizeSignalIgnored sizeLimitReported;

    if (inPlace) return finish(overwriteInPlace(fileFd, bytes, oldBytes) ? 0 : 8);

    bool ok = fillTemp(temp, bytes);
    if (ok) {
        if (beforeRenameHook()) beforeRenameHook()(temp.name.empty() ? std::string() : folder + "/" + temp.name);
        if (!nameTemp(dirFd, base, temp)) {
            // No way to name an unnamed file here: write a named one instead.
            dropTemp();
            temp.fd = createTempAt(dirFd, base, existed ? 0600 : 0644, temp.name, tempEnding);
            ok = temp.fd >= 0 && (!existed || takeOwnerAndMode(temp.fd, old)) && fillTemp(temp, bytes);
        }
    }
    if (temp.fd >= 0 && ::close(temp.fd) != 0) ok = false;
    temp.fd = -1;
    if (ok && ::renameat(dirFd, temp.name.c_str(), dirFd, base.c_str()) == 0) {
        // The folder is not flushed: after a crash it holds the old profile
        // or the new one, each complete, as the file was flushed before.
        temp.name.clear();
        removeLeftovers(dirFd, base);
        return finish(0);
    }
    // A folder that lets no one replace another's file (the sticky bit):
    // the file itself may still be written.
    bool sticky = ok && existed && (errno == EPERM || errno == EACCES);
    dropTemp();
    if (sticky) return finish(overwriteInPlace(fileFd, bytes, oldBytes) ? 0 : 8);
    return finish(8);
}

}  // namespace

int saveProfile(const char* name) { return writeProfile(name, false, true); }

int saveProfileFresh(const char* name) { return writeProfile(name, true, true); }

int saveProfileFreshExact(const char* name) { return writeProfile(name, true, false); }

void setSaveBeforeRenameHook(std::function<void(const std::string&)> hook) { beforeRenameHook() = std::move(hook); }

void setSaveWriteFaultHook(std::function<bool(int call)> hook) {
    writeFaultHook() = std::move(hook);
    writeCalls = 0;
}

void setSaveNamedTempOnly(bool named) { namedTempOnly = named; }
