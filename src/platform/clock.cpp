#include "platform/clock.h"

namespace zorvan {

namespace {
const QDate kEpoch(1899, 12, 30);
}

QString Clock::dateText() const { return now().date().toString(QStringLiteral("dd-MM-yy")); }

QString Clock::timeText() const { return now().time().toString(QStringLiteral("HH-mm-ss")); }

double Clock::timeOfDay() const { return now().time().msecsSinceStartOfDay() / 1000 / 86400.0; }

double Clock::dayNumber() const { return kEpoch.daysTo(now().date()) + timeOfDay(); }

QDateTime SystemClock::now() const {
    // Dropping the milliseconds as a duration keeps the instant unambiguous in
    // the hour that repeats when summer time ends.
    const QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec());
}

FakeClock::FakeClock() : t_(QDate(2024, 3, 5), QTime(14, 7, 9)) {}

} // namespace zorvan
