/*
 * Builds and cleans path text: a PATH lookup that tries to open each candidate, link targets made
 * absolute against the link's folder and then normalised, and plain text surgery on "/"
 * separators. normalisePath relies on replaceAll, which resumes after each replacement and so must
 * be run again until nothing is found.
 */
#include "store/pathtext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::string dupPath(const char* path, const char* fallback) {
    if (path) return path;
    return fallback ? fallback : "";
}

std::string findInPath(const char* name) {
    const char* value = std::getenv("PATH");
    if (!value || !name) return {};
    std::string list = value;
    size_t start = 0;
    // The "<=" lets the part after the last colon be examined, including the empty part a trailing
    // ":" leaves.
    while (start <= list.size()) {
        size_t colon = list.find(':', start);
        if (colon == std::string::npos) colon = list.size();
        std::string entry = list.substr(start, colon - start);
        start = colon + 1;
        if (entry.empty()) continue;
        std::string candidate = entry;
        if (candidate.back() != '/') candidate += '/';
        candidate += name;
        // O_NONBLOCK keeps the probe from waiting on a FIFO; a successful open is closed at once.
        int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
    }
    return {};
}

int replaceAll(std::string& path, std::string_view pattern, std::string_view replacement) {
    if (pattern.empty()) return 0;
    int found = 0;
    size_t at = 0;
    while ((at = path.find(pattern.data(), at, pattern.size())) != std::string::npos) {
        path.replace(at, pattern.size(), replacement.data(), replacement.size());
        // Resuming after the replacement misses overlapping matches in one call: "/././" becomes
        // "/./", hence the repeat loops in normalisePath.
        at += replacement.size();
        found = 1;
    }
    return found;
}

void normalisePath(std::string& path) {
    // The added "/" lets a final "." or ".." match "/./" or "/../".
    path += '/';
    while (replaceAll(path, "/./", "/")) {
    }
    while (replaceAll(path, "//", "/")) {
    }
    for (;;) {
        size_t up = path.find("/../");
        if (up == std::string::npos) break;
        if (up == 0) {  // the parent of the root is the root
            path.erase(0, 3);
            continue;
        }
        size_t before = path.rfind('/', up - 1);
        if (before == std::string::npos) break;  // relative, ".." after the first component
        // For "/usr/bin/../lib/", up is 8 and before is 4, so the seven characters "/bin/.." go,
        // leaving "/usr/lib/".
        path.erase(before, up + 3 - before);
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
}

std::string resolveLink(const char* linkPath) {
    constexpr size_t longest = 4095;
    char target[longest + 1];
    // readlink writes no terminator, so only the n bytes it returns are used.
    ssize_t n = ::readlink(linkPath, target, longest);
    if (n < 0) {
        std::perror(linkPath);
        return {};
    }
    std::string result(target, static_cast<size_t>(n));
    if (result.empty() || result[0] != '/') {
        std::string link = linkPath;
        if (!link.empty() && link.back() == '/') link.pop_back();
        size_t slash = link.rfind('/');
        // A link path without "/" keeps its target relative to the current folder.
        if (slash != std::string::npos) result = link.substr(0, slash) + "/" + result;
    }
    if (result.size() > longest) return {};
    normalisePath(result);
    struct stat st;
    if (::stat(result.c_str(), &st) != 0) return {};
    return result;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
