// Starting, stopping, resetting and ending a sweep on the real window, the
// controls it locks, and the result files it saves and loads: real SQLite
// files in a temporary home, read back with the sqlite3 command.
#include "bandscan_rig.h"
#include "support/receiver_sound.h"

#include "bandscan/sweep_control.h"
#include "platform/widgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

constexpr int kNfm6 = 4;

QString sqlite(const QString& file, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList resultFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
}

// A sweep of 100..100.1 MHz at 25 kHz (five steps a pass) with a signal now and then.
struct SweepRig : BandScanRig {
    explicit SweepRig(const QLocale& locale = LocaleGuard::point()) : BandScanRig(locale) {
        clock.set(QDateTime(QDate(2024, 12, 14), QTime(15, 30, 5)));
        addRange("100", "100.1", "25", kNfm6, 0);
    }
    QString dataFolder() { return home.path() + QStringLiteral("/zorvan"); }
    bool on(const char* t) { return window->timers().isEnabled(t); }
    // Runs whole passes with the level on every third step.
    void passes(int n) {
        for (int k = 0; k < 5 * n; ++k) {
            setLevel(k % 3 == 1 ? 300 : 0);
            fire("Timer3");
        }
        setLevel(0);
    }
};

TEST(SweepControl, StartOnAnEmptyPlanOnlySendsTheAntennaAndRedraws) {
    BandScanRig rig;
    rig.setText("Text11", "old base");
    rig.press("Command47");
    EXPECT_EQ(rig.messages(), QStringList{"задайте параметры сканирования"});
    EXPECT_EQ(rig.take(), QByteArray("J4701\r\n")); // range 0 is empty: antenna on
    EXPECT_EQ(rig.text("Text11"), "база");
    EXPECT_TRUE(rig.window->timers().isEnabled("Timer1"));
    EXPECT_FALSE(rig.window->timers().isEnabled("Timer3"));
    EXPECT_FALSE(rig.station().sweep.sweepActive);
    EXPECT_TRUE(rig.enabled("Command61"));
}

TEST(SweepControl, TheSweepLocksItsControlsAndStopFreesThem) {
    for (bool portOpen : {true, false}) {
        SCOPED_TRACE(portOpen);
        SweepRig rig;
        rig.press("Command47");
        for (const SweepLockedControl& c : SweepLockedControls())
            EXPECT_FALSE(rig.enabled(c.name)) << c.name;
        // The tabs too: a click on either leaves the sweep's "стоп" usable.
        EXPECT_FALSE(rig.enabled("TabStrip1"));
        auto* tabs = rig.get<TabStrip>("TabStrip1");
        for (int tab : {1, 2}) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        EXPECT_TRUE(rig.enabled("Command48"));
        EXPECT_TRUE(rig.get<QWidget>("Command48")->isVisible());
        EXPECT_TRUE(rig.on("Timer3"));
        for (const char* free : {"Command48", "Command52", "HScroll1", "HScroll2", "Command46", "Command64",
                                 "Command67", "Command50", "Command51", "VScroll6"})
            EXPECT_TRUE(rig.enabled(free)) << free;
        if (!portOpen) rig.serial.close();
        rig.type("Text1", "123");
        rig.press("Command48");
        for (const SweepLockedControl& c : SweepLockedControls()) {
            const bool closePort = QByteArray(c.name) == "BTNCloseCom";
            EXPECT_EQ(rig.enabled(c.name), !closePort || portOpen) << c.name;
        }
        EXPECT_TRUE(rig.enabled("TabStrip1"));
        EXPECT_EQ(rig.text("Text1"), "");
        EXPECT_EQ(rig.station().plan.activeRange.startMHz, 0);
        EXPECT_FALSE(rig.on("Timer3"));
        EXPECT_FALSE(rig.station().sweep.sweepActive);
        EXPECT_FALSE(rig.station().recorder.monitoringActive);
    }
}

