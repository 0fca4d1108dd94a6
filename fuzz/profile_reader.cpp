// Feeds arbitrary bytes to the profile reader as a ".prf" file.
#include "store/frontend.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store/startup.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string folder;

void removeFolder() {
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) std::fputs("cannot remove the fuzz folder\n", stderr);
}

const std::string& inputPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/vorel-fuzz-prf-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        std::atexit(removeFolder);
        homeDir = pattern;  // keeps the lookup away from the real home folder
        setErrorBoxSink([](const std::string&) { return 0; });
        return std::string(pattern) + "/input.prf";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = inputPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    setProfileDefaults();
    std::string name = path;
    loadProfile(name, 4096);
    return 0;
}
