// The activity log on the real window: a sweep over simulated stations, a
// hold's recording, the window and its menus, "добавить в каналы" and the
// channel file saved after it.
#include "activity/activity_rig.h"
#include "activity/activity_table.h"
#include "activity/lockout_list.h"
#include "activity/python_csv.h"
#include "channels/channel_controls.h"
#include "channels/channel_files.h"
#include "channels/channel_rig.h"
#include "platform/dialogs.h"
#include "platform/number_text.h"
#include "platform/virtual_time.h"

#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <gtest/gtest.h>
#include <limits>

namespace zorvan::test {
namespace {

TEST(ActivityOfASweep, EveryStationEveryPassOneRecordAtItsFrequency) {
    SweepRig rig;
    rig.sweep(2);
    const auto& recent = rig.station().activity.recent;
    ASSERT_EQ(recent.size(), 6u);
    const double stations[] = {145.45, 145.6, 145.7};
    const int strengths[] = {200, 120, 60};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ActivityRecord& r = recent[i];
        EXPECT_EQ(r.source, ActivitySource::Sweep);
        EXPECT_DOUBLE_EQ(r.frequencyMHz, stations[i % 3]);
        EXPECT_NEAR(r.peakLevel, rig.levelOfStrength(strengths[i % 3]), 0.5);
        EXPECT_EQ(r.seconds, 2); // three steps of a second each
        EXPECT_EQ(r.pass, int(i / 3) + 1);
        EXPECT_EQ(r.modeCode, "05");
        EXPECT_TRUE(r.file.isEmpty());
    }
    EXPECT_LT(recent[0].start, recent[1].start);

    const QJsonArray rows = pythonCsvRows(rig.activityFile());
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].toArray().toVariantList(),
              QVariantList({"start", "mhz", "level", "seconds", "source", "channel", "pass", "file"}));
    const QJsonArray second = rows[2].toArray();
    EXPECT_EQ(second[0].toString(), recent[1].start.toString(Qt::ISODate));
    EXPECT_EQ(second[1].toString(), "145.600");
    EXPECT_EQ(second[3].toString(), "2");
    EXPECT_EQ(second[4].toString(), "sweep");
    EXPECT_EQ(second[5].toString(), "");
    EXPECT_EQ(rows[6].toArray()[6].toString(), "2");
}

TEST(ActivityOfASweep, LoggingOffKeepsNothing) {
    SweepRig rig;
    rig.station().activity.loggingOn = false;
    rig.sweep(1);
    EXPECT_TRUE(rig.station().activity.recent.empty());
    EXPECT_FALSE(QFileInfo::exists(rig.activityFile()));
}

