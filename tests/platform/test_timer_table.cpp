#include "platform/timer_table.h"
#include "platform/virtual_time.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QThread>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace zorvan;

namespace {

struct Design {
    const char* name;
    int interval;
    bool enabled;
};

// A few timers as the window declares them, design states included.
const std::vector<Design> kDesign = {
    {"tmrTimer", 1, true}, {"TMRComm", 1000, false}, {"Timer3", 30, false},
    {"Timer9", 1, true},   {"Timer11", 200, false},
};

// Generous bound for a real tick to arrive; only a hang can reach it.
constexpr int kTickBoundMs = 10000;

} // namespace

TEST(TimerTable, StartsInTheDesignStates) {
    TimerTable t;
    for (const auto& d : kDesign) t.add(d.name, d.interval, d.enabled);
    QStringList names;
    for (const auto& d : kDesign) {
        names << d.name;
        EXPECT_EQ(t.isEnabled(d.name), d.enabled) << d.name;
        EXPECT_EQ(t.interval(d.name), d.interval) << d.name;
    }
    EXPECT_EQ(t.names(), names);
}

TEST(TimerTable, SetEnabledSwitchesOnAndOff) {
    struct Case {
        bool design, set;
    };
    const std::vector<Case> cases = {{false, true}, {true, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        TimerTable t;
        t.add("Timer5", 20, c.design);
        t.setEnabled("Timer5", c.set);
        EXPECT_EQ(t.isEnabled("Timer5"), c.set) << c.design << " -> " << c.set;
        EXPECT_EQ(t.interval("Timer5"), 20);
    }
}

TEST(TimerTable, EnablingAnEnabledTimerKeepsItRunning) {
    // Were each enable a restart, a timer enabled again and again more often
    // than its interval would never come due.
    TimerTable t;
    int ticks = 0;
    t.add("Timer2", 300, true);
    t.setHandler("Timer2", [&] { ++ticks; });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            t.setEnabled("Timer2", true);
            return ticks > 0;
        },
        kTickBoundMs));
}

TEST(TimerTable, FireRunsTheHandlerAndLeavesTheStateAlone) {
    TimerTable t;
    std::vector<QString> ran;
    t.add("Timer7", 50, false);
    t.add("Timer8", 1, false);
    t.fire("Timer7"); // no handler yet: nothing happens
    t.setHandler("Timer7", [&] { ran.push_back("first"); });
    t.fire("Timer7");
    t.setHandler("Timer7", [&] { ran.push_back("second"); });
    t.fire("Timer7");
    EXPECT_EQ(ran, (std::vector<QString>{"first", "second"}));
    EXPECT_FALSE(t.isEnabled("Timer7"));
    EXPECT_THROW(t.fire("Timer99"), std::logic_error);
    EXPECT_THROW(t.setEnabled("Timer99", true), std::logic_error);
}

TEST(TimerTable, RealTicksReachOnlyEnabledTimers) {
    TimerTable t;
    int fast = 0, off = 0, stopped = 0;
    t.add("Timer4", 5, true);
    t.add("Timer10", 1, false);
    t.add("Timer6", 1, true);
    t.setHandler("Timer4", [&] { ++fast; });
    t.setHandler("Timer10", [&] { ++off; });
    t.setHandler("Timer6", [&] { ++stopped; });
    t.setEnabled("Timer6", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fast >= 3; }, kTickBoundMs));
    EXPECT_EQ(off, 0);
    EXPECT_EQ(stopped, 0);

    t.stopAll();
    const int fastAtStop = fast;
    for (const auto& n : t.names()) EXPECT_FALSE(t.isEnabled(n)) << n.toStdString();
    // Twenty ticks of the 1 ms timer span several intervals of the stopped 5 ms one.
    t.setEnabled("Timer10", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return off >= 20; }, kTickBoundMs));
    EXPECT_EQ(fast, fastAtStop);
}

