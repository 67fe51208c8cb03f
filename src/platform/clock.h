#pragma once

#include <QDateTime>
#include <QString>

namespace zorvan {

// Date and time of day at one-second resolution. Every reading of the time in
// the station goes through here, so tests can set the clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time, truncated to whole seconds.
    virtual QDateTime now() const = 0;

    QString dateText() const;  // "dd-mm-yy"
    QString timeText() const;  // "hh-mm-ss", 24-hour
    double timeOfDay() const;  // fraction of the day, whole seconds
    // Days (with the time of day as fraction) since a fixed epoch: a reading
    // that keeps growing across midnight, for hold times that must not wrap.
    double dayNumber() const;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

// A clock that shows what it is told, for tests.
class FakeClock : public Clock {
public:
    FakeClock();
    explicit FakeClock(const QDateTime& t) : t_(t) {}
    QDateTime now() const override { return t_; }
    void set(const QDateTime& t) { t_ = t; }
    void advanceSeconds(int s) { t_ = t_.addSecs(s); }

private:
    QDateTime t_;
};

} // namespace zorvan
