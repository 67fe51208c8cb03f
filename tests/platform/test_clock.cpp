#include "platform/clock.h"

#include <QThread>
#include <gtest/gtest.h>

#include <vector>

using namespace zorvan;

TEST(Clock, TextsAndTimeOfDay) {
    struct Case {
        QDateTime at;
        const char* date;
        const char* time;
        int secondsOfDay;
    };
    const std::vector<Case> cases = {
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "05-03-24", "14-07-09", 14 * 3600 + 7 * 60 + 9},
        {QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59)), "31-12-09", "23-59-59", 86399},
        {QDateTime(QDate(2031, 1, 1), QTime(0, 0, 0)), "01-01-31", "00-00-00", 0},
        {QDateTime(QDate(2024, 7, 20), QTime(9, 5, 0)), "20-07-24", "09-05-00", 9 * 3600 + 5 * 60},
        // Milliseconds never show: the time of day has whole seconds only.
        {QDateTime(QDate(2024, 7, 20), QTime(12, 0, 0, 999)), "20-07-24", "12-00-00", 12 * 3600},
    };
    for (const auto& c : cases) {
        const FakeClock clock(c.at);
        EXPECT_EQ(clock.dateText(), QString::fromLatin1(c.date));
        EXPECT_EQ(clock.timeText(), QString::fromLatin1(c.time));
        // The time of day is a fraction of 86400 seconds, so noon is 0.5 and midnight is 0.
        EXPECT_DOUBLE_EQ(clock.timeOfDay(), c.secondsOfDay / 86400.0) << c.time;
    }
}

TEST(Clock, DayNumberKeepsGrowingAcrossMidnight) {
    struct Case {
        QDateTime from;
        int seconds;
    };
    const std::vector<Case> cases = {
        {QDateTime(QDate(2024, 3, 5), QTime(23, 59, 50)), 30},  // next day
        {QDateTime(QDate(2024, 2, 28), QTime(23, 0, 0)), 2 * 86400}, // over a leap day
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), 1},  // into a new year
        {QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)), 864},    // 0.01 day within a day
    };
    for (const auto& c : cases) {
        FakeClock clock(c.from);
        const double before = clock.dayNumber();
        clock.advanceSeconds(c.seconds);
        // The difference is in days: 864 seconds must add 0.01, and midnight, a leap day or a new
        // year must not reset the count.
        EXPECT_NEAR(clock.dayNumber() - before, c.seconds / 86400.0, 1e-9) << c.from.toString().toStdString();
    }
}

// A clock that moves on between readings, passing midnight: the date and the
// time of one call belong together.
TEST(Clock, DateAndTimeOfOneCallComeFromOneReading) {
    const QDateTime last(QDate(2024, 3, 14), QTime(23, 59, 59));
    FakeClock clock(last);
    // Each reading moves the clock on one second. A second reading within dateAndTime() would give
    // 00-00-00 beside the old date.
    clock.setStepPerReading(1);
    const DateTimeTexts t = clock.dateAndTime();
    EXPECT_EQ(t.date + ' ' + t.time, QStringLiteral("14-03-24 23-59-59"));

    clock.set(last);
    const double day = clock.dayNumber();
    // Rewinds the clock, which the reading above has moved past midnight, before freezing it for
    // the comparison.
    clock.set(last);
    clock.setStepPerReading(0);
    EXPECT_DOUBLE_EQ(day, clock.dayNumber()) << "the day count of 23:59:59 pairs its own date";
}

TEST(Clock, SystemClockReadsWholeSeconds) {
    const SystemClock clock;
    for (int i = 0; i < 50; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = clock.now();
        const QDateTime after = QDateTime::currentDateTime();
        EXPECT_EQ(now.time().msec(), 0);
        EXPECT_LE(before.addMSecs(-before.time().msec()), now);
        EXPECT_LE(now, after);
    }
    // A reading a second later is a second on, whatever it kept meanwhile.
    const QDateTime first = clock.now();
    QThread::msleep(1001);
    const QDateTime later = clock.now();
    EXPECT_GE(first.secsTo(later), 1);
    EXPECT_LE(later, QDateTime::currentDateTime());
}