// The probe counts the runs of each handler, real ticks and fired ones, and
// keeps the longest; a run that sleeps 30 ms lasts at least that long.
TEST(TimerTable, DurationProbeKeepsTheLongestRunOfEachHandler) {
    TimerTable t;
    bool slow = false;
    t.add("Timer3", 1, true);
    t.add("TMRComm", 1000, false);
    t.setHandler("Timer3", [] {});
    t.setHandler("TMRComm", [&] {
        if (slow) QThread::msleep(30);
    });
    t.fire("TMRComm");
    EXPECT_EQ(t.handlerRuns("TMRComm").runs, 0) << "nothing is counted while the probe is off";

    t.setDurationProbe(true);
    slow = true;
    t.fire("TMRComm");
    slow = false;
    t.fire("TMRComm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.handlerRuns("Timer3").runs >= 3; }, kTickBoundMs));
    EXPECT_EQ(t.handlerRuns("TMRComm").runs, 2);
    EXPECT_GE(t.handlerRuns("TMRComm").longestNs, 30'000'000);
    EXPECT_LT(t.handlerRuns("TMRComm").longestCpuNs, t.handlerRuns("TMRComm").longestNs) << "a sleep takes no CPU";

    t.setDurationProbe(false);
    const int ticks = t.handlerRuns("Timer3").runs;
    t.fire("Timer3");
    EXPECT_EQ(t.handlerRuns("Timer3").runs, ticks) << "off again, the figures stay as they were";
    t.setDurationProbe(true);
    EXPECT_EQ(t.handlerRuns("TMRComm").runs, 0) << "on again, it starts afresh";
    EXPECT_EQ(t.handlerRuns("TMRComm").longestNs, 0);
}

namespace {

// An object whose events only count as the loop having something to do.
struct Bystander : QObject {
    int events = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) ++events;
        return QObject::event(e);
    }
};

// Waits until the slowing timer has slowed; false when it never does.
bool slowed(TimerTable& t, const QString& name, int idleMs) {
    return QTest::qWaitFor([&] { return t.currentInterval(name) == idleMs; }, kTickBoundMs);
}

} // namespace

TEST(TimerTable, ATimerThatSlowsWhenIdleWakesOnAnyOtherEvent) {
    TimerTable t;
    t.add("tmrTimer", 1, true);
    t.add("Timer3", 30, false);
    int ticks = 0;
    t.setHandler("tmrTimer", [&] { ++ticks; });
    t.slowWhenIdle("tmrTimer", 20);

    // Nothing else happens: after a few ticks of its own it runs at the idle
    // pace, while it still counts as enabled at its own interval.
    ASSERT_TRUE(slowed(t, "tmrTimer", 20));
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(t.isEnabled("tmrTimer"));
    EXPECT_EQ(t.interval("tmrTimer"), 1);

    // Each kind of news brings the short interval back at once: an event
    // posted to any object, another timer of the table, a timer switched on anew.
    const std::vector<std::pair<const char*, std::function<void()>>> news = {
        {"posted event", [] {
             static Bystander b;
             QCoreApplication::postEvent(&b, new QEvent(QEvent::User));
             QCoreApplication::sendPostedEvents(&b);
         }},
        {"other timer", [&] {
             t.setEnabled("Timer3", true);
             EXPECT_TRUE(QTest::qWaitFor([&] { return t.currentInterval("tmrTimer") == 1; }, kTickBoundMs));
             t.setEnabled("Timer3", false);
         }},
        {"switched on again", [&] {
             t.setEnabled("tmrTimer", false);
             t.setEnabled("tmrTimer", true);
         }},
    };
    for (const auto& [what, happen] : news) {
        ASSERT_TRUE(slowed(t, "tmrTimer", 20)) << what;
        happen();
        EXPECT_EQ(t.currentInterval("tmrTimer"), 1) << what;
        const int before = ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > before; }, kTickBoundMs)) << what;
    }
}

