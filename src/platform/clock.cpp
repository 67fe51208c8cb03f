#include "platform/clock.h"

#include <ctime>

namespace zorvan {

namespace {
const QDate kEpoch(1899, 12, 30);
}

namespace {
QString dateOf(const QDateTime& t) { return t.date().toString(QStringLiteral("dd-MM-yy")); }
QString timeOf(const QDateTime& t) { return t.time().toString(QStringLiteral("HH-mm-ss")); }
} // namespace

DateTimeTexts Clock::dateAndTime() const {
    const QDateTime t = now();
    return {dateOf(t), timeOf(t)};
}

QString Clock::dateText() const { return dateOf(now()); }

QString Clock::timeText() const { return timeOf(now()); }

// The integer division drops the milliseconds before the floating one: 43200999 ms becomes 43200 s
// and gives 0.5.
double Clock::timeOfDay() const { return now().time().msecsSinceStartOfDay() / 1000 / 86400.0; }

double Clock::dayNumber() const {
    const QDateTime t = now();
    // Date and time of day come from the same reading, so midnight cannot fall between them. 18:00
    // on 1 January 1900 gives 2 + 0.75 = 2.75.
    return kEpoch.daysTo(t.date()) + t.time().msecsSinceStartOfDay() / 1000 / 86400.0;
}

QDateTime SystemClock::now() const {
    // Whole seconds as instants keep the time unambiguous in the hour that
    // repeats when summer time ends. The local time is worked out once a
    // second: each working-out has the C library look at the zone file again,
    // and the status display asks twenty times a second.
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != second_) {
        second_ = second;
        local_ = QDateTime::fromMSecsSinceEpoch(second * 1000);
    }
    return local_;
}

qint64 systemMonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

FakeClock::FakeClock() : t_(QDate(2024, 3, 5), QTime(14, 7, 9)) {}

} // namespace zorvan