TEST(ActivityOfAHold, TheRecordNamesTheHoldsRecording) {
    BandScanRig rig;
    rig.clock.set(QDateTime(QDate(2024, 12, 14), QTime(15, 30, 5)));
    // A station on 145.500 that stops transmitting at `quietFromMs` (capture time).
    qint64 quietFromMs = std::numeric_limits<qint64>::max();
    ReceiverSound sound(rig, [&quietFromMs](double mhz, qint64 at) {
        return std::abs(mhz - 145.5) < 0.0075 && at < quietFromMs ? 20000 : 0;
    });
    rig.addRange("145", "146", "25", kNfm6, 1); // hold 10 s
    rig.press("Command47");
    for (int k = 0; k < 80 && !rig.window->timers().isEnabled("Timer7"); ++k)
        sound.tick("Timer3", 30);
    ASSERT_TRUE(rig.window->timers().isEnabled("Timer7"));
    rig.fire("Timer7"); // the recording starts
    ASSERT_TRUE(rig.station().waveIn.recordingActive());
    // Its first sound is written (a recording without any leaves no file).
    rig.audio.feed(1, QByteArray(int(rig.station().waveIn.recordBufferBytes()), '\x11'));
    QCoreApplication::sendPostedEvents();
    // Heard for the hold's first two seconds, a second a tick.
    quietFromMs = rig.clock.monotonicMs() + 1500;
    for (int s = 1; s <= 10 && rig.station().sweep.holdState != 0; ++s) {
        rig.clock.advanceSeconds(1);
        sound.advance(1000);
        rig.fire("Timer7");
    }
    ASSERT_EQ(rig.station().sweep.holdState, 0);
    // The sweep goes on; its steps decided after the hold end the hold's transmission.
    for (int k = 0; k < 10; ++k)
        sound.tick("Timer3", 30);
    const auto& recent = rig.station().activity.recent;
    ASSERT_EQ(recent.size(), 1u);
    const ActivityRecord& r = recent[0];
    EXPECT_EQ(r.source, ActivitySource::Hold);
    EXPECT_DOUBLE_EQ(r.frequencyMHz, 145.5);
    const QString wav = QDir(rig.home.path() + "/zorvan").filePath("145,500__14-12-24__15-30-05.wav");
    EXPECT_EQ(r.file, wav);
    EXPECT_TRUE(QFileInfo::exists(wav));
    EXPECT_EQ(r.seconds, 2);
    EXPECT_EQ(r.pass, 1);
    const QJsonArray rows =
        pythonCsvRows(QDir(rig.home.path() + "/zorvan").filePath("activity-2024-12-14.csv"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toArray()[7].toString(), wav);
    EXPECT_EQ(rows[1].toArray()[4].toString(), "hold");
}

// Seeking up at 10 kHz over a station whose sound comes late: the seek steps
// past it before it is heard, stops and tunes back. The one record is the
// seek's, at the station, with the level heard there.
// A station heard over five 5 kHz steps either side of its centre, loudest there.
std::function<int(double, qint64)> skirtedStation(double mhz) {
    return [mhz](double f, qint64) {
        const double d = std::abs(f - mhz);
        return d < 0.0126 ? int(20000 * (1 - d / 0.0126)) : 0;
    };
}

// On virtual time (every timer in its order): the hold waits for the run of
// heard steps to end, rests on its loudest step, and each pass gives one
// record there, the sweep going on above the run after the hold.
TEST(ActivityOfAHold, AHoldRestsOnTheStationsCentreWithOneRecordAPass) {
    VirtualTime time;
    BandScanRig rig(LocaleGuard::point(), nullptr, &time);
    VirtualReceiverSound sound(rig, time, skirtedStation(100.3));
    rig.addRange("100.2", "100.4", "5", kNfm6, 1); // hold 10 s
    rig.press("Command47");
    const SweepState& s = rig.station().sweep;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(time.runUntil([&] { return s.holdState == 1; }, time.monotonicMs() + 20000));
        EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 100.3);
        QByteArray lastTune;
        for (const QByteArray& w : rig.serial.writes)
            if (w.startsWith("K0")) lastTune = w;
        EXPECT_TRUE(lastTune.startsWith("K00100300000")) << lastTune.constData();
        ASSERT_TRUE(time.runUntil([&] { return s.holdState == 0; }, time.monotonicMs() + 15000));
    }
    ASSERT_TRUE(time.runUntil([&] { return s.passCount == 3; }, time.monotonicMs() + 20000));
    time.runFor(500);
    const auto& recent = rig.station().activity.recent;
    ASSERT_EQ(recent.size(), 2u);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recent[i].source, ActivitySource::Hold);
        EXPECT_DOUBLE_EQ(recent[i].frequencyMHz, 100.3);
        EXPECT_EQ(recent[i].pass, int(i) + 1);
    }
}

// A station on the seam of two ranges, the first at 100 kHz steps tuning one
// quiet step past its end, the next coming up to the station again at 5 kHz:
// one record a pass, at the station.
TEST(ActivityOfASweep, AStationOnTheSeamOfTwoRangesHasOneRecordAPass) {
    VirtualTime time;
    BandScanRig rig(LocaleGuard::point(), nullptr, &time);
    VirtualReceiverSound sound(rig, time, skirtedStation(100.305));
    rig.addRange("100.1", "100.3", "100", kNfm6, 0);
    rig.addRange("100.3", "100.5", "5", kNfm6, 0);
    rig.press("Command47");
    ASSERT_TRUE(time.runUntil([&] { return rig.station().sweep.passCount == 3; }, time.monotonicMs() + 20000));
    time.runFor(3500); // the join gap and a tick: the second pass's record is closed
    const auto& recent = rig.station().activity.recent;
    ASSERT_GE(recent.size(), 2u);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recent[i].pass, int(i) + 1) << "one record a pass";
        EXPECT_NEAR(recent[i].frequencyMHz, 100.305, 0.0051);
    }
}

// "стоп" while a station is being heard: its record is on disk at once, not
// when the program closes.
TEST(ActivityOnStop, TheOpenRecordIsWrittenWhenTheSweepStops) {
    VirtualTime time;
    BandScanRig rig(LocaleGuard::point(), nullptr, &time);
    VirtualReceiverSound sound(rig, time, skirtedStation(100.3));
    rig.addRange("100.2", "100.4", "5", kNfm6, 0);
    rig.press("Command47");
    ASSERT_TRUE(time.runUntil([&] { return rig.station().activity.recorder.transmissionOpen(); },
                              time.monotonicMs() + 5000));
    rig.press("Command48");
    EXPECT_FALSE(rig.station().activity.recorder.transmissionOpen());
    const QString file = QDir(rig.home.path() + "/zorvan")
                             .filePath(time.now().toString(QStringLiteral("'activity-'yyyy-MM-dd'.csv'")));
    const QJsonArray rows = pythonCsvRows(file);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toArray()[4].toString(), "sweep");
}

