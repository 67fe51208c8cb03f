#include "platform/virtual_time.h"

#include <QCoreApplication>

namespace zorvan {

VirtualTime::VirtualTime(QDateTime startDate, qint64 startMs)
    : startDate_(std::move(startDate)), startMs_(startMs), nowMs_(startMs) {
    deliverPosted = [] { QCoreApplication::sendPostedEvents(); };
}

QDateTime VirtualTime::now() const { return startDate_.addSecs((nowMs_ - startMs_) / 1000); }

VirtualTime::Id VirtualTime::addTimer(std::function<void()> handler) {
    Slot s;
    s.handler = std::move(handler);
    slots_.push_back(std::move(s));
    return Id(slots_.size() - 1);
}

void VirtualTime::schedule(Id id, qint64 dueMs) {
    Slot& s = slots_[std::size_t(id)];
    s.dueMs = dueMs;
    s.seq = nextSeq_++;
    due_.insert({s.dueMs, s.seq, id});
}

void VirtualTime::unschedule(Id id) {
    Slot& s = slots_[std::size_t(id)];
    due_.erase({s.dueMs, s.seq, id});
}

void VirtualTime::start(Id id) {
    Slot& s = slots_[std::size_t(id)];
    // A start restarts the interval, as QTimer::start does.
    if (s.active) unschedule(id);
    s.active = true;
    schedule(id, nowMs_ + std::max(0, s.intervalMs));
}

void VirtualTime::stop(Id id) {
    Slot& s = slots_[std::size_t(id)];
    if (!s.active) return;
    unschedule(id);
    s.active = false;
}

void VirtualTime::at(qint64 atMs, std::function<void()> f) {
    Id id;
    if (!freeEvents_.empty()) {
        id = freeEvents_.back();
        freeEvents_.pop_back();
    } else {
        id = addTimer({});
    }
    Slot& s = slots_[std::size_t(id)];
    s.handler = std::move(f);
    s.periodic = false;
    s.active = true;
    schedule(id, std::max(atMs, nowMs_));
}

bool VirtualTime::runNext(qint64 untilMs) {
    // The earliest due entry whose handler is not running already.
    auto it = due_.begin();
    while (it != due_.end() && slots_[std::size_t(std::get<2>(*it))].running) ++it;
    if (it == due_.end() || std::get<0>(*it) > untilMs) return false;
    const Id id = std::get<2>(*it);
    due_.erase(it);
    Slot& s = slots_[std::size_t(id)];
    nowMs_ = std::max(nowMs_, s.dueMs);
    if (s.periodic) {
        // The next tick is set before this one runs, so a handler that stops
        // or restarts its own timer has the last word. A late tick does not
        // bring the ones it missed: the next is an interval from now.
        const qint64 interval = std::max(1, s.intervalMs);
        schedule(id, s.dueMs + interval < nowMs_ ? nowMs_ + interval : s.dueMs + interval);
    } else {
        s.active = false;
    }
    const bool periodic = s.periodic;
    std::function<void()> f = periodic ? s.handler : std::move(s.handler);
    s.running = true;
    if (f) f();
    slots_[std::size_t(id)].running = false;
    if (!periodic) freeEvents_.push_back(id);
    if (deliverPosted) deliverPosted();
    if (afterEach) afterEach();
    return true;
}

void VirtualTime::runUntil(qint64 untilMs) {
    while (runNext(untilMs)) {
    }
    nowMs_ = std::max(nowMs_, untilMs);
}

bool VirtualTime::runUntil(const std::function<bool()>& done, qint64 limitMs) {
    if (done()) return true;
    while (runNext(limitMs))
        if (done()) return true;
    nowMs_ = std::max(nowMs_, limitMs);
    return done();
}

} // namespace zorvan
