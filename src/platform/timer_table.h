#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace zorvan {

class VirtualTime;

// Events that are no news to a timer that slows when idle: objects with this
// name only pass data on (a capture stream's chunks, its delivery timer); what they change that a
// tick shows arrives as an event of its own (a filled buffer handed back).
inline constexpr char kNotActivityName[] = "zorvan: not activity";

// The window's timers by name: one precise QTimer each, or timers of a virtual
// time that runs them in due order. A handler is set by the part that owns the
// tick; `fire` runs one tick directly, for tests.
class TimerTable {
    struct Entry;

public:
    // One timer found once by name: switching or asking it on a tick looks
    // nothing up. It stays good as long as the table.
    class Handle {
    public:
        Handle() = default;
        void setEnabled(bool on) const;
        bool isEnabled() const;

    private:
        friend class TimerTable;
        explicit Handle(Entry* entry) : entry_(entry) {}
        Entry* entry_ = nullptr;
    };

    // The timers added from now on run on `time` instead of Qt's event loop.
    void useVirtualTime(VirtualTime* time) { virtual_ = time; }
    VirtualTime* virtualTime() const { return virtual_; }

    TimerTable();
    ~TimerTable();
    TimerTable(const TimerTable&) = delete;
    TimerTable& operator=(const TimerTable&) = delete;

    void add(const QString& name, int intervalMs, bool enabled);
    // For a tick that only shows or sends what other events changed: it keeps
    // its interval while the event loop has anything else to do (input, serial
    // or network data, a filled capture buffer, another timer, a repaint), and
    // for a few of its own ticks after that, then runs every `idleIntervalMs`
    // until the next event. The first event after a quiet spell brings the
    // short interval back at once, so a change is still taken within a tick
    // or two, while a window at rest is not woken a thousand times a second.
    // On virtual time only if that time slows idle timers
    // (VirtualTime::slowsIdleTimers); otherwise the timer keeps its interval.
    void slowWhenIdle(const QString& name, int idleIntervalMs);
    // A timer whose ticks are no news to the timers that slow when idle: what it
    // changes that they show comes as an event of its own (a watch that looks
    // and, once in a long while, acts through a posted call), or its handler
    // tells `news()`.
    void notNews(const QString& name);
    // Something the timers that slow when idle show changed with no event of
    // its own (a tick that is no news moved something this time): they take
    // their short interval again, as after an event.
    void news();
    // The interval the timer runs at this moment (the idle one while slowed).
    int currentInterval(const QString& name) const;
    void setHandler(const QString& name, std::function<void()> handler);
    // The timer of a name added before; an unknown name throws, as everywhere here.
    Handle handle(const QString& name);

    void setEnabled(const QString& name, bool on);
    bool isEnabled(const QString& name) const;
    int interval(const QString& name) const;
    void fire(const QString& name);
    QStringList names() const { return order_; }
    // Stops every timer (used when the window closes).
    void stopAll();

    // How long handlers hold the window's thread, for measurements: while the
    // probe is on, every run of a handler is timed, in wall time and in the
    // thread's own CPU time (wall time also counts what other processes took
    // while the handler ran). Turning it on clears the figures.
    struct HandlerRuns {
        int runs = 0;
        qint64 longestNs = 0;
        qint64 longestCpuNs = 0;
    };
    void setDurationProbe(bool on);
    HandlerRuns handlerRuns(const QString& name) const { return entry(name).runs; }

private:
    struct Entry {
        std::unique_ptr<QTimer> timer; // null on virtual time
        VirtualTime* time = nullptr;
        int virtualId = -1;
        std::function<void()> handler;
        bool probed = false;
        HandlerRuns runs;
        int intervalMs = 0;
        int idleIntervalMs = 0; // 0: never slows
        int quietTicks = 0;     // own ticks since the last other event
        bool quiet = false;     // its ticks are no news
        void run();
        void activity();
        void setActive(bool on);
        bool active() const;
        int currentInterval() const;
        void setCurrentInterval(int ms);
    };
    Entry& entry(const QString& name);
    const Entry& entry(const QString& name) const;

    class ActivityWatch;
    void noteEvent(QObject* target, int eventType);
    void noteVirtualTick(const Entry& e);

    QHash<QString, std::shared_ptr<Entry>> timers_;
    std::unique_ptr<ActivityWatch> watch_; // while a timer slows when idle
    std::vector<Entry*> slowing_;          // those timers, in the order they were told
    QSet<const QObject*> slowTimers_;      // their QTimers
    QSet<const QObject*> quietTimers_;     // QTimers whose ticks are no news
    QStringList order_;
    VirtualTime* virtual_ = nullptr;
};

using TimerHandle = TimerTable::Handle;

} // namespace zorvan
