// The activity file: CSV read back by Python's csv module, one file a day,
// failures that leave no half line, and a killed writer.
#include "activity/activity_file.h"
#include "activity/activity_recorder.h"
#include "activity/python_csv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorvan::test {
namespace {

// Channel and pass keep the defaults of ActivityRecord, so a test that doesn't set them expects
// empty columns for both. The level has a fraction so that its decimal sign shows in the written
// line.
ActivityRecord record(QDateTime start, double mhz, ActivitySource source, const QString& file = {}) {
    ActivityRecord r;
    r.start = start;
    r.frequencyMHz = mhz;
    r.peakLevel = 1234.5;
    r.seconds = 7;
    r.source = source;
    r.file = file;
    return r;
}

// The rows of a CSV file as Python's csv module reads them, each an object by the header's names.
QJsonArray pythonRows(const QString& path) {
    const QJsonArray all = pythonCsvRows(path);
    QJsonArray rows;
    // Row 0 holds the column names and serves as keys, so data starts at 1. A file without any
    // rows gives an empty array, because the loop never runs.
    for (qsizetype r = 1; r < all.size(); ++r) {
        QJsonObject row;
        for (qsizetype c = 0; c < all[0].toArray().size(); ++c)
            row[all[0].toArray()[c].toString()] = all[r].toArray()[c];
        rows.append(row);
    }
    return rows;
}

// Text ending in a line end yields a last empty string, so the expected sizes below are one more
// than the lines written. A file that can't be opened gives an empty list.
QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n');
}

// The date picks the file name the tests look for, activity-2026-03-14.csv. Midday leaves room to
// add seconds without crossing into the next day.
const QDateTime kNoon(QDate(2026, 3, 14), QTime(12, 0, 5));

TEST(ActivityFile, PythonsCsvReaderFindsEveryColumn) {
    QTemporaryDir dir;
    ActivityFile file;
    QString error;
    ActivityRecord hold =
        record(kNoon, 145.5, ActivitySource::Hold, dir.filePath("145,500__14-03-26__12-00-05.wav"));
    // This record has a pass but no channel and the next one a channel but no pass, so a swap of
    // the two columns would show.
    hold.pass = 3;
    ActivityRecord channel =
        record(kNoon.addSecs(60), 433.075, ActivitySource::Channel, "/rec/запись \"1\".wav");
    channel.channel = 12;
    ASSERT_TRUE(file.append(dir.path(), hold, error)) << error.toStdString();
    ASSERT_TRUE(file.append(dir.path(), channel, error)) << error.toStdString();

    const QString path = dir.filePath("activity-2026-03-14.csv");
    EXPECT_EQ(file.path(), path);
    EXPECT_EQ(linesOf(path).first(), "start,mhz,level,seconds,source,channel,pass,file");
    // The first file name contains commas and the second double quotes and Cyrillic letters. They
    // come back whole only if the field is quoted, inner quotes are escaped and the text is UTF-8.
    const QJsonArray rows = pythonRows(path);
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject a = rows[0].toObject(), b = rows[1].toObject();
    EXPECT_EQ(a["start"].toString(), "2026-03-14T12:00:05");
    EXPECT_EQ(a["mhz"].toString(), "145.500");
    EXPECT_EQ(a["level"].toString(), "1234.5");
    EXPECT_EQ(a["seconds"].toString(), "7");
    EXPECT_EQ(a["source"].toString(), "hold");
    EXPECT_EQ(a["channel"].toString(), "");
    EXPECT_EQ(a["pass"].toString(), "3");
    EXPECT_EQ(a["file"].toString(), hold.file);
    EXPECT_EQ(b["mhz"].toString(), "433.075");
    EXPECT_EQ(b["channel"].toString(), "12");
    EXPECT_EQ(b["source"].toString(), "channel");
    EXPECT_EQ(b["file"].toString(), channel.file);
}

TEST(ActivityFile, TheRegionalCommaNeverReachesTheFile) {
    // A default-constructed QLocale copies the current default. It is put back before the check,
    // since the default is shared by the whole process and would carry over into later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString line = ActivityCsvLine(record(kNoon, 101.7, ActivitySource::Sweep));
    QLocale::setDefault(saved);
    // With a decimal comma, 101.7 would become 101,700 and shift every later column. The three
    // commas at the end stand for empty channel, pass and file.
    EXPECT_EQ(line, "2026-03-14T12:00:05,101.700,1234.5,7,sweep,,,");
}