TEST(ActivityOfASeek, TheRecordIsAtTheStationTheSeekStoppedOn) {
    PanelRig rig;
    rig.clock.set(QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0)));
    bool on = true;
    ReceiverSound sound(
        rig, [&on](double mhz, qint64) { return on && std::abs(mhz - 145.56) < 0.0075 ? 20000 : 0; }, 60,
        120);
    // The meter's tick runs beside the seek's, as in the program.
    const auto tick = [&] {
        rig.fire("tmrTimer");
        sound.tick("Timer2", 50);
    };
    rig.setText("Text8", "145.5");
    rig.click("Command35");
    rig.click("Command33"); // 10 kHz
    EnsureLevelMonitoring(rig.station());
    sound.advance(200);
    rig.click("Command2"); // seek up
    double highest = 0;
    for (int k = 0; k < 40 && rig.station().tuning.seekDirection != 0; ++k) {
        tick();
        highest = std::max(highest, rig.station().tuning.tuneMHz);
    }
    ASSERT_EQ(rig.station().tuning.seekDirection, 0);
    ASSERT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 145.56);
    ASSERT_GT(highest, 145.56) << "it had stepped on before the sound came";
    for (int k = 0; k < 20; ++k) // a second on the station
        tick();
    on = false;
    rig.clock.advanceSeconds(3);
    for (int k = 0; k < 20; ++k)
        tick();

    const auto& recent = rig.station().activity.recent;
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].source, ActivitySource::Seek);
    EXPECT_DOUBLE_EQ(recent[0].frequencyMHz, 145.56);
    EXPECT_NEAR(recent[0].peakLevel, LevelOfPeak(rig.station(), 20000), 0.5);
}

TEST(ActivityFileFailure, OneMessagePerRunAndTheStationGoesOn) {
    SweepRig rig;
    QFile plain(rig.home.path() + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    rig.station().recorder.audioFolder = plain.fileName(); // a folder that can never be made
    rig.sweep(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.station().activity.recent.size(), 6u);
    ASSERT_EQ(rig.messages().size(), 1);
    EXPECT_TRUE(rig.messages()[0].contains(plain.fileName()));
}

TEST(ActivityWindow, OpensFromTheSignalLogsMenuSortsAndFilters) {
    SweepRig rig;
    rig.sweep(2);
    EXPECT_EQ(rig.menuEntries(rig.get<QWidget>("Picture9")), QStringList{"журнал активности…"});
    ASSERT_TRUE(rig.chooseFromMenu(rig.get<QWidget>("Picture9"), "журнал активности…"));
    ActivityWindow* w = rig.activityWindow();
    ASSERT_TRUE(w && w->isVisible());
    QTableView* table = w->table();
    ASSERT_EQ(table->model()->rowCount(), 6);
    // Newest first as it opens; a click on "МГц" sorts by frequency.
    EXPECT_EQ(table->model()->index(0, ActivityTableModel::Frequency).data().toString(), "145.700");
    auto* header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(ActivityTableModel::Frequency) + 10, 5));
    QStringList shown;
    for (int r = 0; r < 6; ++r)
        shown << table->model()->index(r, ActivityTableModel::Frequency).data().toString();
    EXPECT_TRUE(shown == QStringList({"145.450", "145.450", "145.600", "145.600", "145.700", "145.700"}) ||
                shown == QStringList({"145.700", "145.700", "145.600", "145.600", "145.450", "145.450"}))
        << shown.join(' ').toStdString();

    // A range typed with the regional comma, then a source that has none.
    auto* from = w->findChild<QLineEdit*>("txtActivityFrom");
    auto* to = w->findChild<QLineEdit*>("txtActivityTo");
    QTest::keyClicks(from, "145,5");
    QTest::keyClicks(to, "145.65");
    EXPECT_EQ(table->model()->rowCount(), 2);
    auto* source = w->findChild<QComboBox*>("cmbActivitySource");
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Down); // "sweep"
    EXPECT_EQ(table->model()->rowCount(), 2);
    QTest::keyClick(source, Qt::Key_Down); // "hold"
    EXPECT_EQ(table->model()->rowCount(), 0);

    // New records reach the open window.
    QTest::keyClick(source, Qt::Key_Up);
    from->clear();
    to->clear();
    rig.sweep(3);
    EXPECT_EQ(table->model()->rowCount(), 9);

    QTest::mouseClick(w->findChild<QWidget*>("cmdActivityFolder"), Qt::LeftButton);
    EXPECT_EQ(rig.dialogs.openedFolders, QStringList{rig.home.path() + "/zorvan"});
}

