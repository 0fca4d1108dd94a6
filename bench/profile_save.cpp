// Saving profiles of 1 to 100,000 object groups, against writing the very
// bytes the save writes the plain way (one write, fsync, rename over the
// file) in alternating samples of the same run; the counter ratio is the
// save's time over the plain write's (median, with ratio_min and
// ratio_max). A save costs one pass over the text and one write of the
// file; a profile whose Names= texts are empty, blank-led or repeated costs
// the same as any other; the time grows in step with the number of groups.
#include "alternating.h"
#include "base/hooks.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store/save/save.h"
#include "store/writer.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/files.h"

namespace {

// The run's folder, removed at the end.
const std::string& benchFolder() {
    static filetest::TempDir folder;
    return folder.path;
}

// The names the odd records of a profile get.
enum class Odd {
    None,       // every record has a path of its own
    DriveOnly,  // the first record's only name is a drive name: an empty Names= text
    Awkward,    // also a blank-led name and two records whose Names= texts are equal
};

// A profile of groups records, each with its own name and settings no other
// record shares, loaded from its text as a user's profile is.
void makeProfile(int groups, Odd odd = Odd::None) {
    setGetSettingsDataHook([] {});
    std::string text;
    text.reserve(static_cast<size_t>(groups) * 120);
    for (int i = 0; i < groups; ++i) {
        text += "[Object]\r\nNames=";
        if (i == 0 && odd != Odd::None)
            text += "c:";
        else if (i == 2 && odd == Odd::Awkward)
            text += "*d:";
        else
            text += (i == 0 ? "/srv/data/place" : "*/srv/data/place") + std::to_string(i);
        text += "\r\nMemory=";
        text += (i & 1) ? "Yes" : "No";
        text += "\r\nSectors=";
        text += ((i >> 1) & 1) ? "Yes" : "No";
        text += "\r\nFiles=";
        text += ((i >> 2) & 1) ? "Yes" : "No";
        text += "\r\nFileMask=" + std::to_string((i >> 3) & 3) + "\r\nUserMask=*.e" + std::to_string(i) + "\r\n\r\n";
    }
    std::string source = benchFolder() + "/source.prf";
    FILE* f = std::fopen(source.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) std::abort();
    setProfileDefaults();
    if (loadProfile(source, 4096) != 0) std::abort();
    if (odd == Odd::Awkward) {
        // A name with a leading blank, which only typing gives.
        ObjectRecord* second = objectList->next;
        removeObjectName(second, second->firstName);
        addPath(second, " /srv/lead", 1);
    }
}

std::string pathFor(int groups) { return benchFolder() + "/p" + std::to_string(groups) + ".prf"; }

std::string fileBytes(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// Saving over the file an earlier save wrote, against the baseline in
// alternating samples: the very bytes that save writes, put into a new file
// with one write, flushed, and renamed over the old one.
void saveOverItself(benchmark::State& state, Odd odd) {
    int groups = static_cast<int>(state.range(0));
    makeProfile(groups, odd);
    std::string path = pathFor(groups);
    ::unlink(path.c_str());
    saveProfile(path.c_str());
    saveProfile(path.c_str());  // as a save that follows another
    const std::string bytes = fileBytes(path);  // what each further save writes
    std::string plain = benchFolder() + "/plain.prf", temp = benchFolder() + "/plain.tmp";
    alternating::timeAgainstBaseline(
        state, 1,
        [&] {
            int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
                ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), plain.c_str()) != 0)
                state.SkipWithError("write failed");
        },
        [&] {
            if (saveProfile(path.c_str()) != 0) state.SkipWithError("save failed");
        });
    if (fileBytes(path) != bytes) state.SkipWithError("the save wrote other bytes than the baseline");
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
    state.counters["groups"] = groups;
}

void SaveProfileOverItself(benchmark::State& state) { saveOverItself(state, Odd::None); }
void SaveDriveNameProfile(benchmark::State& state) { saveOverItself(state, Odd::DriveOnly); }
void SaveAwkwardNamesProfile(benchmark::State& state) { saveOverItself(state, Odd::Awkward); }

void SaveProfileNewFile(benchmark::State& state) {
    int groups = static_cast<int>(state.range(0));
    makeProfile(groups);
    std::string path = pathFor(groups);
    for (auto _ : state) {
        ::unlink(path.c_str());
        if (saveProfile(path.c_str()) != 0) state.SkipWithError("save failed");
    }
}

// The text alone, in one pass and key by key.
void ProfileText(benchmark::State& state) {
    makeProfile(static_cast<int>(state.range(0)));
    std::string old = profileFileText("");
    composeProfileText(old);  // as a save that follows another
    for (auto _ : state) benchmark::DoNotOptimize(composeProfileText(old));
    state.counters["groups"] = static_cast<double>(state.range(0));
}

void ProfileTextKeyByKey(benchmark::State& state) {
    makeProfile(static_cast<int>(state.range(0)));
    std::string old = profileFileText("");
    for (auto _ : state) benchmark::DoNotOptimize(profileFileTextKeyByKey(old));
}

BENCHMARK(SaveProfileOverItself)
    ->Arg(1)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)
    ->UseManualTime()->Iterations(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveDriveNameProfile)->Arg(1000)->UseManualTime()->Iterations(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveAwkwardNamesProfile)->Arg(1000)->UseManualTime()->Iterations(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveProfileNewFile)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProfileText)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProfileTextKeyByKey)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
