/*
 * Keeps folder-listing records and folder-tree entries in collections that own them, and turns
 * typed paths into absolute, normalized ones. TFileCollection orders records through compare, and
 * both collections delete their items through freeItem when shouldDelete is set. The path helpers
 * share readWorkingFolder and squeeze: fexpand joins a relative path to relativeTo or to the
 * working folder and then squeezes it. The char-buffer overloads copy the result back only when it
 * fits in MAXPATH bytes. pathValid and validFileName build on fexpand, isDir and stat.
 */
#include "tv/files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---- records and collections ----

TSearchRec::TSearchRec(uchar aAttr, long aTime, long aSize, const char* aName)
    : attr(aAttr), time(aTime), size(aSize) {
    setName(aName);
}

void TSearchRec::setName(const char* aName) {
    if (aName == nullptr) {
        name.clear();
        return;
    }
    // strnlen stops after MAXPATH - 1 bytes, so a longer or unterminated name is cut rather than
    // read past.
    name.assign(aName, strnlen(aName, MAXPATH - 1));
}

TFileCollection::~TFileCollection() {
    if (shouldDelete)
        freeAll();
}

// Equal names compare equal before any attribute is looked at, so a second record with the same
// name is not inserted even when one is a folder and the other a file. Example: file "zeta"
// against folder "alpha": the names differ, neither is "..", and only b is a folder, so the result
// is -1 and the file sorts first despite its name.
int TFileCollection::compare(void* key1, void* key2) {
    const TSearchRec* a = static_cast<const TSearchRec*>(key1);
    const TSearchRec* b = static_cast<const TSearchRec*>(key2);
    int byName = a->name.compare(b->name);  // unsigned bytes, as strcmp
    if (byName == 0)
        return 0;
    // ".." is greater than every other name, so it ends the list.
    if (a->name == "..")
        return 1;
    if (b->name == "..")
        return -1;
    const bool aDir = (a->attr & FA_DIREC) != 0, bDir = (b->attr & FA_DIREC) != 0;
    if (aDir && !bDir)
        return 1;
    if (bDir && !aDir)
        return -1;
    return byName < 0 ? -1 : 1;
}

void TFileCollection::freeItem(void* item) {
    delete static_cast<TSearchRec*>(item);
}

TDirEntry::TDirEntry(const char* txt, const char* dir)
    : displayText(txt ? txt : ""), directory(dir ? dir : "") {}

TDirCollection::~TDirCollection() {
    if (shouldDelete)
        freeAll();
}

void TDirCollection::freeItem(void* item) {
    delete static_cast<TDirEntry*>(item);
}

// ---- path helpers ----

namespace {

bool readWorkingFolder(std::string& out) {
    // getcwd with a null buffer and size zero allocates the buffer, hence the free; a result that
    // is not absolute counts as failure, so callers never build on a relative base.
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr)
        return false;
    out = cwd;
    std::free(cwd);
    return !out.empty() && out[0] == '/';
}

// Resolves ".", ".." and repeated "/" of an absolute path.
std::string squeeze(const std::string& path) {
    // Example: "/a/./b//../c/" gives parts a, b; then ".." drops b; then c; the result is "/a/c".
    // A ".." at the root is dropped, and an empty result becomes "/".
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos)
            j = path.size();
        std::string part = path.substr(i, j - i);
        // Empty parts, from a leading, repeated or trailing "/", are skipped like ".".
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) {
        out += '/';
        out += p;
    }
    return out.empty() ? std::string("/") : out;
}

// Tidies a relative path that cannot be made absolute: drops "." parts and
// repeated "/", keeps "..".
std::string tidyRelative(const std::string& path) {
    // Example: "./x//../y" becomes "x/../y"; a path of only "." parts and slashes becomes ".".
    std::string out;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos)
            j = path.size();
        std::string part = path.substr(i, j - i);
        if (!part.empty() && part != ".") {
            if (!out.empty())
                out += '/';
            out += part;
        }
        i = j + 1;
    }
    return out.empty() ? std::string(".") : out;
}

