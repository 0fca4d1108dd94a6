// Saving profiles of 1, 100 and 1,000 object groups, against writing the
// same bytes with a plain write and flush. A save costs one pass over the
// text and one write of the file.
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

// groups records, each with its own name and settings no other record shares.
void makeProfile(int groups) {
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
        r->Packed = (i >> 3) & 1;
        r->Archives = (i >> 4) & 1;
        r->MailBases = (i >> 5) & 1;
        r->MailPlain = (i >> 6) & 1;
        r->Embedded = (i >> 7) & 1;
        r->FileMask = static_cast<std::uint8_t>((i >> 8) & 3);
        addPath(r, "/srv/data/place" + std::to_string(i), 1);
    }
}

std::string pathFor(int groups) { return benchFolder() + "/p" + std::to_string(groups) + ".prf"; }

void SaveProfileOverItself(benchmark::State& state) {
    int groups = static_cast<int>(state.range(0));
    makeProfile(groups);
    std::string path = pathFor(groups);
    ::unlink(path.c_str());
    saveProfile(path.c_str());
    for (auto _ : state) {
        if (saveProfile(path.c_str()) != 0) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(profileFileText("").size()));
}

void SaveProfileNewFile(benchmark::State& state) {
    int groups = static_cast<int>(state.range(0));
    makeProfile(groups);
    std::string path = pathFor(groups);
    for (auto _ : state) {
        ::unlink(path.c_str());
        if (saveProfile(path.c_str()) != 0) state.SkipWithError("save failed");
    }
}

// The floor: the same bytes written with one write and flushed.
void PlainWriteAndFlush(benchmark::State& state) {
    int groups = static_cast<int>(state.range(0));
    makeProfile(groups);
    std::string path = pathFor(groups);
    ::unlink(path.c_str());
    saveProfile(path.c_str());
    std::string bytes = profileFileText("");
    std::string plain = benchFolder() + "/plain.prf";
    for (auto _ : state) {
        int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0)
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}

// The text alone, in one pass and key by key.
void ProfileText(benchmark::State& state) {
    makeProfile(static_cast<int>(state.range(0)));
    std::string old = profileFileText("");
    for (auto _ : state) benchmark::DoNotOptimize(profileFileText(old));
}

void ProfileTextKeyByKey(benchmark::State& state) {
    makeProfile(static_cast<int>(state.range(0)));
    std::string old = profileFileText("");
    for (auto _ : state) benchmark::DoNotOptimize(profileFileTextKeyByKey(old));
}

BENCHMARK(SaveProfileOverItself)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveProfileNewFile)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainWriteAndFlush)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProfileText)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProfileTextKeyByKey)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::string command = "rm -rf " + benchFolder();
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