TEST(ActivityWindow, OpensFromTheReceiverPanelsStatusDisplay) {
    PanelRig rig;
    QMenu* menu = SweepRig::rightClick(rig.get<QWidget>("Picture3"), QPoint(5, 5));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    ASSERT_TRUE(rig.station().activity.window);
    EXPECT_TRUE(rig.station().activity.window->isVisible());
}

// Selects table rows with the mouse, Ctrl held for the further ones.
void selectRows(QTableView* table, std::initializer_list<int> rows) {
    bool first = true;
    for (int r : rows) {
        const QRect cell = table->visualRect(table->model()->index(r, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                          cell.center());
        first = false;
    }
}

TEST(AddToChannels, SelectedRecordsBecomeChannelsOnceAndTheSavedFileHasThem) {
    SweepRig rig;
    rig.sweep(2);
    ASSERT_TRUE(rig.chooseFromMenu(rig.get<QWidget>("Picture9"), "журнал активности…"));
    ActivityWindow* w = rig.activityWindow();
    QTableView* table = w->table();
    // Newest first: 145.700 and 145.600 of the second pass, 145.450 of the first.
    selectRows(table, {0, 1, 5});
    auto* add = w->findChild<QWidget*>("cmdActivityAddChannels");
    QTest::mouseClick(add, Qt::LeftButton);

    const ChannelState& ch = rig.station().channels;
    ASSERT_EQ(ch.channelCount, 3);
    const double expected[] = {145.45, 145.6, 145.7};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ChannelRecord& c = ch.channelTable[std::size_t(i)];
        EXPECT_DOUBLE_EQ(c.frequencyMHz, expected[i]);
        EXPECT_EQ(c.mode, 5);   // NFM
        EXPECT_EQ(c.filter, 2); // 6 kHz
        EXPECT_EQ(c.squelch, rig.station().plan.scanPlan[1].squelch);
        EXPECT_EQ(c.recordSignal, 0);
        EXPECT_EQ(c.number, i);
        EXPECT_TRUE(c.comment.startsWith("!найдено 14.03.26 10:0")) << c.comment.toStdString();
    }
    EXPECT_EQ(w->findChild<QLabel*>("lblActivityStatus")->text(), "Добавлено в каналы: 145.45, 145.6, 145.7");

    // The first pass's records of the same stations: already there.
    selectRows(table, {2, 3, 4});
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(ch.channelCount, 3);
    EXPECT_EQ(w->findChild<QLabel*>("lblActivityStatus")->text(), "Уже есть в каналах: 145.6, 145.7, 145.45");

    // "сохранить базу" writes them.
    const QString folder = rig.home.path() + "/base";
    QDir().mkpath(folder);
    rig.dialogs.folderAnswers.push_back(folder);
    rig.station().channels.ui->saveBase->setEnabled(true);
    rig.click("Command91");
    LoadedChannels loaded;
    QString error;
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    ASSERT_TRUE(ReadChannelFile(QDir(folder).filePath(files[0]), loaded, error)) << error.toStdString();
    ASSERT_EQ(loaded.count, 3);
    EXPECT_EQ(loaded.rows[1].frequencyText, "145.6");
    EXPECT_EQ(loaded.rows[1].mode, 5);
    EXPECT_EQ(loaded.rows[1].filter, 2);
    EXPECT_EQ(loaded.rows[1].recordSignal, 0);
    EXPECT_EQ(loaded.rows[1].comment, ch.channelTable[1].comment);
}

