#include "platform/timer_table.h"
#include "platform/virtual_time.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <vector>

using namespace zorvan;

namespace {

// The window's timers on virtual time, each run logged with the moment it ran.
struct Table {
    VirtualTime time{QDateTime(QDate(2026, 5, 4), QTime(23, 59, 59)), 0};
    TimerTable timers;
    std::vector<std::pair<QString, qint64>> runs;
    Table() { timers.useVirtualTime(&time); }
    void add(const char* name, int interval, bool on) {
        const QString n = QString::fromLatin1(name);
        timers.add(n, interval, on);
        timers.setHandler(n, [this, n] { runs.emplace_back(n, time.monotonicMs()); });
    }
    QStringList namesRun() const {
        QStringList out;
        for (const auto& r : runs) out << r.first;
        return out;
    }
};

} // namespace

TEST(VirtualTime, TimersFireWhenDueInDueOrderTheFastOnesBetween) {
    Table t;
    t.add("Timer3", 30, true);
    t.add("Timer9", 1, true);
    t.add("Timer7", 50, false);
    t.time.runFor(60);
    // Every millisecond's tick ran, and each 30 ms step after the ticks that fell due before it.
    int ticks = 0, steps = 0;
    for (const auto& [name, at] : t.runs) {
        if (name == "Timer9") {
            EXPECT_EQ(at, ++ticks) << "tick " << ticks;
        }
        if (name == "Timer3") {
            EXPECT_EQ(at, 30 * ++steps);
        }
        EXPECT_NE(name, "Timer7");
    }
    EXPECT_EQ(ticks, 60);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(t.time.monotonicMs(), 60);
}

TEST(VirtualTime, AHandlerThatSwitchesTimersHasTheLastWord) {
    Table t;
    t.add("Timer3", 30, true);
    t.add("Timer7", 50, false);
    // The step hands over to the hold at 30 ms: the hold first runs 50 ms later.
    t.timers.setHandler("Timer3", [&] {
        t.runs.emplace_back("Timer3", t.time.monotonicMs());
        t.timers.setEnabled("Timer3", false);
        t.timers.setEnabled("Timer7", true);
    });
    t.time.runFor(200);
    ASSERT_GE(t.runs.size(), 2u);
    EXPECT_EQ(t.runs[0], std::make_pair(QString("Timer3"), qint64(30)));
    EXPECT_EQ(t.runs[1], std::make_pair(QString("Timer7"), qint64(80)));
    EXPECT_FALSE(t.namesRun().mid(1).contains("Timer3"));
    // Started again, an enabled timer keeps its phase; a stopped one restarts its interval.
    EXPECT_TRUE(t.timers.isEnabled("Timer7"));
    EXPECT_EQ(t.timers.interval("Timer7"), 50);
}

TEST(VirtualTime, ANestedRunGoesOnWithEveryTimerButTheOneWaiting) {
    // A message box in a handler: time goes on inside its loop.
    Table t;
    t.add("Timer9", 1, true);
    t.add("Timer11", 200, true);
    int boxes = 0;
    t.timers.setHandler("Timer11", [&] {
        t.runs.emplace_back("Timer11", t.time.monotonicMs());
        if (boxes++ == 0) t.time.runFor(1000); // the box waits a second
    });
    t.time.runFor(1300);
    std::vector<qint64> slow;
    for (const auto& [name, at] : t.runs)
        if (name == "Timer11") slow.push_back(at);
    // Not re-entered while its box waits; due again after it returns, once
    // (the ticks missed in the box are not made up; the next is at 1400).
    ASSERT_EQ(slow.size(), 2u);
    EXPECT_EQ(slow[0], 200);
    EXPECT_EQ(slow[1], 1200);
    EXPECT_EQ(std::count_if(t.runs.begin(), t.runs.end(), [](auto& r) { return r.first == "Timer9"; }), 1300);
}

TEST(VirtualTime, AThreadHeldUpRunsWhatFellDueOnceLateThenOnTheInterval) {
    // A write that takes 100 ms at 10 ms: nothing runs meanwhile; the fast tick
    // and the step that fell due run once at 110, then each an interval on.
    Table t;
    t.add("Timer9", 1, true);
    t.add("Timer3", 30, true);
    t.time.at(10, [&] { t.time.hold(100); });
    t.time.runFor(145);
    std::vector<qint64> ticks, steps;
    for (const auto& [name, at] : t.runs) (name == "Timer9" ? ticks : steps).push_back(at);
    EXPECT_EQ(steps, (std::vector<qint64>{110, 140}));
    // 1 … 9, the one due at 10 (after the write) at 110, then 111 … 145.
    std::vector<qint64> expected;
    for (qint64 ms = 1; ms <= 145; ++ms)
        if (ms < 10 || ms > 110) expected.push_back(ms);
    expected.insert(expected.begin() + 9, 110);
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(t.time.monotonicMs(), 145);
}

TEST(VirtualTime, EventsAndPostedWorkRunAtTheirMoment) {
    VirtualTime time(QDateTime(QDate(2026, 5, 4), QTime(23, 59, 59)), 0);
    std::vector<std::pair<int, qint64>> seen;
    QObject context;
    time.at(15, [&] {
        seen.emplace_back(1, time.monotonicMs());
        // Work posted to the window runs before time moves on.
        QTimer::singleShot(0, &context, [&] { seen.emplace_back(2, time.monotonicMs()); });
    });
    time.at(10, [&] { seen.emplace_back(0, time.monotonicMs()); });
    time.runFor(20);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(0, qint64(10)));
    EXPECT_EQ(seen[1], std::make_pair(1, qint64(15)));
    EXPECT_EQ(seen[2], std::make_pair(2, qint64(15)));
    // The date follows the monotonic time, in whole seconds, across midnight.
    EXPECT_EQ(time.timeText(), "23-59-59");
    time.runFor(980);
    EXPECT_EQ(time.dateText(), "05-05-26");
    EXPECT_EQ(time.timeText(), "00-00-00");
}
