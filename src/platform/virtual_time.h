#pragma once

#include "platform/clock.h"

#include <QDateTime>
#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace zorvan {

// Time that moves only when it is run: the window's timers and any events of
// a simulation fire when they are due, in the order they are due, and the
// clock reads the moment being run. Used instead of Qt's timers and the
// machine's clock where a run must be exact and repeatable (the whole station
// in simulated time, and window tests that let the timers interleave).
//
// Timers behave as Qt's precise timers: a started timer first fires one
// interval later and then every interval; one held up past its ticks (a
// blocked thread, a handler waiting in a box) fires once late and goes on
// an interval after that, the ticks it missed are not made up; a handler that
// is still running is not entered again by a nested run (a message box's own
// loop); events posted to the window in a handler are delivered before time
// moves on.
class VirtualTime : public Clock {
public:
    using Id = int;

    // The date and time of day at monotonic time `startMs`.
    explicit VirtualTime(QDateTime startDate = QDateTime(QDate(2026, 5, 4), QTime(9, 0, 0)),
                         qint64 startMs = 1'000'000);

    QDateTime now() const override;
    qint64 monotonicMs() const override { return nowMs_; }

    // A periodic timer, stopped.
    Id addTimer(std::function<void()> handler);
    void setInterval(Id id, int intervalMs) { slots_[std::size_t(id)].intervalMs = intervalMs; }
    int interval(Id id) const { return slots_[std::size_t(id)].intervalMs; }
    void start(Id id);
    void stop(Id id);
    bool isActive(Id id) const { return slots_[std::size_t(id)].active; }

    // Runs `f` once at `atMs` (now, when that has passed), after what is due before it.
    void at(qint64 atMs, std::function<void()> f);

    // The thread is held this long by a call that blocks (a slow disk): the
    // clock moves on and nothing runs; what fell due meanwhile runs late.
    void hold(qint64 ms) { nowMs_ += std::max<qint64>(0, ms); }

    // Runs everything due up to and including `untilMs`, in due order (equal
    // times in the order they were scheduled), and leaves the clock there.
    void runUntil(qint64 untilMs);
    void runFor(qint64 ms) { runUntil(nowMs_ + ms); }
    // Runs until `done` holds after a handler, or `limitMs` is reached; true when it held.
    bool runUntil(const std::function<bool()>& done, qint64 limitMs);

    // Timers that slow when idle (TimerTable::slowWhenIdle) slow on this time
    // too, every event of the window and every tick of another timer being
    // news to them as on Qt's loop: for a test that counts what wakes a
    // window at rest. Off (the simulation of the whole station, the default)
    // every timer keeps its interval. Set before the timers are added.
    bool slowsIdleTimers = false;
    // Called after every handler and event has run (checks of a simulation).
    std::function<void()> afterEach;
    // Delivers what handlers posted to the window; the default sends Qt's posted events.
    std::function<void()> deliverPosted;

private:
    struct Slot {
        std::function<void()> handler;
        int intervalMs = 0;
        bool active = false;
        bool running = false;
        bool periodic = true;
        qint64 dueMs = 0;
        quint64 seq = 0;
    };
    using Key = std::tuple<qint64, quint64, Id>;
    void schedule(Id id, qint64 dueMs);
    void unschedule(Id id);
    bool runNext(qint64 untilMs);

    QDateTime startDate_;
    qint64 startMs_;
    qint64 nowMs_;
    quint64 nextSeq_ = 0;
    std::vector<Slot> slots_;
    std::vector<Id> freeEvents_; // one-shot slots to reuse
    std::set<Key> due_;
};

} // namespace zorvan
