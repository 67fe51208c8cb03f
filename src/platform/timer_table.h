#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace zorvan {

class VirtualTime;

// The window's timers by name: one precise QTimer each, or timers of a virtual
// time that runs them in due order. A handler is set by the part that owns the
// tick; `fire` runs one tick directly, for tests.
class TimerTable {
public:
    // The timers added from now on run on `time` instead of Qt's event loop.
    void useVirtualTime(VirtualTime* time) { virtual_ = time; }
    VirtualTime* virtualTime() const { return virtual_; }

    void add(const QString& name, int intervalMs, bool enabled);
    void setHandler(const QString& name, std::function<void()> handler);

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
        void run();
        void setActive(bool on);
        bool active() const;
    };
    Entry& entry(const QString& name);
    const Entry& entry(const QString& name) const;

    QHash<QString, std::shared_ptr<Entry>> timers_;
    QStringList order_;
    VirtualTime* virtual_ = nullptr;
};

} // namespace zorvan
