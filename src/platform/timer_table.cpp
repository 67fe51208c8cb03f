#include "platform/timer_table.h"

#include <stdexcept>

namespace zorvan {

void TimerTable::add(const QString& name, int intervalMs, bool enabled) {
    auto e = std::make_shared<Entry>();
    e->timer = std::make_unique<QTimer>();
    e->timer->setObjectName(name);
    e->timer->setTimerType(Qt::PreciseTimer);
    e->timer->setInterval(intervalMs);
    Entry* raw = e.get();
    QObject::connect(raw->timer.get(), &QTimer::timeout, [raw] {
        if (raw->handler) raw->handler();
    });
    timers_.insert(name, e);
    order_ << name;
    if (enabled) e->timer->start();
}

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

void TimerTable::setEnabled(const QString& name, bool on) {
    auto& t = *entry(name).timer;
    if (on && !t.isActive()) t.start();
    else if (!on) t.stop();
}

bool TimerTable::isEnabled(const QString& name) const { return entry(name).timer->isActive(); }

int TimerTable::interval(const QString& name) const { return entry(name).timer->interval(); }

void TimerTable::fire(const QString& name) {
    auto& e = entry(name);
    if (e.handler) e.handler();
}

void TimerTable::stopAll() {
    for (auto& e : timers_) e->timer->stop();
}

} // namespace zorvan
