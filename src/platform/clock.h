#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace zorvan {

// Date and time of day as the station writes them, both from one reading.
struct DateTimeTexts {
    QString date; // "dd-mm-yy"
    QString time; // "hh-mm-ss", 24-hour
};

// Milliseconds of the machine's monotonic clock (never set back, counts on
// while the window is minimized). Capture times of sound chunks are on this
// clock; only the platform adapters and the demo's devices read it directly.
qint64 systemMonotonicMs();

// Date and time of day at one-second resolution, and a monotonic millisecond
// clock for timing tune commands against captured sound. Every reading of the
// time in the station goes through here, so tests can set the clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time, truncated to whole seconds.
    virtual QDateTime now() const = 0;
    // Monotonic milliseconds, on the same scale as the capture times of sound.
    virtual qint64 monotonicMs() const { return systemMonotonicMs(); }

    // Date and time for one name or one display: a single reading, so a name
    // made at midnight never pairs one day's date with the next day's time.
    DateTimeTexts dateAndTime() const;
    // One reading each.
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

private:
    // The local time of the last whole second asked for (user-interface thread).
    mutable qint64 second_ = -1;
    mutable QDateTime local_;
};

// A clock that shows what it is told, for tests.
class FakeClock : public Clock {
public:
    FakeClock();
    explicit FakeClock(const QDateTime& t) : t_(t) {}
    // Each reading moves the clock on by the step (0: it stands still), as a
    // real clock does between two readings.
    QDateTime now() const override {
        const QDateTime t = t_;
        t_ = t_.addSecs(stepPerReading_);
        return t;
    }
    void set(const QDateTime& t) { t_ = t; }
    void advanceSeconds(int s) { t_ = t_.addSecs(s); }
    void setStepPerReading(int seconds) { stepPerReading_ = seconds; }
    // The monotonic clock follows the machine's until a test sets it; from
    // then on it shows what it is told.
    qint64 monotonicMs() const override { return monotonicSet_ ? monotonicMs_ : systemMonotonicMs(); }
    void setMonotonicMs(qint64 ms) {
        monotonicMs_ = ms;
        monotonicSet_ = true;
    }
    void advanceMs(qint64 ms) { setMonotonicMs(monotonicMs() + ms); }

private:
    mutable QDateTime t_;
    int stepPerReading_ = 0;
    qint64 monotonicMs_ = 0;
    bool monotonicSet_ = false;
};

} // namespace zorvan
