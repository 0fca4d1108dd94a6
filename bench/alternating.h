// Timing a piece of the program against its baseline in the same run: the
// two take turns, sample by sample (which goes first alternates too), and
// the ratio of each pair is kept, so that other work on a shared machine
// slows both alike. The iteration time is the program's; the counters give
// the median ratio with its range and the median times of both.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace alternating {

template <typename Run>
double secondsFor(int reps, Run& run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One sample is reps runs of each; use with UseManualTime().
template <typename Baseline, typename Program>
void timeAgainstBaseline(benchmark::State& state, int reps, Baseline baseline, Program program) {
    std::vector<double> base, prog, ratios;
    bool baselineFirst = true;
    for (auto _ : state) {
        double b, p;
        if (baselineFirst) {
            b = secondsFor(reps, baseline);
            p = secondsFor(reps, program);
        } else {
            p = secondsFor(reps, program);
            b = secondsFor(reps, baseline);
        }
        baselineFirst = !baselineFirst;
        state.SetIterationTime(p);
        base.push_back(b);
        prog.push_back(p);
        ratios.push_back(b > 0 ? p / b : 0);
    }
    state.counters["us"] = median(prog) * 1e6;
    state.counters["baseline_us"] = median(base) * 1e6;
    state.counters["ratio"] = median(ratios);
    if (!ratios.empty()) {
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
}

}  // namespace alternating
