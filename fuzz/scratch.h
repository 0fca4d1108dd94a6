// A scratch folder for one fuzzing process: made on first use, removed at
// exit, and the one file each input is written to.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline std::string& scratchFolder() {
    static std::string folder;
    return folder;
}

inline void removeScratchFolder() {
    std::string command = "rm -rf '" + scratchFolder() + "'";
    if (std::system(command.c_str()) != 0) std::fputs("cannot remove the fuzz folder\n", stderr);
}

// Makes the folder from a mkdtemp pattern; the caller keeps the result.
inline std::string makeScratchFolder(const char* pattern) {
    std::string made = pattern;
    if (!mkdtemp(&made[0])) std::abort();
    scratchFolder() = made;
    std::atexit(removeScratchFolder);
    return made;
}

// Puts the input bytes into the file at path; false when it cannot.
inline bool writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

}  // namespace fuzz