TEST(TimerTable, DataMerelyPassedOnIsNoNews) {
    TimerTable t;
    t.add("Timer4", 1, true);
    t.slowWhenIdle("Timer4", 20);
    ASSERT_TRUE(slowed(t, "Timer4", 20));
    // A capture stream's chunk delivery: queued calls to an object so named.
    QObject chunks;
    chunks.setObjectName(QLatin1String(kNotActivityName));
    int delivered = 0;
    for (int i = 0; i < 5; ++i) QMetaObject::invokeMethod(&chunks, [&] { ++delivered; }, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(&chunks);
    EXPECT_EQ(delivered, 5);
    EXPECT_EQ(t.currentInterval("Timer4"), 20);
}

TEST(TimerTable, TheTicksOfATimerThatIsNoNewsLeaveTheSlowTimerSlow) {
    TimerTable t;
    t.add("Timer4", 1, true);
    t.add("tmrSoundWatch", 5, true);
    t.add("Timer3", 5, false);
    int watched = 0;
    t.setHandler("tmrSoundWatch", [&] { ++watched; });
    t.slowWhenIdle("Timer4", 200);
    t.notNews("tmrSoundWatch");
    ASSERT_TRUE(slowed(t, "Timer4", 200));
    // Many of the watch's ticks within one idle interval of the slow timer.
    const int before = watched;
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched >= before + 5; }, kTickBoundMs));
    EXPECT_EQ(t.currentInterval("Timer4"), 200);
    // Another timer still is news.
    t.setEnabled("Timer3", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.currentInterval("Timer4") == 1; }, kTickBoundMs));
}

TEST(TimerTable, OnVirtualTimeATimerNeverSlows) {
    VirtualTime time;
    TimerTable t;
    t.useVirtualTime(&time);
    t.add("tmrTimer", 1, true);
    int ticks = 0;
    t.setHandler("tmrTimer", [&] { ++ticks; });
    t.slowWhenIdle("tmrTimer", 20);
    time.runFor(100);
    EXPECT_GE(ticks, 99);
    EXPECT_EQ(t.currentInterval("tmrTimer"), 1);
}

// On a virtual time that slows idle timers, as on Qt's loop: a slowed timer's
// ticks in the few milliseconds after each kind of happening.
TEST(TimerTable, OnAVirtualTimeThatSlowsIdleTimersOnlyNewsWakesASlowedTimer) {
    struct Case {
        const char* what;
        std::function<void(TimerTable&)> happen;
        bool news;
    };
    // Timer3 ticks once, 5 ms after it is switched on; Timer2, whose ticks are
    // no news, likewise, telling news when `moved`.
    bool moved = false;
    const std::vector<Case> cases = {
        {"nothing", [](TimerTable&) {}, false},
        {"a tick of another timer", [](TimerTable& t) { t.setEnabled("Timer3", true); }, true},
        {"a tick that is no news",
         [&](TimerTable& t) {
             moved = false;
             t.setEnabled("Timer2", true);
         },
         false},
        {"a tick that is no news but moved something",
         [&](TimerTable& t) {
             moved = true;
             t.setEnabled("Timer2", true);
         },
         true},
        {"a posted event",
         [](TimerTable&) {
             static Bystander b;
             QCoreApplication::postEvent(&b, new QEvent(QEvent::User));
             QCoreApplication::sendPostedEvents(&b);
         },
         true},
        {"the slowed timer switched on anew",
         [](TimerTable& t) {
             t.setEnabled("Timer4", false);
             t.setEnabled("Timer4", true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualTime time;
        time.slowsIdleTimers = true;
        TimerTable t;
        t.useVirtualTime(&time);
        t.add("Timer4", 1, true);
        t.add("Timer3", 5, false);
        t.add("Timer2", 5, false);
        t.slowWhenIdle("Timer4", 100);
        t.notNews("Timer2");
        int ticks = 0;
        t.setHandler("Timer4", [&] { ++ticks; });
        t.setHandler("Timer3", [&] { t.setEnabled("Timer3", false); });
        t.setHandler("Timer2", [&] {
            t.setEnabled("Timer2", false);
            if (moved) t.news();
        });
        time.runFor(10);
        ASSERT_EQ(t.currentInterval("Timer4"), 100) << "slowed after a few ticks of its own";
        EXPECT_EQ(t.interval("Timer4"), 1);

        ticks = 0;
        c.happen(t);
        time.runFor(10);
        if (c.news)
            EXPECT_GT(ticks, 0);
        else
            EXPECT_EQ(ticks, 0);
        // Either way it slows again, and looks at its idle pace meanwhile.
        EXPECT_EQ(t.currentInterval("Timer4"), 100);
        ticks = 0;
        time.runFor(250);
        EXPECT_EQ(ticks, 2);
    }
}