TEST(SweepControl, StartAfterResetBeginsAtRangeOneWithAnEmptyTableAndAfterStopResumes) {
    SweepRig rig;
    rig.addRange("200", "201", "25", kNfm6, 0);
    rig.press("Command47");
    rig.passes(1);
    ASSERT_EQ(rig.station().plan.currentRange, 2);
    const double stoppedAt = rig.station().tuning.tuneMHz;
    const int slot = rig.station().sweep.resultSlot;
    rig.press("Command48");
    rig.press("Command47");
    rig.fire("Timer3");
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, stoppedAt + 0.025);
    EXPECT_EQ(rig.station().sweep.resultSlot, slot + 1); // the resume's pass marker after what was there
    EXPECT_EQ(rig.station().plan.currentRange, 2);

    rig.press("Command48");
    rig.press("Command49");
    EXPECT_TRUE(rig.station().plan.freshStart);
    EXPECT_EQ(rig.cell(0, 0).frequencyMHz, 0);
    rig.press("Command47");
    EXPECT_EQ(rig.station().plan.currentRange, 1);
    EXPECT_EQ(rig.station().sweep.resultRow, 0);
    EXPECT_EQ(rig.station().sweep.resultSlot, 0);
    rig.fire("Timer3");
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 100.025);
    EXPECT_EQ(rig.station().sweep.passCount, 1);
}

// Every entry of the table up to the row in use.
int entries(SweepRig& rig) {
    int n = 0;
    for (int r = 0; r <= rig.station().sweep.resultRow; ++r)
        for (int l = 0; l < ResultTable::kLists; ++l)
            if (rig.cell(r, l).frequencyMHz != 0) ++n;
    return n;
}

// "пуск" after "стоп" goes on with the table as it was, wherever the sweep
// happened to stop; only a new scan begins with an empty one.
TEST(SweepControl, AResumeKeepsTheTableWhereverTheSweepStopped) {
    struct Case {
        const char* what;
        int steps;         // steps before "стоп"
        bool failedSave;   // " сохранить" into a missing folder before the resume
    };
    const Case cases[] = {{"right after a pass began", 5, false},
                          {"mid-pass", 7, false},
                          {"after a save that failed", 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SweepRig rig;
        rig.press("Command47");
        rig.passes(2);
        for (int k = 0; k < c.steps; ++k) {
            rig.setLevel(300);
            rig.fire("Timer3");
        }
        rig.press("Command48");
        if (c.failedSave) {
            rig.setText("Text20", rig.home.path() + "/missing");
            rig.press("Command65");
            ASSERT_EQ(rig.messages().size(), 1);
        }
        const int before = entries(rig), passes = rig.station().sweep.passCount;
        ASSERT_GT(before, 4);
        rig.press("Command47");
        rig.setLevel(0);
        rig.fire("Timer3");
        EXPECT_EQ(entries(rig), before + 1); // the resume's pass marker after what was there
        EXPECT_EQ(rig.station().sweep.passCount, passes);
    }
}

TEST(SweepControl, AComparisonBaseLoadedBeforeAddingARangeStaysForTheFirstStart) {
    SweepRig rig;
    rig.press("Command47");
    rig.passes(3);
    rig.press("Command48");
    rig.press("Command65");
    ASSERT_TRUE(rig.messages().isEmpty()) << rig.messages().join("|").toStdString();
    const QString file = rig.dataFolder() + "/" + resultFiles(rig.dataFolder()).value(0);
    rig.press("Command49");
    rig.dialogs.fileAnswers.push_back(file);
    rig.press("Command37");
    ASSERT_TRUE(rig.messages().isEmpty()) << rig.messages().join("|").toStdString();
    const ResultCell kept = rig.cell(0, 5);
    ASSERT_NE(kept.frequencyMHz, 0);

    rig.addRange("300", "300.1", "25", kNfm6, 0);
    rig.press("Command47");
    rig.fire("Timer3");
    EXPECT_DOUBLE_EQ(rig.cell(0, 5).frequencyMHz, kept.frequencyMHz);
    EXPECT_EQ(rig.cell(0, 5).level, kept.level);
}

// A save that fails leaves the station as it was: stopped in range 2, the
// sweep goes on in range 2 with range 2's step.
TEST(SweepControl, AFailedSaveLeavesTheTuningAsItWas) {
    SweepRig rig;
    rig.addRange("200", "201", "50", kNfm6, 0);
    rig.press("Command47");
    rig.passes(1);
    rig.fire("Timer3");
    rig.fire("Timer3");
    rig.press("Command48");
    ASSERT_EQ(rig.station().plan.currentRange, 2);
    const double stoppedAt = rig.station().tuning.tuneMHz;
    const TuningState tuning = rig.station().tuning;
    const QString squelch = rig.station().panel.squelchCommand;
    rig.setText("Text20", rig.home.path() + "/missing");
    rig.take();

    rig.press("Command65");
    ASSERT_EQ(rig.messages().size(), 1);
    EXPECT_EQ(rig.take(), QByteArray()); // no antenna or squelch command for range 1
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, stoppedAt);
    EXPECT_EQ(rig.station().tuning.modeCode, tuning.modeCode);
    EXPECT_EQ(rig.station().tuning.filterCode, tuning.filterCode);
    EXPECT_EQ(rig.station().panel.squelchCommand, squelch);
    EXPECT_DOUBLE_EQ(rig.station().plan.activeRange.stepMHz, 0.05);
    EXPECT_DOUBLE_EQ(rig.station().sweep.currentEndMHz, 201);

    rig.press("Command47");
    rig.fire("Timer3");
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, stoppedAt + 0.05);
    EXPECT_EQ(rig.station().plan.currentRange, 2);

    // Saved after all, the file still carries range 1's step in its header.
    rig.press("Command48");
    rig.setText("Text20", rig.dataFolder());
    rig.station().sweep.resultRow = 4; // rows enough for the header records
    rig.press("Command65");
    ASSERT_EQ(rig.messages().size(), 1) << rig.messages().join("|").toStdString();
    const QString file = rig.dataFolder() + "/14-12-24__15-30-05.mdb";
    EXPECT_EQ(sqlite(file, "SELECT nnn FROM SCANNER WHERE rowid = 3;"), "0.025");
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 100);
    EXPECT_DOUBLE_EQ(rig.station().plan.activeRange.stepMHz, 0.025);
}

