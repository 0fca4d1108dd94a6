// Test driver of the profile writer.
//   prf-roundtrip IN OUT          defaults, load IN, save to OUT as a new file
//   prf-roundtrip --in-place FILE load FILE and save it back onto itself
// Exit status 0 when the save returned 0, 1 when it did not, 2 on bad usage.
#include "base/hooks.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store/writer.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// The reader looks relative names up in several folders; the driver means
// the file at the given path.
std::string byPath(const char* name) {
    if (name[0] == '/') return name;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return name;
    return std::string(cwd) + "/" + name;
}
}  // namespace

int main(int argc, char** argv) {
    setGetSettingsDataHook([] {});
    if (argc != 3) {
        std::fprintf(stderr, "usage: prf-roundtrip IN OUT | prf-roundtrip --in-place FILE\n");
        return 2;
    }
    bool inPlace = std::strcmp(argv[1], "--in-place") == 0;
    std::string in = byPath(argv[inPlace ? 2 : 1]);
    std::string out = inPlace ? in : byPath(argv[2]);
    setProfileDefaults();
    loadProfile(in, 4096);
    if (!inPlace) ::unlink(out.c_str());
    return saveProfile(out.c_str()) == 0 ? 0 : 1;
}
