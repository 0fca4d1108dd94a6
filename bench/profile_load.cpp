// Loading profiles of 1, 100 and 1,000 "[Object]" groups, against the
// plainest parse of the same file in the same run: read it whole, cut it
// into lines with memchr, look each key up in a hash table and keep its
// value. The counter ratio is the load's time over the parse's (median of
// alternating samples, with ratio_min and ratio_max).
#include "alternating.h"
#include "base/startup.h"
#include "store/keys.h"
#include "store/profile.h"
#include "store/reader.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tests/support/files.h"

namespace {

// Writes a profile of the given number of object groups (two names each)
// followed by the whole-profile sections into the run's folder (also the
// home folder, removed at the end), and returns its path.
std::string profileWithGroups(int groups) {
    static filetest::TempDir folder;
    homeDir = folder.path;
    std::string path = folder / ("groups" + std::to_string(groups) + ".prf");
    std::ofstream out(path, std::ios::binary);
    for (int g = 0; g < groups; ++g) {
        out << "[Object]\r\nNames=*/srv/data" << g << "/;./srv/data" << g << "/cache\r\n"
            << "Memory=No\r\nSectors=No\r\nFiles=Yes\r\nFileMask=" << g % 4 << "\r\nUserMask=*.exe *.dll\r\n"
            << "ExcludeFiles=1\r\nExcludeMask=*.txt *.cmd\r\nExcludeDir=\r\nPacked=Yes\r\nArchives=Yes\r\n"
            << "MailBases=Yes\r\nMailPlain=No\r\nEmbedded=Yes\r\nInfectedAction=" << g % 3 << "\r\n"
            << "BackupInfected=No\r\nIfDisinfImpossible=1\r\nWarnings=Yes\r\nCodeAnalyser=Yes\r\n"
            << "RedundantScan=No\r\nSubDirectories=Yes\r\nCrossFs=Yes\r\n\r\n";
    }
    out << "[Options]\r\nScanRemovable=Yes\r\nLimitForProcess=16\r\nScanDelay=-1\r\nSymlinks=1\r\n\r\n"
        << "[Report]\r\nReport=Yes\r\nReportFileName=report.txt\r\nRepCreateFlag=644\r\nShowOK=No\r\n\r\n"
        << "[ActionWithInfected]\r\nInfectedCopy=No\r\nInfectedFolder=Infected\r\nChModTo=No\r\n\r\n"
        << "[TempFiles]\r\nUseMemoryFiles=No\r\nTempPath=/tmp\r\n\r\n"
        << "[Mail]\r\nSendMail=No\r\nSendTo=root\r\n\r\n"
        << "[Customize]\r\nSound=Yes\r\nUpdateInterval=90\r\n";
    return path;
}

// The baseline: the fastest plain code for the same bytes. The file read
// whole, cut into lines with memchr, every key line's key looked up in a
// hash table of the profile's key names and its value kept.
class PlainParse {
public:
    PlainParse() {
        for (const KeyDescriptor& k : profileKeys())
            if (k.dialect == Dialect::New) keys_.emplace(k.key, keys_.size());
        values_.resize(keys_.size());
    }

    size_t run(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
        bytes_.resize(static_cast<size_t>(st.st_size));
        if (::read(fd, &bytes_[0], bytes_.size()) != st.st_size) std::abort();
        ::close(fd);
        size_t sections = 0;
        const char* p = bytes_.data();
        const char* const end = p + bytes_.size();
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = lf ? lf : end;
            const char* lineEnd = stop > p && stop[-1] == '\r' ? stop - 1 : stop;
            if (lineEnd > p) {
                if (*p == '[') {
                    ++sections;
                } else if (const char* eq = static_cast<const char*>(std::memchr(p, '=', static_cast<size_t>(lineEnd - p)))) {
                    auto found = keys_.find(std::string_view(p, static_cast<size_t>(eq - p)));
                    if (found != keys_.end())
                        values_[found->second] = std::string_view(eq + 1, static_cast<size_t>(lineEnd - eq - 1));
                }
            }
            p = stop + 1;
        }
        benchmark::DoNotOptimize(values_.data());
        return sections;
    }

private:
    std::unordered_map<std::string_view, size_t> keys_;
    std::vector<std::string_view> values_;
    std::string bytes_;
};

// Loading a profile as Load profile does (defaults, then the file), against
// the plain parse of the same file, in alternating samples.
void BM_LoadProfile(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    const std::string path = profileWithGroups(groups);
    PlainParse plain;
    const int reps = std::max(1, 2000 / groups);  // a sample of some milliseconds
    alternating::timeAgainstBaseline(
        state, reps, [&] { benchmark::DoNotOptimize(plain.run(path)); },
        [&] {
            setProfileDefaults();
            std::string name = path;
            benchmark::DoNotOptimize(loadProfile(name, 4096));
        });
    int records = 0;
    for (ObjectRecord* r = objectList; r; r = r->next) ++records;
    state.counters["records"] = records;
}

BENCHMARK(BM_LoadProfile)->Arg(1)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(41)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