void copyBack(char* rpath, const std::string& s) {
    // When s does not fit with its zero, rpath keeps its old content.
    if (s.size() < (size_t)MAXPATH)
        std::memcpy(rpath, s.c_str(), s.size() + 1);
}

}  // namespace

// Example: fexpand("b/../c", "/home") squeezes "/home/b/../c" to "/home/c". A relative relativeTo
// is first joined to the working folder; when that cannot be read, the joined path is only tidied.
std::string fexpand(const std::string& path, const std::string& relativeTo) {
    if (!path.empty() && path[0] == '/')
        return squeeze(path);
    std::string base = relativeTo;
    if (base.empty() || base[0] != '/') {
        std::string cwd;
        if (!readWorkingFolder(cwd))
            return tidyRelative(base.empty() ? path : base + "/" + path);
        base = base.empty() ? cwd : cwd + "/" + base;
    }
    return squeeze(base + "/" + path);
}

std::string fexpand(const std::string& path) {
    return fexpand(path, std::string());
}

std::string fexpand(const char* path) {
    return fexpand(std::string(path ? path : ""), std::string());
}

void fexpand(char* rpath) {
    if (rpath == nullptr)
        return;
    // At most MAXPATH - 1 bytes are read, so an unterminated buffer is not read past its end.
    copyBack(rpath, fexpand(std::string(rpath, strnlen(rpath, MAXPATH - 1))));
}

void fexpand(char* rpath, const char* relativeTo) {
    if (rpath == nullptr)
        return;
    copyBack(rpath, fexpand(std::string(rpath, strnlen(rpath, MAXPATH - 1)), relativeTo ? relativeTo : ""));
}

std::string getCurDir() {
    std::string cwd;
    if (!readWorkingFolder(cwd))
        return std::string();
    // Only the root already ends in "/"; every other folder gains one.
    if (cwd.back() != '/')
        cwd += '/';
    return cwd;
}

void getCurDir(char* dir) {
    if (dir == nullptr)
        return;
    std::string cwd = getCurDir();
    // A folder that would not fit with its zero becomes the empty string, so dir always receives a
    // terminated string.
    if (cwd.size() >= (size_t)MAXPATH)
        cwd.clear();
    std::memcpy(dir, cwd.c_str(), cwd.size() + 1);
}

Boolean isWild(const char* f) {
    return f != nullptr && std::strpbrk(f, "*?") != nullptr;
}

Boolean isDir(const char* str) {
    struct stat st;
    // A null or empty string is false without a system call; stat follows links.
    return str != nullptr && *str != '\0' && ::stat(str, &st) == 0 && S_ISDIR(st.st_mode);
}

Boolean pathValid(const char* path) {
    if (path == nullptr)
        return False;
    std::string exp = fexpand(std::string(path));
    return isDir(exp.c_str());
}

Boolean validFileName(const char* fileName) {
    // Rejects empty names, names too long for MAXPATH, names ending in "/", and base names "." or
    // ".." or longer than NAME_MAX.
    if (fileName == nullptr || *fileName == '\0')
        return False;
    const std::string name(fileName);
    if (name.size() >= (size_t)MAXPATH || name.back() == '/')
        return False;
    const size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base == "." || base == ".." || base.size() > NAME_MAX)
        return False;
    struct stat st;
    // An existing file is accepted without checking whether it can be written.
    if (::stat(name.c_str(), &st) == 0)
        return !S_ISDIR(st.st_mode);
    // Any stat failure other than "does not exist", such as a permission error, rejects the name.
    if (errno != ENOENT)
        return False;
    // A bare name checks the working folder "."; "/x" leaves an empty folder part, which maps to
    // the root.
    std::string folder = slash == std::string::npos ? std::string(".") : name.substr(0, slash);
    if (folder.empty())
        folder = "/";
    // Creating a file needs both write and search permission on the folder.
    return isDir(folder.c_str()) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}
