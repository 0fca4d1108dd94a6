// Loading profiles of 1, 100 and 1,000 "[Object]" groups, against a
// minimal parse of the same file in the same run: read it, cut it into
// lines, look each key up in a hash table and keep its value.
#include "store/profile.h"
#include "store/reader.h"
#include "store/startup.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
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

void BM_LoadProfile(benchmark::State& state) {
    const std::string path = profileWithGroups(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        setProfileDefaults();
        std::string name = path;
        benchmark::DoNotOptimize(loadProfile(name, 4096));
    }
    int records = 0;
    for (ObjectRecord* r = objectList; r; r = r->next) ++records;
    state.counters["records"] = records;
}

// The baseline: the file read whole, cut at CR and LF, every key line's
// key looked up among the profile's key names and its value kept.
void BM_BaselineParse(benchmark::State& state) {
    const std::string path = profileWithGroups(static_cast<int>(state.range(0)));
    static const char* names[] = {
        "Names", "Memory", "Sectors", "Files", "FileMask", "UserMask", "ExcludeFiles", "ExcludeMask", "ExcludeDir",
        "Packed", "Archives", "MailBases", "MailPlain", "Embedded", "InfectedAction", "BackupInfected",
        "IfDisinfImpossible", "Warnings", "CodeAnalyser", "RedundantScan", "SubDirectories", "CrossFs",
        "ScanRemovable", "LimitForProcess", "ScanDelay", "Symlinks", "Report", "ReportFileName", "RepCreateFlag",
        "ShowOK", "InfectedCopy", "InfectedFolder", "ChModTo", "UseMemoryFiles", "TempPath", "SendMail", "SendTo",
        "Sound", "UpdateInterval"};
    std::unordered_map<std::string_view, int> keys;
    for (int i = 0; i < static_cast<int>(sizeof names / sizeof *names); ++i) keys[names[i]] = i;
    std::vector<std::string_view> values(keys.size());
    std::string bytes;
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        off_t size = ::lseek(fd, 0, SEEK_END);
        bytes.resize(static_cast<size_t>(size));
        if (::pread(fd, &bytes[0], bytes.size(), 0) != size) state.SkipWithError("read failed");
        ::close(fd);
        size_t sections = 0, pos = 0;
        std::string_view text = bytes;
        while (pos < text.size()) {
            size_t end = text.find_first_of("\r\n", pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            if (line.empty()) continue;
            if (line[0] == '[') {
                ++sections;
                continue;
            }
            size_t eq = line.find('=');
            if (eq == std::string_view::npos) continue;
            auto found = keys.find(line.substr(0, eq));
            if (found != keys.end()) values[static_cast<size_t>(found->second)] = line.substr(eq + 1);
        }
        benchmark::DoNotOptimize(sections);
        benchmark::DoNotOptimize(values.data());
    }
}

BENCHMARK(BM_BaselineParse)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadProfile)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