// The default folder that cannot be made (a plain file has its name).
TEST(SweepControl, ASaveWhoseFolderCannotBeMadeSaysWhyInRussian) {
    SweepRig rig;
    QFile blocker(rig.dataFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rig.setText("Text20", "D:\\");
    rig.press("Command47");
    rig.passes(1);
    rig.press("Command48");
    rig.press("Command65");
    ASSERT_EQ(rig.messages().size(), 1);
    EXPECT_EQ(rig.messages()[0], "Не удалось сохранить результаты сканирования\n" + rig.dataFolder() +
                                     "/14-12-24__15-30-05.mdb\nне удалось создать каталог");
}

// Where the table is emptied for a new scan, the rows the replay draws go too.
TEST(SweepControl, ANewScanReplaysNoRowsOfTheOldOne) {
    for (const char* how : {"сброс", "сохранить"}) {
        SCOPED_TRACE(how);
        SweepRig rig;
        rig.press("Command47");
        rig.passes(30);
        rig.press("Command48");
        ASSERT_GT(rig.station().sweep.resultRow, 0);
        // As a loaded comparison base leaves it: rows for the replay.
        rig.station().sweep.rowsComplete = float(rig.station().sweep.resultRow);
        rig.press(QByteArray(how) == "сброс" ? "Command49" : "Command65");
        EXPECT_EQ(rig.station().sweep.rowsComplete, 0);
        rig.press("Command47");
        EXPECT_EQ(rig.station().sweep.rowsComplete, 0);
    }
}

// " сохранить" is there for the table a stopped sweep left, also after the
// operator has looked at another panel; an empty table has nothing to save.
TEST(SweepControl, ATableLeftByAStopCanBeSavedAfterAPanelSwitch) {
    SweepRig rig;
    rig.press("Command47");
    rig.passes(1);
    rig.press("Command48");
    ASSERT_TRUE(rig.enabled("Command65"));
    rig.press("Command95");
    EXPECT_FALSE(rig.enabled("Command65"));
    rig.press("Command96");
    EXPECT_TRUE(rig.enabled("Command65"));
    rig.press("Command65");
    EXPECT_TRUE(rig.messages().isEmpty()) << rig.messages().join("|").toStdString();
    EXPECT_EQ(resultFiles(rig.dataFolder()).size(), 1);

    rig.press("Command95");
    rig.press("Command96");
    EXPECT_FALSE(rig.enabled("Command65"));
}

TEST(SweepControl, EndOfScanThatCannotSaveStopsTheSweepAndKeepsTheTable) {
    SweepRig rig;
    rig.setText("Text20", rig.home.path() + "/no/such/folder");
    rig.press("Command47");
    rig.station().tuning.tuneMHz = 100.0;
    rig.passes(150);
    ASSERT_EQ(rig.station().sweep.bandHeight, 19);
    ASSERT_TRUE(rig.on("Timer8"));
    const int rows = rig.station().sweep.resultRow;
    const ResultCell first = rig.cell(0, 1);
    rig.station().sweep.holdState = 2; // a hold begun but not yet recording
    rig.fire("Timer8");

    ASSERT_EQ(rig.messages().size(), 1);
    EXPECT_TRUE(rig.messages()[0].startsWith("Не удалось сохранить результаты сканирования\n" + rig.home.path() +
                                             "/no/such/folder/14-12-24__15-30-05.mdb\n"))
        << rig.messages()[0].toStdString();
    EXPECT_FALSE(rig.on("Timer3"));
    EXPECT_FALSE(rig.on("Timer8"));
    EXPECT_FALSE(rig.on("Timer7"));
    EXPECT_FALSE(rig.station().sweep.sweepActive);
    EXPECT_EQ(rig.station().sweep.holdState, 0);
    EXPECT_EQ(rig.station().sweep.resultRow, rows);
    EXPECT_DOUBLE_EQ(rig.cell(0, 1).frequencyMHz, first.frequencyMHz);
    EXPECT_EQ(rig.cell(0, 1).level, first.level);
    for (const char* name : {"Command37", "VScroll3", "VScroll7", "Command47"}) EXPECT_TRUE(rig.enabled(name)) << name;
    EXPECT_FALSE(QFileInfo::exists(rig.home.path() + "/no"));
}

TEST(SweepControl, ManualSaveThatFailsClearsNothing) {
    SweepRig rig;
    rig.setText("Text20", rig.home.path() + "/missing");
    rig.press("Command47");
    rig.passes(2);
    rig.press("Command48");
    const int rows = rig.station().sweep.resultRow, slot = rig.station().sweep.resultSlot;
    const double f = rig.cell(0, 1).frequencyMHz;
    rig.press("Command65");
    ASSERT_EQ(rig.messages().size(), 1);
    EXPECT_TRUE(rig.messages()[0].startsWith("Не удалось сохранить результаты сканирования\n"));
    EXPECT_EQ(rig.station().sweep.resultRow, rows);
    EXPECT_EQ(rig.station().sweep.resultSlot, slot);
    EXPECT_DOUBLE_EQ(rig.cell(0, 1).frequencyMHz, f);
    EXPECT_EQ(rig.station().sweep.passCount, 3);
    EXPECT_FALSE(rig.station().plan.freshStart);
}

TEST(SweepControl, LoadingCancelledOrFromABadFileChangesNothing) {
    struct Case {
        const char* what;
        QByteArray content; // empty: the dialog is cancelled
    };
    const Case cases[] = {{"cancelled", {}}, {"garbage", QByteArray(5000, 'x')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SweepRig rig;
        rig.press("Command47");
        rig.passes(1);
        rig.press("Command48");
        const double f = rig.cell(0, 1).frequencyMHz;
        const float rowsComplete = rig.station().sweep.rowsComplete;
        QString path;
        if (!c.content.isEmpty()) {
            path = rig.home.path() + "/bad.mdb";
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        rig.dialogs.fileAnswers.push_back(path);
        rig.setText("Text11", "база");
        rig.press("Command37");
        EXPECT_EQ(rig.messages().size(), c.content.isEmpty() ? 0 : 1);
        if (!c.content.isEmpty()) {
            EXPECT_TRUE(rig.messages()[0].startsWith("Не удалось загрузить базу\n" + path + "\n"));
        }
        EXPECT_DOUBLE_EQ(rig.cell(0, 1).frequencyMHz, f);
        EXPECT_EQ(rig.station().sweep.rowsComplete, rowsComplete);
        EXPECT_EQ(rig.text("Text11"), "база");
    }
}

TEST(SweepControl, EndOfScanSavesClearsAndStartsAgainFromRangeOne) {
    SweepRig rig;
    rig.addRange("200", "200.1", "25", kNfm6, 0);
    rig.press("Command47");
    rig.passes(300); // 150 passes of two ranges
    ASSERT_TRUE(rig.on("Timer8"));
    const int rows = rig.station().sweep.resultRow;
    rig.fire("Timer8");
    EXPECT_TRUE(rig.messages().isEmpty()) << rig.messages().join("|").toStdString();
    ASSERT_EQ(resultFiles(rig.dataFolder()), QStringList{"14-12-24__15-30-05.mdb"});
    const QString file = rig.dataFolder() + "/14-12-24__15-30-05.mdb";
    EXPECT_EQ(sqlite(file, "SELECT count(*) FROM SCANNER;").toInt(), rows + 1);
    EXPECT_EQ(sqlite(file, "SELECT nnn FROM SCANNER WHERE rowid = 4;"), QString::number(rows));
    EXPECT_EQ(sqlite(file, "SELECT nnn FROM SCANNER WHERE rowid = 5;"), "19");
    // Cleared and running again from range 1.
    EXPECT_EQ(rig.cell(0, 0).frequencyMHz, 0);
    EXPECT_TRUE(rig.on("Timer3"));
    EXPECT_TRUE(rig.station().sweep.sweepActive);
    EXPECT_EQ(rig.station().sweep.passCount, 1);
    EXPECT_EQ(rig.station().sweep.bandHeight, 3000);
    EXPECT_EQ(rig.station().plan.currentRange, 1);
    rig.fire("Timer3");
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 100.025);
    EXPECT_EQ(rig.cell(0, 0).level, 4000);
    EXPECT_FALSE(rig.enabled("Command37")); // left locked by the end of scan
    EXPECT_FALSE(rig.enabled("Command47"));

    // The row limit ends a scan too; a second save in the same second takes the next name.
    rig.station().sweep.resultRow = 320000;
    // Every step heard: each stores a pair once its sound is in.
    ReceiverSound sound(rig, [](double, qint64) { return 20000; });
    // Each step first switches the end of scan off: it runs before the next step.
    for (int k = 0; k < 20 && !rig.on("Timer8"); ++k) sound.tick("Timer3", 30);
    ASSERT_TRUE(rig.on("Timer8"));
    rig.fire("Timer8");
    EXPECT_EQ(resultFiles(rig.dataFolder()), (QStringList{"14-12-24__15-30-05.mdb", "14-12-24__15-30-05_2.mdb"}));
    EXPECT_EQ(rig.station().sweep.resultRow, 0);
}

// The end-of-pass marker may be the entry that completes the row at the
// limit; the ordinary entries after it are past their limit all the same.
TEST(SweepControl, AnEntryPastTheRowLimitEndsTheScanAlsoWhereAMarkerCompletedTheRow) {
    SweepRig rig;
    rig.press("Command47");
    for (int k = 0; k < 4; ++k)
        rig.fire("Timer3"); // the pass's marker and 100.025 .. 100.1
    rig.station().sweep.resultRow = 320000;
    rig.station().sweep.resultSlot = 9;
    rig.fire("Timer3"); // past the range's end: the pass is over
    ASSERT_EQ(rig.station().sweep.passCount, 2);
    ASSERT_EQ(rig.station().sweep.resultRow, 320001);
    EXPECT_EQ(rig.cell(320000, 9).level, 4000);
    EXPECT_FALSE(rig.on("Timer8")); // a marker's own limit is higher
    rig.fire("Timer3");             // the new pass's marker, an ordinary entry
    EXPECT_EQ(rig.cell(320001, 0).level, 4000);
    EXPECT_TRUE(rig.on("Timer8"));
}

// "стоп" settles the steps still waiting for their sound; should those
// entries pass the row limit, the sweep stays stopped (no save, no restart)
// and the next "пуск" ends the scan at its first entry.
TEST(SweepControl, AStopWhoseLastEntriesPassTheRowLimitStaysStopped) {
    SweepRig rig;
    ReceiverSound sound(rig, [](double, qint64) { return 20000; });
    sound.advance(100); // the capture is running
    rig.press("Command47");
    for (int k = 0; k < 3; ++k)
        sound.tick("Timer3", 30);
    ASSERT_FALSE(rig.station().sweep.pendingSteps.empty());
    rig.station().sweep.resultRow = 320000;
    rig.station().sweep.resultSlot = 9;
    rig.press("Command48");
    ASSERT_EQ(rig.station().sweep.resultRow, 320001);
    EXPECT_FALSE(rig.on("Timer8"));
    EXPECT_FALSE(rig.station().sweep.sweepActive);

    rig.press("Command47");
    sound.tick("Timer3", 30);
    ASSERT_TRUE(rig.on("Timer8"));
    rig.fire("Timer8");
    EXPECT_TRUE(rig.messages().isEmpty()) << rig.messages().join("|").toStdString();
    EXPECT_EQ(resultFiles(rig.dataFolder()), QStringList{"14-12-24__15-30-05.mdb"});
    EXPECT_EQ(rig.station().sweep.resultRow, 0);
}

TEST(SweepControl, SavedResultsLoadBackAsTheComparisonBase) {
    struct Case {
        const char* what;
        int lastRow;         // resultRow at the save
        bool entries;
    };
    const Case cases[] = {{"several rows", 3, true}, {"40 001 records", 40000, true}, {"empty table", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SweepRig rig(LocaleGuard::comma());
        rig.press("Command47");
        if (c.entries) rig.passes(8);
        rig.press("Command48");
        SweepState& s = rig.station().sweep;
        if (c.entries) {
            s.resultRow = c.lastRow;
            s.resultTable.at(c.lastRow, 9) = ResultCell{3299.999, 1234.5};
        } else {
            s.resultTable.clear();
            s.resultRow = 0;
        }
        s.passCount = 3;
        s.bandHeight = 1000;
        std::vector<ResultCell> saved(std::size_t(c.lastRow + 1) * 10);
        for (int r = 0; r <= c.lastRow; ++r)
            for (int l = 0; l < 10; ++l) saved[std::size_t(r) * 10 + l] = s.resultTable.at(r, l);

        rig.press("Command65");
        ASSERT_TRUE(rig.messages().isEmpty()) << rig.messages().join("|").toStdString();
        ASSERT_EQ(resultFiles(rig.dataFolder()).size(), 1);
        const QString file = rig.dataFolder() + "/" + resultFiles(rig.dataFolder())[0];
        EXPECT_EQ(rig.cell(0, 0).frequencyMHz, 0); // the save cleared the table
        EXPECT_TRUE(rig.station().plan.freshStart);
        EXPECT_EQ(sqlite(file, "SELECT count(*) FROM SCANNER;").toInt(), c.lastRow + 1);
        EXPECT_EQ(sqlite(file, "SELECT group_concat(name, ',') FROM pragma_table_info('SCANNER');"),
                  "f1,a1,f2,a2,f3,a3,f4,a4,f5,a5,f6,a6,f7,a7,f8,a8,f9,a9,f10,a10,nnn");
        if (c.entries) {
            EXPECT_EQ(sqlite(file, "SELECT a10 FROM SCANNER ORDER BY rowid DESC LIMIT 1;"), "1234,5");
        }

        // Loaded under a point locale, the comma texts still read as numbers.
        LocaleGuard point(LocaleGuard::point());
        rig.dialogs.fileAnswers.push_back(file);
        rig.press("Command37");
        ASSERT_TRUE(rig.messages().isEmpty()) << rig.messages().join("|").toStdString();
        EXPECT_EQ(rig.text("Text11"), file);
        EXPECT_TRUE(rig.on("Timer1"));
        for (int r = 0; r <= c.lastRow; ++r)
            for (int l = 0; l < 10; ++l) {
                const ResultCell& want = saved[std::size_t(r) * 10 + l];
                const ResultCell& got = rig.cell(r, l);
                // Files keep 15 significant digits, as the number texts do.
                auto same = [](double a, double b) { return std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(a)); };
                if (!same(want.frequencyMHz, got.frequencyMHz) || !same(want.level, got.level)) {
                    ADD_FAILURE() << "row " << r << " list " << l << ": " << got.frequencyMHz << " " << got.level
                                  << " instead of " << want.frequencyMHz << " " << want.level;
                    r = c.lastRow;
                    break;
                }
            }
        if (c.lastRow >= 4) {
            EXPECT_EQ(s.rowsComplete, c.lastRow);
            EXPECT_DOUBLE_EQ(s.bandHeight, 999.99);
        } else {
            EXPECT_DOUBLE_EQ(s.bandHeight, 3000); // the save's rewind; the file has no record 4
        }
    }
}

TEST(SweepControl, FilesWithoutTheTableOrWithWildHeadersLoadSafely) {
    SweepRig rig;
    const QString noTable = rig.home.path() + "/other.mdb";
    sqlite(noTable, "CREATE TABLE OTHER (x TEXT);");
    rig.dialogs.fileAnswers.push_back(noTable);
    rig.press("Command37");
    ASSERT_EQ(rig.messages().size(), 1);
    EXPECT_TRUE(rig.messages()[0].startsWith("Не удалось загрузить базу\n" + noTable + "\n"));

    const QString wild = rig.home.path() + "/wild.mdb";
    QString create = "CREATE TABLE SCANNER (f1 TEXT, a1 TEXT, f2 TEXT, a2 TEXT, f3 TEXT, a3 TEXT, f4 TEXT, a4 TEXT, "
                     "f5 TEXT, a5 TEXT, f6 TEXT, a6 TEXT, f7 TEXT, a7 TEXT, f8 TEXT, a8 TEXT, f9 TEXT, a9 TEXT, "
                     "f10 TEXT, a10 TEXT, nnn TEXT);";
    for (const char* nnn : {"1", "2", "3", "1e12", "-5", "7"})
        create += QStringLiteral("INSERT INTO SCANNER (f1, a1, nnn) VALUES ('145,5', 'inf', '%1');").arg(nnn);
    sqlite(wild, create);
    rig.dialogs.fileAnswers.push_back(wild);
    rig.press("Command37");
    EXPECT_EQ(rig.messages().size(), 1);
    EXPECT_EQ(rig.station().sweep.rowsComplete, 5);
    EXPECT_EQ(rig.station().sweep.bandHeight, 20);
    EXPECT_DOUBLE_EQ(rig.cell(5, 0).frequencyMHz, 145.5);
    EXPECT_EQ(rig.cell(5, 0).level, 0);
    // The replay of the loaded table runs to its end.
    rig.fire("Timer1");
    rig.fire("Timer10");
    EXPECT_FALSE(rig.on("Timer10"));
}

TEST(SweepControl, EndOfScanOnAFullDiskLeavesNoFileAndKeepsTheTable) {
    SweepRig rig;
    rig.press("Command47");
    rig.passes(2);
    SweepState& s = rig.station().sweep;
    for (int r = 1; r <= 40000; ++r)
        for (int l = 0; l < 10; ++l) s.resultTable.at(r, l) = ResultCell{100 + r * 0.001, 100.0 + l};
    s.resultRow = 40000;
    QDir().mkpath(rig.dataFolder());

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
    rlimit limited = old;
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    rig.fire("Timer8");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    ASSERT_EQ(rig.messages().size(), 1);
    EXPECT_TRUE(rig.messages()[0].startsWith("Не удалось сохранить результаты сканирования\n"));
    EXPECT_TRUE(QDir(rig.dataFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(s.resultRow, 40000);
    EXPECT_DOUBLE_EQ(s.resultTable.at(40000, 9).level, 109);
    EXPECT_FALSE(rig.on("Timer3"));
    EXPECT_FALSE(s.sweepActive);
}

TEST(SweepControl, TheDefaultFolderIsMadeForTheFirstSave) {
    SweepRig rig;
    ASSERT_FALSE(QFileInfo::exists(rig.dataFolder()));
    ASSERT_EQ(rig.text("Text20"), rig.dataFolder());
    // " сохранить" waits for a sweep to have stopped.
    EXPECT_FALSE(rig.enabled("Command65"));
    rig.press("Command47");
    rig.press("Command48");
    rig.press("Command65");
    EXPECT_TRUE(rig.messages().isEmpty());
    EXPECT_EQ(resultFiles(rig.dataFolder()), QStringList{"14-12-24__15-30-05.mdb"});
}

} // namespace
} // namespace zorvan::test
