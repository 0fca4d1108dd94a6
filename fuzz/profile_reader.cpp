// Feeds arbitrary bytes to the profile reader as a ".prf" file.
#include "fuzz/scratch.h"
#include "base/hooks.h"
#include "base/startup.h"
#include "store/profile.h"
#include "store/reader.h"

namespace {

const std::string& inputPath() {
    static const std::string path = [] {
        std::string folder = fuzz::makeScratchFolder("/tmp/vorel-fuzz-prf-XXXXXX");
        homeDir = folder;  // keeps the lookup away from the real home folder
        setErrorBoxSink([](const std::string&) { return 0; });
        return folder + "/input.prf";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = inputPath();
    if (!fuzz::writeInput(path, data, size)) return 0;
    setProfileDefaults();
    std::string name = path;
    loadProfile(name, 4096);
    return 0;
}
