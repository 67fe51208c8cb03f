// The activity window: showing and sorting 10 000 records, and taking one
// more while full. Counter: longest single call in ms (the stall a user would
// see). The sweep step with logging on and off is in bench_bandscan.
#include "activity/activity_feed.h"
#include "activity/activity_window.h"
#include "bench_window.h"
#include "platform/timer_table.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace zorvan {
namespace {

struct Window : BenchWindow {
    Window() { window->timers().stopAll(); }
};

// This thread's CPU time in ms: on a shared machine the wall time of one call
// says more about the others than about it.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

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
    double longest = 0, longestCpu = 0;
    for (auto _ : state) {
        delete st.activity.window;
        st.activity.window = nullptr;
        auto t0 = std::chrono::steady_clock::now();
        double c0 = cpuMs();
        ActivityWindow* win = ShowActivityWindow(st);
        QApplication::processEvents();
        win->table()->viewport()->repaint();
        longest = std::max(longest, msSince(t0));
        longestCpu = std::max(longestCpu, cpuMs() - c0);
        for (int c = 0; c < 6; ++c) {
            t0 = std::chrono::steady_clock::now();
            c0 = cpuMs();
            win->table()->sortByColumn(c, Qt::AscendingOrder);
            win->table()->viewport()->repaint();
            longest = std::max(longest, msSince(t0));
            longestCpu = std::max(longestCpu, cpuMs() - c0);
        }
    }
    state.counters["longest_ms"] = longest;
    state.counters["longest_cpu_ms"] = longestCpu;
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
    double longest = 0, longestCpu = 0;
    int i = int(kRecentRecords);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuMs();
        KeepRecord(st, someRecord(i++));
        win->table()->viewport()->repaint();
        longest = std::max(longest, msSince(t0));
        longestCpu = std::max(longestCpu, cpuMs() - c0);
    }
    state.counters["longest_ms"] = longest;
    state.counters["longest_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_ActivityWindowTakesARecordWhileFull)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zorvan
