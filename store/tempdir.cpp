/*
 * Picks a temporary folder from two fixed folders, a folder under homeDir, then environment
 * variables, leaving its path in buffer and returning its length.
 */
#include "store/tempdir.h"

#include "base/startup.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

int findTempDir(std::size_t bound, std::string& buffer) { return findTempDir(bound, buffer, "/tmp", "/usr/tmp"); }

int findTempDir(std::size_t bound, std::string& buffer, const char* firstFolder, const char* secondFolder) {
    // bound counts a terminator: bound 6 keeps at most 5 characters, and bound 0 keeps none.
    std::size_t longest = bound > 0 ? bound - 1 : 0;
    buffer.clear();
    if (!homeDir.empty()) {
        std::string own = homeDir;
        if (own.back() != '/') own += '/';
        own += ".RUX";
        if (own.size() <= longest) buffer = own;
    }
    std::string source;
    if (firstFolder && exists(firstFolder)) {
        source = firstFolder;
    } else if (secondFolder && exists(secondFolder)) {
        source = secondFolder;
    } else if (!buffer.empty() && exists(buffer)) {
        return static_cast<int>(buffer.size());
    } else if (const char* temp = std::getenv("TEMP")) {
        source = temp;
    } else if (const char* tmp = std::getenv("TMP")) {
        source = tmp;
    } else if (const char* home = std::getenv("HOME")) {
        source = home;
    } else {
        return 0;
    }
    // Example: bound 6 and "/tmp/" give "/tmp/", then "/tmp" and 4; only one trailing slash goes.
    buffer = source.substr(0, longest);
    if (!buffer.empty() && buffer.back() == '/') buffer.pop_back();
    return static_cast<int>(buffer.size());
}
