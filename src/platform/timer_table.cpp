#include "platform/timer_table.h"

#include "platform/virtual_time.h"

#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace zorvan {

namespace {

qint64 threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

} // namespace

void TimerTable::add(const QString& name, int intervalMs, bool enabled) {
    auto e = std::make_shared<Entry>();
    Entry* raw = e.get();
    if (virtual_) {
        e->time = virtual_;
        e->virtualId = virtual_->addTimer([raw] { raw->run(); });
        virtual_->setInterval(e->virtualId, intervalMs);
    } else {
        e->timer = std::make_unique<QTimer>();
        e->timer->setObjectName(name);
        e->timer->setTimerType(Qt::PreciseTimer);
        e->timer->setInterval(intervalMs);
        QObject::connect(raw->timer.get(), &QTimer::timeout, [raw] { raw->run(); });
    }
    timers_.insert(name, e);
    order_ << name;
    if (enabled) e->setActive(true);
}

void TimerTable::Entry::setActive(bool on) {
    if (time) {
        if (on && !time->isActive(virtualId)) time->start(virtualId);
        else if (!on) time->stop(virtualId);
        return;
    }
    if (on && !timer->isActive()) timer->start();
    else if (!on) timer->stop();
}

bool TimerTable::Entry::active() const { return time ? time->isActive(virtualId) : timer->isActive(); }

TimerTable::Entry& TimerTable::entry(const QString& name) {
    auto it = timers_.find(name);
    if (it == timers_.end()) throw std::logic_error("no timer " + name.toStdString());
    return **it;
}

const TimerTable::Entry& TimerTable::entry(const QString& name) const {
    auto it = timers_.find(name);
    if (it == timers_.end()) throw std::logic_error("no timer " + name.toStdString());
    return **it;
}

void TimerTable::setHandler(const QString& name, std::function<void()> handler) {
    entry(name).handler = std::move(handler);
}

void TimerTable::setEnabled(const QString& name, bool on) { entry(name).setActive(on); }

bool TimerTable::isEnabled(const QString& name) const { return entry(name).active(); }

int TimerTable::interval(const QString& name) const {
    const Entry& e = entry(name);
    return e.time ? e.time->interval(e.virtualId) : e.timer->interval();
}

void TimerTable::fire(const QString& name) { entry(name).run(); }

void TimerTable::Entry::run() {
    if (!handler) return;
    if (!probed) return handler();
    QElapsedTimer t;
    t.start();
    const qint64 cpu = threadCpuNs();
    handler();
    ++runs.runs;
    runs.longestNs = std::max(runs.longestNs, t.nsecsElapsed());
    runs.longestCpuNs = std::max(runs.longestCpuNs, threadCpuNs() - cpu);
}

void TimerTable::setDurationProbe(bool on) {
    for (auto& e : timers_) {
        e->probed = on;
        if (on) e->runs = {};
    }
}

void TimerTable::stopAll() {
    for (auto& e : timers_) e->setActive(false);
}

} // namespace zorvan