TEST(ActivityFile, MidnightStartsANewFileEachWithItsHeader) {
    QTemporaryDir dir;
    ActivityFile file;
    QString error;
    // Adding 5 s gives 00:00:03 and adding 9 s gives 00:00:07 on the 15th. The same ActivityFile
    // takes all three, so it must change files by the record's start, not by when it was created.
    const QDateTime beforeMidnight(QDate(2026, 3, 14), QTime(23, 59, 58));
    ASSERT_TRUE(file.append(dir.path(), record(beforeMidnight, 145.5, ActivitySource::Seek), error));
    ASSERT_TRUE(
        file.append(dir.path(), record(beforeMidnight.addSecs(5), 145.6, ActivitySource::Seek), error));
    ASSERT_TRUE(
        file.append(dir.path(), record(beforeMidnight.addSecs(9), 145.7, ActivitySource::Seek), error));
    const QStringList first = linesOf(dir.filePath("activity-2026-03-14.csv"));
    const QStringList second = linesOf(dir.filePath("activity-2026-03-15.csv"));
    ASSERT_EQ(first.size(), 3); // header, one record, the empty text after the last line end
    EXPECT_TRUE(first[1].startsWith("2026-03-14T23:59:58,145.500"));
    ASSERT_EQ(second.size(), 4);
    EXPECT_EQ(second[0], ActivityCsvHeader());
    EXPECT_TRUE(second[1].startsWith("2026-03-15T00:00:03,145.600"));
    EXPECT_TRUE(second[2].startsWith("2026-03-15T00:00:07,145.700"));

    // A second run appends to the day's file without a second header.
    ActivityFile again;
    ASSERT_TRUE(
        again.append(dir.path(), record(beforeMidnight.addSecs(60), 145.8, ActivitySource::Seek), error));
    const QStringList more = linesOf(dir.filePath("activity-2026-03-15.csv"));
    // The header, three records and the empty text after the last line end.
    ASSERT_EQ(more.size(), 5);
    EXPECT_EQ(more.count(ActivityCsvHeader()), 1);
}

TEST(ActivityFile, AFolderThatCannotTakeTheFileIsReported) {
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // One path is an ordinary file and the other doesn't exist; append must not create the missing
    // folder itself.
    for (const QString& folder : {dir.filePath("plain"), dir.filePath("missing")}) {
        ActivityFile file;
        QString error;
        EXPECT_FALSE(file.append(folder, record(kNoon, 145.5, ActivitySource::Seek), error))
            << folder.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // A name taken by a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("activity-2026-03-14.csv"));
    ActivityFile file;
    QString error;
    EXPECT_FALSE(file.append(dir.path(), record(kNoon, 145.5, ActivitySource::Seek), error));
}

TEST(ActivityFile, AFullDiskLeavesNoHalfLineAndTheNextRecordStartsClean) {
    QTemporaryDir dir;
    ActivityFile file;
    QString error;
    ASSERT_TRUE(file.append(dir.path(), record(kNoon, 145.5, ActivitySource::Seek), error));
    const QString path = dir.filePath("activity-2026-03-14.csv");
    const qint64 size = QFileInfo(path).size();

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
    rlimit limited = old;
    // The limit counts from the start of the file, so the existing content plus 10 bytes fit and
    // the rest of the new line is refused. Only the soft limit is lowered, which lets the process
    // raise it again.
    limited.rlim_cur = rlim_t(size + 10); // room for part of a line only
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked after the limit and signal handler are restored, because both
    // apply to the whole process, including anything the test framework writes.
    const bool written =
        file.append(dir.path(), record(kNoon.addSecs(1), 145.6, ActivitySource::Seek), error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    // The bytes that did fit must be gone again, or the next record would continue the broken
    // line.
    EXPECT_EQ(QFileInfo(path).size(), size);

    ASSERT_TRUE(file.append(dir.path(), record(kNoon.addSecs(2), 145.7, ActivitySource::Seek), error));
    const QJsonArray rows = pythonRows(path);
    // The records at 12:00:05 and 12:00:07 remain; the refused one is not written later.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toObject()["mhz"].toString(), "145.700");
}

// A writer killed while a transmission is still open loses that one only.
TEST(ActivityFile, AKilledStationLosesAtMostTheTransmissionInProgress) {
    QTemporaryDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ActivityRecorder recorder;
        ActivityFile file;
        QString error;
        for (int s = 0; s < 40; ++s) {
            ActivityObservation o;
            o.time = kNoon.addSecs(s);
            // Integer division gives four seconds to each frequency: s = 0 to 3 is 145.0 and s =
            // 36 to 39 is 145.9.
            o.frequencyMHz = 145.0 + 0.1 * (s / 4); // each frequency heard 3 s, then quiet
            o.level = s % 4 == 3 ? 0 : 100;
            o.threshold = 10;
            o.source = ActivitySource::Manual;
            if (auto r = recorder.observe(o)) file.append(dir.path(), *r, error);
        }
        // SIGKILL runs no destructors, so the open transmission is not finished and the child's
        // copy of the QTemporaryDir doesn't delete the folder the parent is about to read.
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The signal number below has meaning only if a signal ended the child, so this is asserted
    // first.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    const QJsonArray rows = pythonRows(dir.filePath("activity-2026-03-14.csv"));
    // Ten transmissions: nine ended by the next frequency, the tenth still open.
    ASSERT_EQ(rows.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(rows[i].toObject()["mhz"].toString(), QString::number(145.0 + 0.1 * i, 'f', 3));
        // Heard at seconds 0, 1 and 2 of its four, a transmission lasts 2 s from first to last
        // hearing; the quiet second isn't counted.
        EXPECT_EQ(rows[i].toObject()["seconds"].toString(), "2");
    }
}

} // namespace
} // namespace zorvan::test
