// Saving profiles of 1 to 100,000 object groups, against writing the same
// bytes the plain way (one write, fsync, rename over the file) in the same
// run. A save costs one pass over the text and one write of the file; a
// profile whose Names= texts are empty, blank-led or repeated costs the same
// as any other; the time grows in step with the number of groups.
#include "store/frontend.h"
#include "store/profile.h"
#include "store/writer.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string benchFolder() {
    static std::string folder = [] {
        char pattern[] = "/tmp/vorel-bench-XXXXXX";
        char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

// The names the odd records of a profile get.
enum class Odd {
    None,       // every record has a path of its own
    DriveOnly,  // the first record's only name is a drive name: an empty Names= text
    Awkward,    // also a blank-led name and two records whose Names= texts are equal
};

// groups records, each with its own name and settings no other record shares.
void makeProfile(int groups, Odd odd = Odd::None) {
    setGetSettingsDataHook([] {});
    setProfileDefaults();
    ObjectRecord* r = objectList;
    for (int i = 0; i < groups; ++i) {
        if (i > 0) {
            r = newObjectRecord();
            appendObjectRecord(r);
        }
        r->Memory = i & 1;
        r->Sectors = (i >> 1) & 1;
        r->Files = (i >> 2) & 1;
        r->FileMask = static_cast<std::uint8_t>((i >> 3) & 3);
        r->UserMask = "*.e" + std::to_string(i);
        std::string name = "/srv/data/place" + std::to_string(i);
        if (i == 0 && odd != Odd::None) name = "c:";
        if (i == 1 && odd == Odd::Awkward) name = " /srv/lead";
        if (i == 2 && odd == Odd::Awkward) name = "d:";
        addPath(r, name, i == 0 ? 0 : 1);
    }
}

std::string pathFor(int groups) { return benchFolder() + "/p" + std::to_string(groups) + ".prf"; }

void saveOverItself(benchmark::State& state, Odd odd) {
    int groups = static_cast<int>(state.range(0));
    makeProfile(groups, odd);
    std::string path = pathFor(groups);
    ::unlink(path.c_str());
    saveProfile(path.c_str());
    for (auto _ : state) {
        if (saveProfile(path.c_str()) != 0) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(profileFileText("").size()));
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

// The baseline: the same bytes written into a new file with one write,
// flushed, and renamed over the old one.
void PlainWriteFsyncRename(benchmark::State& state) {
    int groups = static_cast<int>(state.range(0));
    makeProfile(groups);
    std::string bytes = profileFileText("");
    std::string plain = benchFolder() + "/plain.prf", temp = benchFolder() + "/plain.tmp";
    for (auto _ : state) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), plain.c_str()) != 0)
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}

// The text alone, in one pass and key by key.
void ProfileText(benchmark::State& state) {
    makeProfile(static_cast<int>(state.range(0)));
    std::string old = profileFileText("");
    for (auto _ : state) benchmark::DoNotOptimize(composeProfileText(old));
    state.counters["groups"] = static_cast<double>(state.range(0));
}

void ProfileTextKeyByKey(benchmark::State& state) {
    makeProfile(static_cast<int>(state.range(0)));
    std::string old = profileFileText("");
    for (auto _ : state) benchmark::DoNotOptimize(profileFileTextKeyByKey(old));
}

BENCHMARK(PlainWriteFsyncRename)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveProfileOverItself)->Arg(1)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveDriveNameProfile)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveAwkwardNamesProfile)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveProfileNewFile)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProfileText)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProfileTextKeyByKey)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::string command = "rm -rf " + benchFolder();
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
