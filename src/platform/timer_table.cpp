#include "platform/timer_table.h"

#include "platform/virtual_time.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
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

// Own ticks with no other event between them before a timer slows: a tick
// that changes state without an event (a level read into a number that the
// next tick draws) is followed through.
constexpr int kSettleTicks = 3;

} // namespace

// Sees every event of the user-interface thread.
class TimerTable::ActivityWatch : public QObject {
public:
    explicit ActivityWatch(TimerTable& table) : table_(table) {}
    bool eventFilter(QObject* target, QEvent* event) override {
        table_.noteEvent(target, int(event->type()));
        return false;
    }

private:
    TimerTable& table_;
};

// Defined here because watch_ is a unique_ptr to ActivityWatch, whose full definition the header
// does not have.
TimerTable::TimerTable() = default;

TimerTable::~TimerTable() {
    if (watch_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(watch_.get());
}

void TimerTable::slowWhenIdle(const QString& name, int idleIntervalMs) {
    Entry& e = entry(name);
    if ((e.time && !e.time->slowsIdleTimers) || idleIntervalMs <= e.intervalMs) return;
    if (e.idleIntervalMs == 0) slowing_.push_back(&e);
    e.idleIntervalMs = idleIntervalMs;
    if (e.timer) slowTimers_.insert(e.timer.get());
    if (!watch_ && QCoreApplication::instance()) {
        watch_ = std::make_unique<ActivityWatch>(*this);
        QCoreApplication::instance()->installEventFilter(watch_.get());
    }
}

void TimerTable::notNews(const QString& name) {
    Entry& e = entry(name);
    e.quiet = true;
    if (e.timer) quietTimers_.insert(e.timer.get());
}

void TimerTable::noteEvent(QObject* target, int eventType) {
    // A slowing timer's own tick is no news, nor is data merely passed on.
    if (eventType == QEvent::Timer && (slowTimers_.contains(target) || quietTimers_.contains(target))) return;
    if ((eventType == QEvent::Timer || eventType == QEvent::MetaCall) &&
        target->objectName() == QLatin1String(kNotActivityName))
        return;
    news();
}

void TimerTable::noteVirtualTick(const Entry& e) {
    // No event of Qt's tells of a virtual tick: it is news here, as on Qt's loop.
    if (e.idleIntervalMs == 0 && !e.quiet) news();
}

void TimerTable::news() {
    for (Entry* e : slowing_)
        e->activity();
}

void TimerTable::Entry::activity() {
    quietTicks = 0;
    // Restarting an active timer makes its next tick one interval from now.
    if (currentInterval() != intervalMs) setCurrentInterval(intervalMs);
}

int TimerTable::Entry::currentInterval() const {
    return time ? time->interval(virtualId) : timer->interval();
}

void TimerTable::Entry::setCurrentInterval(int ms) {
    if (timer) return timer->setInterval(ms);
    // As QTimer::setInterval: a running timer starts its new interval now.
    time->setInterval(virtualId, ms);
    if (time->isActive(virtualId)) time->start(virtualId);
}

int TimerTable::currentInterval(const QString& name) const {
    return entry(name).currentInterval();
}

void TimerTable::add(const QString& name, int intervalMs, bool enabled) {
    auto e = std::make_shared<Entry>();
    Entry* raw = e.get();
    e->intervalMs = intervalMs;
    if (virtual_) {
        e->time = virtual_;
        e->virtualId = virtual_->addTimer([this, raw] {
            noteVirtualTick(*raw);
            raw->run();
        });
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
    if (!on) return time ? time->stop(virtualId) : timer->stop();
    if (active()) return;
    quietTicks = 0;
    // A timer turned on ticks at its own interval at once, as a change is news.
    if (currentInterval() != intervalMs) setCurrentInterval(intervalMs);
    time ? time->start(virtualId) : timer->start();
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

TimerTable::Handle TimerTable::handle(const QString& name) { return Handle(&entry(name)); }

void TimerTable::Handle::setEnabled(bool on) const { entry_->setActive(on); }

bool TimerTable::Handle::isEnabled() const { return entry_->active(); }

void TimerTable::setEnabled(const QString& name, bool on) { entry(name).setActive(on); }

bool TimerTable::isEnabled(const QString& name) const { return entry(name).active(); }

int TimerTable::interval(const QString& name) const {
    return entry(name).intervalMs;
}

// Runs even when the timer is stopped, and counts as one of its own ticks, both toward slowing and
// in the probe.
void TimerTable::fire(const QString& name) { entry(name).run(); }

void TimerTable::Entry::run() {
    if (idleIntervalMs > 0 && ++quietTicks >= kSettleTicks && currentInterval() != idleIntervalMs)
        setCurrentInterval(idleIntervalMs);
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
        // Turning the probe off keeps the figures, so they can be read afterwards.
        e->probed = on;
        if (on) e->runs = {};
    }
}

void TimerTable::stopAll() {
    for (auto& e : timers_) e->setActive(false);
}

} // namespace zorvan
