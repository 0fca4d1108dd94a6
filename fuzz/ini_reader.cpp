// Feeds arbitrary bytes to the ini reader as RuxUnix.ini.
#include "store/ini.h"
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
        char pattern[] = "/tmp/vorel-fuzz-ini-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        std::atexit(removeFolder);
        homeDir = pattern;
        // The reader prints a notice on standard output for empty files.
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        return std::string(pattern) + "/RuxUnix.ini";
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
    DefaultProfile.clear();
    loadIni(path.c_str());
    return 0;
}
