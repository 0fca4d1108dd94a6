// Small file helpers for the tests and benchmarks: a throwaway folder,
// whole-file read and write, a working folder for a block, and where the
// built programs are.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace filetest {

// Removes the file or the folder with everything below it (locked folders
// are opened first).
inline void removeTree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        ::chmod(path.c_str(), 0700);
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") removeTree(path + "/" + n);
            }
            ::closedir(d);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The names in a folder, "." and ".." left out.
inline std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

// The path of a program built with the tests (in the folder named by
// VOREL_BIN_DIR when the environment sets it).
inline std::string builtProgram(const std::string& name) {
    const char* env = std::getenv("VOREL_BIN_DIR");
    return std::string(env && *env ? env : VOREL_BIN_DIR) + "/" + name;
}

// A new folder /tmp/<prefix>-XXXXXX (mode 0755), removed with everything in
// it when the object goes; throws when no folder can be made.
struct TempDir {
    std::string path;
    explicit TempDir(const std::string& prefix = "vorel-test") {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (!::mkdtemp(&pattern[0])) throw std::runtime_error("cannot make a folder " + pattern);
        path = pattern;
        ::chmod(path.c_str(), 0755);
    }
    ~TempDir() { removeTree(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
    // Writes bytes into the file at the relative path and returns its path.
    std::string put(const std::string& relative, const std::string& bytes = "") const {
        std::string p = *this / relative;
        writeFile(p, bytes);
        return p;
    }
    // Makes the folder at the relative path (mode 0755) and returns its path.
    std::string folder(const std::string& relative) const {
        std::string p = *this / relative;
        ::mkdir(p.c_str(), 0755);
        return p;
    }
};

// Makes a folder the working folder for the life of the object; throws when
// it cannot, and ends the process when the old one cannot be made working
// again (every later test would run in the wrong place).
struct WorkingFolder {
    std::string saved;
    explicit WorkingFolder(const std::string& to) {
        char here[4096];
        if (!::getcwd(here, sizeof here)) throw std::runtime_error("no working folder");
        saved = here;
        if (::chdir(to.c_str()) != 0) throw std::runtime_error("cannot change to " + to);
    }
    ~WorkingFolder() {
        if (::chdir(saved.c_str()) != 0) {
            std::fprintf(stderr, "cannot return to %s\n", saved.c_str());
            std::abort();
        }
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
};

}  // namespace filetest
