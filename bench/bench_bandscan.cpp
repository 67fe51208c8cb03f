// The band scan in the real main window: the replay of a full result table
// (3 300 010 entries) after a frame redraw, tick by tick, in both views; one
// sweep step with a signal (an earlier step decided from the heard sound, stored,
// logged, shown, drawn live; the next tuned).
// Counters: longest replay tick, ticks, heap bytes of the result table, peak RSS.
#include "bandscan/spectrum_view.h"
#include "bandscan/sweep_engine.h"
#include "bench_window.h"
#include "platform/timer_table.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>
#include <sys/resource.h>

namespace zorvan {
namespace {

// Timers stopped: the benchmarks drive the ticks themselves.
struct Window : BenchWindow {
    Window() { window->timers().stopAll(); }
};

// Every cell filled: 150 passes over 0.01..3300 MHz, levels across the ramp.
void fillTable(Station& st) {
    SweepState& s = st.sweep;
    const long long cells = 1LL * ResultTable::kRows * ResultTable::kLists;
    const long long perPass = cells / 150 + 1;
    for (long long i = 0; i < cells; ++i) {
        const long long k = i % perPass;
        s.resultTable.at(int(i / 10), int(i % 10)) = ResultCell{0.01 + 3299.0 * double(k) / double(perPass), double(i % 4001)};
    }
    s.rowsComplete = float(ResultTable::kRows - 1);
    s.bandHeight = 20;
}

long long peakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_ReplayFullTable(benchmark::State& state) {
    Window w;
    fillTable(w.st());
    w.st().view.spectrumStyle = int(state.range(0));
    double longestTickMs = 0;
    int ticks = 0;
    for (auto _ : state) {
        RedrawFrame(w.st());
        ticks = 0;
        while (w.window->timers().isEnabled("Timer10")) {
            const auto t0 = std::chrono::steady_clock::now();
            ReplayResults(w.st());
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            longestTickMs = std::max(longestTickMs, ms);
            ++ticks;
        }
    }
    state.counters["longest_tick_ms"] = longestTickMs;
    state.counters["ticks"] = ticks;
    state.counters["table_MB"] = double(sizeof(ResultCell)) * ResultTable::kRows * ResultTable::kLists / 1e6;
    state.counters["peak_rss_MB"] = double(peakRssKiB()) / 1024;
}
BENCHMARK(BM_ReplayFullTable)->Arg(0)->Arg(1)->ArgName("amplitude")->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FrameRedraw(benchmark::State& state) {
    Window w;
    for (auto _ : state) RedrawFrame(w.st());
}
BENCHMARK(BM_FrameRedraw)->Unit(benchmark::kMicrosecond);

// Logging on, every step is its own transmission (three seconds between two
// readings of the clock): every step writes a line of the activity file.
void BM_SweepStepWithSignal(benchmark::State& state) {
    Window w;
    Station& st = w.st();
    st.activity.loggingOn = state.range(0) != 0;
    w.clock.setStepPerReading(3);
    int error = 0;
    w.serial.open(QStringLiteral("/dev/ttyS2"), error);
    PlanState& plan = st.plan;
    plan.scanPlan[1] = ScanRange{100, 3000, 0.025, 1, 1, 0, 0, 0, 0};
    plan.planCount = 1;
    plan.currentRange = 1;
    plan.activeRange = plan.scanPlan[1];
    st.tuning.tuneMHz = 100;
    st.sweep.sweepActive = true;
    st.view.levelGain = 1;
    RedrawFrame(st);
    // Every step heard loud: 30 ms of sound a step, captured 25 ms before it is handed over.
    w.clock.setMonotonicMs(1000000);
    std::vector<qint16> sound(2 * 1323);
    for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = qint16(i % 4 < 2 ? 12000 : -12000);
    for (auto _ : state) {
        state.PauseTiming();
        w.clock.advanceMs(30);
        st.heardLevels.captured(sound.data(), 1323, 2, 44100, w.clock.monotonicMs() - 55);
        state.ResumeTiming();
        SweepStep(st);
        if (st.sweep.resultRow > 300000) st.sweep.resultRow = 0;
        if (w.serial.writes.size() > 10000) w.serial.writes.clear();
    }
    state.counters["records"] = double(st.activity.recent.size());
}
BENCHMARK(BM_SweepStepWithSignal)->Arg(0)->Arg(1)->ArgName("logging")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zorvan
