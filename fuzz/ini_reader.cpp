// Feeds arbitrary bytes to the ini reader as RuxUnix.ini.
#include "fuzz/scratch.h"
#include "base/startup.h"
#include "store/ini.h"

namespace {

const std::string& inputPath() {
    static const std::string path = [] {
        std::string folder = fuzz::makeScratchFolder("/tmp/vorel-fuzz-ini-XXXXXX");
        homeDir = folder;
        // The reader prints a notice on standard output for empty files.
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        return folder + "/RuxUnix.ini";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = inputPath();
    if (!fuzz::writeInput(path, data, size)) return 0;
    DefaultProfile.clear();
    loadIni(path.c_str());
    return 0;
}
