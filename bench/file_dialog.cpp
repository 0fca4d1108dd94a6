// The file dialog on folders of 10,000, 30,000 and 100,000 files: from
// construction to the first drawn screen (goal: at most 0.3 s for 100,000
// files, growing as n log n), and one type-ahead key on the open list.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench/scratch_folder.h"
#include "controls/filedialog.h"
#include "tv/headless.h"
#include "tv/program.h"
#include "tv/screen.h"

namespace {

// One folder per size, made on first use and kept for the run.
const Folder& folderOf(int n) {
    static std::map<int, std::unique_ptr<Folder>> folders;
    std::unique_ptr<Folder>& f = folders[n];
    if (!f)
        f = std::make_unique<Folder>(n);
    return *f;
}

struct Desk {
    THeadlessTerminal* term;
    std::unique_ptr<TApplication> app;
    std::string saved;
    explicit Desk(const std::string& folder)
        : term(openHeadless(80, 25)), app(std::make_unique<TApplication>()), saved(getCurDir()) {
        if (chdir(folder.c_str()) != 0)
            saved.clear();
    }
    ~Desk() {
        if (!saved.empty())
            (void)!chdir(saved.c_str());
    }
};

TFileDialogs* openDialog() {
    TFileDialogs* d = new TFileDialogs("*", "Log file...", "~L~og file name", fdOpenButton, 102);
    TProgram::deskTop->insert(d);
    TScreen::flush();
    return d;
}

void BM_FileDialogOpen(benchmark::State& state) {
    const int n = (int)state.range(0);
    Desk desk(folderOf(n).path);
    for (auto _ : state) {
        TFileDialogs* d = openDialog();
        if (d->fileList->range != n + 1)
            state.SkipWithError("entries were lost");
        state.PauseTiming();
        TObject::destroy(d);
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_FileDialogOpen)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// Typing a digit in the list: the search through the sorted records and the redraw.
void BM_FileDialogTypeAhead(benchmark::State& state) {
    const int n = (int)state.range(0);
    Desk desk(folderOf(n).path);
    TFileDialogs* d = openDialog();
    d->fileList->select();
    int k = 0;
    for (auto _ : state) {
        TEvent e;
        std::memset(&e, 0, sizeof e);
        e.what = evKeyDown;
        e.keyDown.keyCode = ushort('1' + k++ % 9);
        d->fileList->handleEvent(e);
        TScreen::flush();
        // Back to no typed text, so each key starts a search of its own.
        d->fileList->focusItem(0);
        d->fileList->focusItem(1);
    }
    state.SetComplexityN(n);
    TObject::destroy(d);
}
BENCHMARK(BM_FileDialogTypeAhead)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
