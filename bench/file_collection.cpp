// Building the file list's collection: n file records inserted in the order
// a folder listing hands them out (no order at all), sorted as they go in.
// The fitted complexity must come out as n log n, not n squared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/scratch_folder.h"
#include "tv/files.h"

namespace {

std::vector<std::string> makeNames(int n) {
    std::vector<std::string> names;
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names.push_back("report-" + std::to_string(i * 7919 % 1000003) + (i % 5 == 0 ? ".prf" : ".log"));
    std::shuffle(names.begin(), names.end(), std::mt19937(42));
    return names;
}

// Counts the comparisons, the measure of the sorting work that memory
// caches do not blur.
class CountingFileCollection : public TFileCollection {
public:
    CountingFileCollection() : TNSCollection(5, 5), TFileCollection(5, 5) {}
    int compare(void* a, void* b) override {
        ++compares;
        return TFileCollection::compare(a, b);
    }
    long long compares = 0;
};

void BM_BuildFileCollection(benchmark::State& state) {
    const int n = (int)state.range(0);
    const std::vector<std::string> names = makeNames(n);
    double perNLogN = 0;
    for (auto _ : state) {
        CountingFileCollection c;
        for (int i = 0; i < n; ++i)
            c.insert(new TSearchRec(i % 10 == 0 ? (FA_ARCH | FA_DIREC) : FA_ARCH, 0x210000, i, names[i].c_str()));
        c.insert(new TSearchRec(FA_ARCH | FA_DIREC, 0, 0, ".."));
        benchmark::DoNotOptimize(c.at(n / 2));
        if (c.getCount() != n + 1)
            state.SkipWithError("records were lost");
        perNLogN = (double)c.compares / (n * std::log2((double)n));
    }
    // Stays flat (about 1) as n grows when the work is n log n.
    state.counters["compares_per_nlog2n"] = perNLogN;
    state.SetComplexityN(n);
}
BENCHMARK(BM_BuildFileCollection)->RangeMultiplier(4)->Range(1 << 10, 1 << 17)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// Names handed out already in order (as a sorted listing does): every record
// goes to the end.
void BM_BuildFileCollectionSorted(benchmark::State& state) {
    const int n = (int)state.range(0);
    std::vector<std::string> names = makeNames(n);
    std::sort(names.begin(), names.end());
    for (auto _ : state) {
        TFileCollection c(5, 5);
        for (int i = 0; i < n; ++i)
            c.insert(new TSearchRec(FA_ARCH, 0x210000, i, names[i].c_str()));
        benchmark::DoNotOptimize(c.at(n / 2));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_BuildFileCollectionSorted)->RangeMultiplier(4)->Range(1 << 10, 1 << 17)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// A real folder read as the file list reads it: every entry examined with
// stat and inserted as a record.
void BM_ReadFolder(benchmark::State& state) {
    const int n = (int)state.range(0);
    Folder folder(n);
    if (folder.path.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    for (auto _ : state) {
        TFileCollection c(5, 5);
        if (DIR* d = ::opendir(folder.path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                    continue;
                struct stat st;
                if (::stat((folder.path + "/" + e->d_name).c_str(), &st) != 0)
                    continue;
                TSearchRec* r = new TSearchRec(S_ISDIR(st.st_mode) ? (FA_ARCH | FA_DIREC) : FA_ARCH, 0x210000,
                                               (long)st.st_size, e->d_name);
                if (c.at(c.insert(r)) != r)
                    delete r;
            }
            ::closedir(d);
        }
        if (c.getCount() != n)
            state.SkipWithError("entries were lost");
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ReadFolder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