TEST(AddToChannels, FromTheSpectrumMarkWithItsRangesSettingsAndLockedOutFromThere) {
    SweepRig rig;
    rig.clock.set(QDateTime(QDate(2026, 3, 14), QTime(21, 7, 0)));
    auto* spectrum = rig.get<PictureBox>("Picture1");
    rig.fire("Timer1");
    // Zoom in around the range so a pixel is finer than the filter.
    rig.station().view.viewCentred = true;
    rig.station().view.viewCentreMHz = 145.6;
    rig.station().view.zoomFraction = 1 / 3299.9;
    rig.fire("Timer1");
    const ViewState& v = rig.station().view;
    const int x = spectrum->toPixelX(v.viewScale * (145.6 - v.viewLeftMHz));
    QTest::mouseClick(spectrum, Qt::LeftButton, {}, QPoint(x, 40));
    const double mark = v.markMHz;
    ASSERT_NEAR(mark, 145.6, 0.003);

    // The spectrum's own exports first, then (after a separator) the activity entries.
    EXPECT_EQ(rig.menuEntries(spectrum, QPoint(x, 40)),
              QStringList({"экспорт CSV…", "сохранить изображение…", "", "журнал активности…",
                           "добавить в каналы", "исключить частоту"}));
    ASSERT_TRUE(rig.chooseFromMenu(spectrum, "добавить в каналы", QPoint(x, 40)));
    const ChannelState& ch = rig.station().channels;
    ASSERT_EQ(ch.channelCount, 1);
    const ChannelRecord& c = ch.channelTable[0];
    EXPECT_DOUBLE_EQ(c.frequencyMHz, roundToKHz(mark));
    EXPECT_EQ(c.mode, 5);
    EXPECT_EQ(c.filter, 2);
    EXPECT_EQ(c.comment, "!найдено 14.03.26 21:07");
    EXPECT_EQ(c.recordSignal, 0);

    // Within half the 6 kHz filter of it: not again.
    rig.station().view.markMHz = float(roundToKHz(mark) + 0.002);
    ASSERT_TRUE(rig.chooseFromMenu(spectrum, "добавить в каналы", QPoint(x, 40)));
    EXPECT_EQ(ch.channelCount, 1);
    EXPECT_TRUE(rig.station().activity.statusText.startsWith("Уже есть в каналах"));

    ASSERT_TRUE(rig.chooseFromMenu(spectrum, "исключить частоту", QPoint(x, 40)));
    ASSERT_EQ(rig.station().activity.lockouts.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.station().activity.lockouts[0].frequencyMHz, roundToKHz(mark) + 0.002);
    QFile saved(rig.station().activity.lockoutPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray::number(roundToKHz(mark) + 0.002, 'g', 10) + "\n");
}

TEST(AddToChannels, AFullTableGivesTheMessageAndAddsNothing) {
    SweepRig rig;
    rig.sweep(1);
    ChannelState& ch = rig.station().channels;
    for (int i = 0; i < kChannelRows; ++i)
        ch.channelTable[std::size_t(i)].frequencyMHz = 1000 + i * 0.1;
    ch.channelCount = kChannelRows;
    ASSERT_TRUE(rig.chooseFromMenu(rig.get<QWidget>("Picture9"), "журнал активности…"));
    selectRows(rig.activityWindow()->table(), {0});
    QTest::mouseClick(rig.activityWindow()->findChild<QWidget*>("cmdActivityAddChannels"), Qt::LeftButton);
    EXPECT_EQ(ch.channelCount, kChannelRows);
    EXPECT_EQ(rig.messages(), QStringList{"Таблица каналов заполнена: не более 3001 канала"});
}

TEST(LockoutsInTheWindow, LockedFromARecordRemovedAndCleared) {
    SweepRig rig;
    rig.sweep(1);
    ASSERT_TRUE(rig.chooseFromMenu(rig.get<QWidget>("Picture9"), "журнал активности…"));
    ActivityWindow* w = rig.activityWindow();
    selectRows(w->table(), {0, 1});
    QTest::mouseClick(w->findChild<QWidget*>("cmdActivityLockout"), Qt::LeftButton);
    auto* list = w->findChild<QListWidget*>("lstLockouts");
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().startsWith("145.600  sweep 14.03.26 10:0"));
    QStringList notes;
    EXPECT_EQ(ReadLockouts(rig.station().activity.lockoutPath, notes).size(), 2u);

    // The next pass passes over their steps: what is left of those stations
    // is heard on the steps beside them (a lockout covers half a step).
    rig.sweep(2);
    QStringList heard;
    const auto& recent = rig.station().activity.recent;
    for (std::size_t i = 3; i < recent.size(); ++i)
        heard << QString::number(recent[i].frequencyMHz, 'f', 3);
    EXPECT_EQ(heard, QStringList({"145.450", "145.595", "145.605", "145.695", "145.705"}));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(w->findChild<QWidget*>("cmdLockoutRemove"), Qt::LeftButton);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith("145.700"));
    QTest::mouseClick(w->findChild<QWidget*>("cmdLockoutClear"), Qt::LeftButton);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(ReadLockouts(rig.station().activity.lockoutPath, notes).empty());
}

} // namespace
} // namespace zorvan::test
