// Start-up of the built tezvorel in a pseudo-terminal, against a classic
// text-mode message box started and ended in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_terminal.h"

namespace {

// One run of a program: the time from exec to its first complete screen
// (shown(output) holds, then the program stops writing), the time from the
// quit keys to its exit, its peak resident memory.
struct Run {
    bool ok = false;
    int status = -1;
    double firstScreen = 0, quit = 0;
    long peakKb = 0;
};

Run runInTerminal(const std::vector<std::string>& argv, const Sandbox& box,
                  const std::function<bool(const std::string&)>& shown, const std::string& quitKeys) {
    Run run;
    TerminalProgram program(argv, box.work, box.home);
    bool ok = program.ok() && program.readUntil(shown);
    run.firstScreen = secondsBetween(program.started, program.readUntilQuiet());
    const auto sent = BenchClock::now();
    ok = ok && program.send(quitKeys);
    program.finish();
    run.quit = secondsBetween(sent, program.ended);
    run.status = program.status;
    run.peakKb = program.peakKb;
    run.ok = ok;
    return run;
}

// The settings editor from exec to its first complete screen (the notebook
// with the Location page drawn: its last button, "A~d~d folder", is part of
// that paint; and the clock on the menu line), then Alt-X to its exit;
// beside it, in the same iterations and first in every other one, a classic
// text-mode message box (dialog --msgbox) from exec to its box, then Enter
// to its exit. The
// iteration time is the editor's first screen; the counters give the box's,
// the ratios pair by pair (median, least, greatest) of the first screens
// and of the whole runs (first screen and quit), and both peak memories.
void BM_StartupAgainstMessageBox(benchmark::State& state) {
    Sandbox box;
    long peakKb = 0, boxPeakKb = 0;
    std::vector<double> screenRatios, runRatios, boxSeconds;
    bool editorFirst = true;
    for (auto _ : state) {
        // Each goes first in every other pair.
        Run editor, baseline;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == editorFirst)
                editor = runInTerminal({filetest::builtProgram("tezvorel")}, box,
                                       [](const std::string& s) {
                                           return s.find("d folder") != std::string::npos && holdsClock(s);
                                       },
                                       "\x1bx");
            else
                baseline = runInTerminal({"dialog", "--msgbox", "Quit program without saving?", "8", "40"}, box,
                                         [](const std::string& s) {
                                             return s.find("Quit program without saving?") != std::string::npos;
                                         },
                                         "\r");
        }
        editorFirst = !editorFirst;
        state.SetIterationTime(editor.firstScreen);
        if (!editor.ok || editor.status != 0) {
            state.SkipWithError("the editor did not show its notebook and clock or did not end with 0");
            break;
        }
        if (!baseline.ok) {
            state.SkipWithError("dialog --msgbox did not show its box (is dialog installed?)");
            break;
        }
        screenRatios.push_back(editor.firstScreen / baseline.firstScreen);
        runRatios.push_back((editor.firstScreen + editor.quit) / (baseline.firstScreen + baseline.quit));
        boxSeconds.push_back(baseline.firstScreen);
        peakKb = std::max(peakKb, editor.peakKb);
        boxPeakKb = std::max(boxPeakKb, baseline.peakKb);
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peakKb);
    state.counters["msgbox_peak_rss_kb"] = static_cast<double>(boxPeakKb);
    state.counters["peak_to_msgbox"] = boxPeakKb > 0 ? static_cast<double>(peakKb) / boxPeakKb : 0;
    reportSpread(state, "msgbox_s", boxSeconds);
    reportSpread(state, "editor_to_msgbox", screenRatios);
    reportSpread(state, "run_to_msgbox", runRatios);
}

BENCHMARK(BM_StartupAgainstMessageBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
