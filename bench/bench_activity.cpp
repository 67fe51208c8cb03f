// The activity log's cost: a sweep step with a signal, logging on and off
// (every step its own transmission, so every step writes a line: the worst
// case); the activity window showing and sorting 10 000 records, and taking
// one more while full. Counter: longest single call in ms (the stall a user
// would see).
#include "activity/activity_feed.h"
#include "activity/activity_window.h"
#include "bandscan/spectrum_view.h"
#include "bandscan/sweep_engine.h"
#include "bench_window.h"
#include "platform/timer_table.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <chrono>

namespace zorvan {
namespace {

struct Window : BenchWindow {
    Window() { window->timers().stopAll(); }
};

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SweepStepWithSignalLogging(benchmark::State& state) {
    Window w;
    Station& st = w.st();
    st.activity.loggingOn = state.range(0) != 0;
    int error = 0;
    w.serial.open(QStringLiteral("/dev/ttyS2"), error);
    // Three seconds between two readings of the clock: no step joins the one before.
    w.clock.setStepPerReading(3);
    PlanState& plan = st.plan;
    plan.scanPlan[1] = ScanRange{100, 3000, 0.025, 1, 1, 0, 0, 0, 0};
    plan.planCount = 1;
    plan.currentRange = 1;
    plan.activeRange = plan.scanPlan[1];
    st.tuning.tuneMHz = 100;
    st.sweep.sweepActive = true;
    st.view.levelGain = 1;
    RedrawFrame(st);
    for (auto _ : state) {
        st.recorder.signalLevel = 500;
        SweepStep(st);
        if (st.sweep.resultRow > 300000) st.sweep.resultRow = 0;
        if (w.serial.writes.size() > 10000) w.serial.writes.clear();
    }
    state.counters["records"] = double(st.activity.recent.size());
}
BENCHMARK(BM_SweepStepWithSignalLogging)->Arg(0)->Arg(1)->ArgName("logging")->Unit(benchmark::kMicrosecond);

ActivityRecord someRecord(int i) {
    ActivityRecord r;
    r.start = QDateTime(QDate(2026, 3, 14), QTime(0, 0)).addSecs(i * 7);
    r.frequencyMHz = 100 + (i * 7919 % 300000) / 1000.0;
    r.peakLevel = i % 3800;
    r.seconds = i % 60;
    r.source = ActivitySource(i % 5);
    r.pass = i / 100;
    r.file = QStringLiteral("/rec/%1.wav").arg(i);
    return r;
}

// Opening the window on 10 000 records and sorting them by each column.
void BM_ActivityWindowTenThousand(benchmark::State& state) {
    Window w;
    Station& st = w.st();
    for (int i = 0; i < int(kRecentRecords); ++i)
        st.activity.recent.push_back(someRecord(i));
    double longest = 0;
    for (auto _ : state) {
        delete st.activity.window;
        st.activity.window = nullptr;
        auto t0 = std::chrono::steady_clock::now();
        ActivityWindow* win = ShowActivityWindow(st);
        QApplication::processEvents();
        win->table()->viewport()->repaint();
        longest = std::max(longest, msSince(t0));
        for (int c = 0; c < 6; ++c) {
            t0 = std::chrono::steady_clock::now();
            win->table()->sortByColumn(c, Qt::AscendingOrder);
            win->table()->viewport()->repaint();
            longest = std::max(longest, msSince(t0));
        }
    }
    state.counters["longest_ms"] = longest;
    state.counters["rows"] = static_cast<ActivityWindow*>(st.activity.window)->table()->model()->rowCount();
}
BENCHMARK(BM_ActivityWindowTenThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

// One more record into the full, sorted, open table (the oldest goes).
void BM_ActivityWindowTakesARecordWhileFull(benchmark::State& state) {
    Window w;
    Station& st = w.st();
    for (int i = 0; i < int(kRecentRecords); ++i)
        st.activity.recent.push_back(someRecord(i));
    ActivityWindow* win = ShowActivityWindow(st);
    win->table()->sortByColumn(1, Qt::AscendingOrder);
    QApplication::processEvents();
    double longest = 0;
    int i = int(kRecentRecords);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        KeepRecord(st, someRecord(i++));
        win->table()->viewport()->repaint();
        longest = std::max(longest, msSince(t0));
    }
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_ActivityWindowTakesARecordWhileFull)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zorvan
