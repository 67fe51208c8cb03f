// Lockouts: the file, the question, and the sweep, hold, seek and channel scan
// passing over a locked-out station while its unlocked neighbour still counts.
#include "activity/activity_feed.h"
#include "activity/activity_window.h"
#include "activity/lockout_list.h"
#include "activity/lockouts.h"
#include "bandscan/bandscan_rig.h"
#include "bandscan/sweep_engine.h"
#include "channels/channel_rig.h"
#include "platform/number_text.h"
#include "platform/virtual_time.h"
#include "recorder/level_meter.h"
#include "support/operator_input.h"
#include "support/receiver_sound.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LockoutFile, EitherSeparatorCommentsAndBadLinesSkippedWithANote) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lockouts.txt");
    writeFile(path, "# birdies\n"
                    "145.525 pager\n"
                    "\n"
                    "  433,075   local repeater, always on  \n"
                    "abc\n"
                    "-5\n"
                    "5000 beyond the receiver\n"
                    "118.1\n"
                    "145.5.5\n");
    QStringList notes;
    const std::vector<Lockout> list = ReadLockouts(path, notes);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_DOUBLE_EQ(list[0].frequencyMHz, 145.525);
    EXPECT_EQ(list[0].comment, "pager");
    EXPECT_DOUBLE_EQ(list[1].frequencyMHz, 433.075);
    EXPECT_EQ(list[1].comment, "local repeater, always on");
    EXPECT_DOUBLE_EQ(list[2].frequencyMHz, 118.1);
    EXPECT_EQ(list[2].comment, "");
    EXPECT_EQ(notes, (QStringList{"строка 5: abc", "строка 6: -5", "строка 7: 5000 beyond the receiver",
                                  "строка 9: 145.5.5"}));

    // A line added with a comment, in a comma locale: written with a point and read back.
    QString error;
    {
        LocaleGuard comma(LocaleGuard::comma());
        ASSERT_TRUE(AddLockoutLine(path, {446.00625, "PMR, канал 1"}, error));
    }
    notes.clear();
    const std::vector<Lockout> again = ReadLockouts(path, notes);
    EXPECT_EQ(notes.size(), 4);
    ASSERT_EQ(again.size(), 4u);
    EXPECT_DOUBLE_EQ(again[3].frequencyMHz, 446.00625); // after the last line of a lower frequency
    EXPECT_EQ(again[3].comment, "PMR, канал 1");

    EXPECT_TRUE(ReadLockouts(dir.filePath("none.txt"), notes).empty());
    EXPECT_FALSE(AddLockoutLine(dir.filePath("missing/lockouts.txt"), list[0], error));
    EXPECT_FALSE(error.isEmpty());
}

// The station's edits change only their own line: comments, blank lines,
// unreadable lines, line ends and a last line without one stay byte for byte.
TEST(LockoutFile, EditsChangeOnlyTheLineTheyAddOrRemove) {
    struct Case {
        const char* name;
        QByteArray written;   // as a person left it
        QByteArray added;     // after 145.6 "birdie" is added
        QByteArray cleared;   // after every frequency line is removed
    };
    const Case cases[] = {
        {"LF",
         "# исключённые частоты\n# с крыши\n145,525 pager\n\n14O.5 typo line\n433.075 local repeater\n",
         "# исключённые частоты\n# с крыши\n145,525 pager\n\n14O.5 typo line\n145.6 birdie\n433.075 local "
         "repeater\n",
         "# исключённые частоты\n# с крыши\n\n14O.5 typo line\n"},
        {"CR LF, byte-order mark, first line added",
         "\xEF\xBB\xBF" "433.075 local repeater\r\n# note\r\n",
         "\xEF\xBB\xBF" "145.6 birdie\r\n433.075 local repeater\r\n# note\r\n",
         "\xEF\xBB\xBF" "# note\r\n"},
        {"CR LF, no end on the last line",
         "# note\r\n\r\n118.1",
         "# note\r\n\r\n118.1\r\n145.6 birdie",
         "# note\r\n"}, // the blank line is last now, without an end as 118.1 was
        {"no file", {}, "145.6 birdie\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("lockouts.txt");
        if (!c.written.isNull()) writeFile(path, c.written);
        QString error;
        ASSERT_TRUE(AddLockoutLine(path, {145.6, "birdie"}, error)) << error.toStdString();
        EXPECT_EQ(readFile(path), c.added);
        // Removed again: the file is as the person left it.
        ASSERT_TRUE(RemoveLockoutLine(path, {145.6, "birdie"}, error));
        EXPECT_EQ(readFile(path), c.written.isNull() ? QByteArray() : c.written);
        ASSERT_TRUE(RemoveLockoutLines(path, error));
        EXPECT_EQ(readFile(path), c.cleared);
    }

    // Of two lines of one frequency, the one with the comment named goes.
    QTemporaryDir dir;
    const QString path = dir.filePath("lockouts.txt");
    writeFile(path, "145.6 first\n145.6 second\n");
    QString error;
    ASSERT_TRUE(RemoveLockoutLine(path, {145.6, "second"}, error));
    EXPECT_EQ(readFile(path), "145.6 first\n");
    // A file that cannot be read is not replaced.
    writeFile(path, "# mine\n145.6\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (!QFile(path).open(QIODevice::ReadOnly)) { // root reads it anyway
        EXPECT_FALSE(RemoveLockoutLines(path, error));
        EXPECT_FALSE(error.isEmpty());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(readFile(path), "# mine\n145.6\n");
    }
}

// "исключить частоту", "удалить" and "очистить" on the real window over a file
// a person wrote: their lines stay, the unreadable one is named once.
TEST(LockoutsInTheWindow, EditsKeepWhatAPersonWroteInTheFile) {
    BandScanRig rig;
    const QString path = rig.station().activity.lockoutPath;
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray written = "# исключённые частоты\n# с крыши\n145,525 pager\n\n14O.5 typo line\n"
                               "433.075 local repeater\n";
    writeFile(path, written);
    rig.window.reset();
    rig.window = std::make_unique<MainWindow>(Services{&rig.serial, &rig.audio, &rig.clock, &rig.dialogs});
    rig.window->resize(rig.window->childrenRect().united(rig.window->rect()).size());
    rig.window->show();
    rig.get<TabStrip>("TabStrip1")->clickTab(1);
    rig.press("Command96");
    ASSERT_EQ(rig.messages().size(), 1);
    EXPECT_TRUE(rig.messages()[0].contains("строка 5: 14O.5 typo line"));

    rig.station().view.markMHz = 145.6f;
    ASSERT_TRUE(OperatorInput::chooseFromMenu(rig.get<PictureBox>("Picture1"), QPoint(300, 60), "исключить частоту"));
    EXPECT_EQ(readFile(path), "# исключённые частоты\n# с крыши\n145,525 pager\n\n14O.5 typo line\n145.6\n"
                              "433.075 local repeater\n");

    ASSERT_TRUE(OperatorInput::chooseFromMenu(rig.get<PictureBox>("Picture9"), QPoint(5, 5), "журнал активности…"));
    auto* w = static_cast<ActivityWindow*>(rig.station().activity.window);
    ASSERT_NE(w, nullptr);
    auto* list = w->findChild<QListWidget*>("lstLockouts");
    ASSERT_EQ(list->count(), 3);
    ASSERT_TRUE(list->item(1)->text().startsWith("145.600"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(w->findChild<QWidget*>("cmdLockoutRemove"), Qt::LeftButton);
    EXPECT_EQ(readFile(path), written);

    QTest::mouseClick(w->findChild<QWidget*>("cmdLockoutClear"), Qt::LeftButton);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(readFile(path), "# исключённые частоты\n# с крыши\n\n14O.5 typo line\n");
    EXPECT_EQ(rig.messages().size(), 1); // named once, at start-up
}

TEST(LockoutFile, HalfAStepEachSideIsLockedTheNextStepIsNot) {
    const std::vector<Lockout> list{{145.5, {}}};
    const struct {
        double mhz, step;
        bool locked;
    } cases[] = {{145.5, 0.025, true},    {145.5125, 0.025, true}, {145.4875, 0.025, true},
                 {145.525, 0.025, false}, {145.475, 0.025, false}, {145.5, 0, true},
                 {145.501, 0, false},     {145.51, 0.01, false},   {145.505, 0.01, true}};
    for (const auto& c : cases)
        EXPECT_EQ(LockedOutIn(list, c.mhz, c.step), c.locked) << c.mhz << " ± " << c.step;
}

TEST(LockoutFile, BadLinesAreNamedOnceAtStartUpAndTheRestKept) {
    BandScanRig rig;
    const QString path = rig.station().activity.lockoutPath;
    EXPECT_EQ(path, QFileInfo(rig.station().recorder.iniPath).dir().filePath("lockouts.txt"));
    QDir().mkpath(QFileInfo(path).path());
    writeFile(path, "145,5 birdie\nnot a number\n");
    rig.window.reset();
    rig.window = std::make_unique<MainWindow>(Services{&rig.serial, &rig.audio, &rig.clock, &rig.dialogs});
    ASSERT_EQ(rig.messages().size(), 1);
    EXPECT_TRUE(rig.messages()[0].contains("строка 2: not a number")) << rig.messages()[0].toStdString();
    ASSERT_EQ(rig.station().activity.lockouts.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.station().activity.lockouts[0].frequencyMHz, 145.5);
}

constexpr int kNfm6 = 4;
constexpr int kHold10s = 1;
constexpr double kLocked = 145.5;

// One sweep pass over 145.4–145.7 at 25 kHz with one loud station on the band,
// heard on its own step only; 145.500 locked out.
struct LockedSweep : BandScanRig {
    LockedSweep(double stationMHz, int holdIndex) : sound(*this, oneStation(stationMHz, 20000)) {
        AddLockout(station(), kLocked, "birdie");
        addRange("145.4", "145.7", "25", kNfm6, holdIndex);
        press("Command47");
        for (int k = 0; k < 80 && !holding() && station().sweep.passCount == 1; ++k)
            sound.tick("Timer3", 30);
    }
    // Entries other than the pass markers.
    std::vector<double> entries() {
        std::vector<double> f;
        const SweepState& s = station().sweep;
        for (int i = 0; i < s.resultRow * ResultTable::kLists + s.resultSlot; ++i) {
            const ResultCell& c = cell(i / ResultTable::kLists, i % ResultTable::kLists);
            if (c.level > 0 && c.level < kPassMarkerLevel) f.push_back(c.frequencyMHz);
        }
        return f;
    }
    bool holding() { return window->timers().isEnabled("Timer7"); }
    ReceiverSound sound;
};

TEST(LockedSweep, ALockedStationLeavesNoEntryTheNeighbourOneStepAwayDoes) {
    LockedSweep locked(kLocked, 0);
    EXPECT_TRUE(locked.entries().empty());
    EXPECT_TRUE(locked.station().activity.recent.empty());
    LockedSweep neighbour(kLocked + 0.025, 0);
    EXPECT_EQ(neighbour.entries().size(), 1u);
}

TEST(LockedSweep, ALockedStationNeverHoldsTheNeighbourOneStepAwayDoes) {
    LockedSweep locked(kLocked, kHold10s);
    EXPECT_FALSE(locked.holding());
    EXPECT_TRUE(locked.entries().empty());
    LockedSweep neighbour(kLocked + 0.025, kHold10s);
    ASSERT_TRUE(neighbour.holding());
    EXPECT_DOUBLE_EQ(neighbour.station().tuning.tuneMHz, kLocked + 0.025);
}

TEST(LockedSweep, TheAutoStopDoesNotStopOnALockedStation) {
    for (double stationMHz : {kLocked, kLocked + 0.025}) {
        SCOPED_TRACE(stationMHz);
        BandScanRig rig;
        ReceiverSound sound(rig, oneStation(stationMHz, 20000));
        AddLockout(rig.station(), kLocked, {});
        rig.addRange("145.4", "145.7", "25", kNfm6, 0);
        rig.press("Command52");
        rig.press("Command47");
        bool stopped = false;
        for (int k = 0; k < 80 && !stopped && rig.station().sweep.passCount == 1; ++k) {
            sound.tick("Timer3", 30);
            stopped = rig.window->timers().isEnabled("Timer9");
        }
        EXPECT_EQ(stopped, stationMHz != kLocked);
        if (stopped) {
            EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, stationMHz);
        }
    }
}

// One pass over 145.40–145.60 on virtual time, the station heard on every step
// within half the filter's width of its centre, and a lockout near it. No
// step within half the filter width in effect of the locked frequency gives
// an entry or a hold, whatever the step; the station's steps beyond that
// reach still count.
TEST(LockedSweep, OnVirtualTimeNothingWithinHalfTheFilterWidthOfTheLockCounts) {
    constexpr int kNfm50 = 2, kNfm15 = 3;
    const struct {
        const char* stepKHz;
        int modeIndex;
        double filterKHz;
        double stationFromLockKHz;
        int holdIndex;
    } cases[] = {
        {"5", kNfm15, 15, 0, 0},     {"5", kNfm50, 50, 0, 0},     {"6.25", kNfm15, 15, 0, 0},
        {"12.5", kNfm50, 50, 0, 0},  {"25", kNfm6, 6, 0, 0},      {"5", kNfm15, 15, 5, 0},
        {"5", kNfm15, 15, -20, 0},   {"10", kNfm50, 50, 30, 0},   {"6.25", kNfm15, 15, -10, 0},
        {"5", kNfm15, 15, 0, kHold10s}, {"5", kNfm15, 15, 5, kHold10s}, {"12.5", kNfm50, 50, -35, kHold10s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("step %1 kHz, filter %2 kHz, station %3 kHz from the lock, hold %4")
                         .arg(QLatin1String(c.stepKHz))
                         .arg(c.filterKHz)
                         .arg(c.stationFromLockKHz)
                         .arg(c.holdIndex)
                         .toStdString());
        const double half = c.filterKHz / 2000;
        const double stationMHz = kLocked + c.stationFromLockKHz / 1000;
        const auto locked = [&](double f) { return std::abs(f - kLocked) <= half + 1e-9; };
        const auto heard = [&](double f) { return std::abs(f - stationMHz) < half - 1e-9; };
        // The steps of the pass the station is heard on, and which of them lie beyond the lock.
        std::vector<double> expected;
        const double step = QString::fromLatin1(c.stepKHz).toDouble() / 1000;
        for (double f = roundToKHz(145.4 + step); f < 145.6 + step; f = roundToKHz(f + step))
            if (heard(f) && !locked(f)) expected.push_back(f);

        VirtualTime time;
        BandScanRig rig(LocaleGuard::point(), nullptr, &time);
        VirtualReceiverSound sound(rig, time, oneStation(stationMHz, 20000, half));
        AddLockout(rig.station(), kLocked, {});
        rig.addRange("145.4", "145.6", c.stepKHz, c.modeIndex, c.holdIndex);
        rig.press("Command47");
        const auto holding = [&] { return rig.window->timers().isEnabled("Timer7"); };
        time.runUntil([&] { return holding() || rig.station().sweep.passCount > 1; }, time.monotonicMs() + 20000);

        std::vector<double> entries;
        const SweepState& s = rig.station().sweep;
        for (int i = 0; i < s.resultRow * ResultTable::kLists + s.resultSlot; ++i) {
            const ResultCell& e = rig.cell(i / ResultTable::kLists, i % ResultTable::kLists);
            if (e.level <= 0 || e.level >= kPassMarkerLevel) continue;
            entries.push_back(e.frequencyMHz);
            EXPECT_FALSE(locked(e.frequencyMHz)) << "entry on " << e.frequencyMHz;
            EXPECT_TRUE(heard(e.frequencyMHz)) << "entry on " << e.frequencyMHz;
        }
        if (c.holdIndex == 0) {
            EXPECT_GT(s.passCount, 1);
            EXPECT_EQ(entries, expected);
        } else {
            EXPECT_EQ(holding(), !expected.empty());
            if (holding()) {
                EXPECT_FALSE(locked(rig.station().tuning.tuneMHz)) << rig.station().tuning.tuneMHz;
            }
        }
    }
}

// The receiver panel seeking up at 10 kHz from 145.46 over a station heard on its own step.
struct LockedSeek : PanelRig {
    explicit LockedSeek(double stationMHz) : sound(*this, oneStation(stationMHz, 20000)) {
        AddLockout(station(), kLocked, {});
        setText("Text8", "145.46");
        click("Command35");
        click("Command33"); // 10 kHz
        EnsureLevelMonitoring(station());
        sound.advance(100);
        click("Command2"); // seek up
        for (int k = 0; k < 20 && station().tuning.seekDirection != 0; ++k)
            sound.tick("Timer2", 50);
    }
    ReceiverSound sound;
};

TEST(LockedSeek, TheSeekGoesOverALockedStationAndStopsOnTheNeighbour) {
    LockedSeek locked(kLocked);
    EXPECT_NE(locked.station().tuning.seekDirection, 0);
    EXPECT_GT(locked.station().tuning.tuneMHz, kLocked + 0.015);
    LockedSeek neighbour(kLocked + 0.01);
    EXPECT_EQ(neighbour.station().tuning.seekDirection, 0);
    EXPECT_DOUBLE_EQ(neighbour.station().tuning.tuneMHz, kLocked + 0.01);
}

// The receiver panel seeking up from 145.46 on virtual time, the station heard
// within half the panel's filter width of its centre: the seek passes every
// step within half that width of the lock and stops on the first one beyond
// it that hears the station.
TEST(LockedSeek, OnVirtualTimeTheSeekPassesEverythingWithinHalfTheFilterWidthOfTheLock) {
    const struct {
        int stepKHz;
        const char* filterButton;
        double filterKHz;
        double stationFromLockKHz;
    } cases[] = {{5, "Command42", 15, 0},  {5, "Command42", 15, 15}, {10, "Command43", 50, 0},
                 {10, "Command43", 50, 40}, {1, "Command41", 6, 0},  {1, "Command41", 6, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("step %1 kHz, filter %2 kHz, station %3 kHz from the lock")
                         .arg(c.stepKHz)
                         .arg(c.filterKHz)
                         .arg(c.stationFromLockKHz)
                         .toStdString());
        const double half = c.filterKHz / 2000;
        const double stationMHz = kLocked + c.stationFromLockKHz / 1000;
        const auto locked = [&](double f) { return std::abs(f - kLocked) <= half + 1e-9; };
        const auto heard = [&](double f) { return std::abs(f - stationMHz) < half - 1e-9; };
        double expected = 0; // the first step the seek may stop on
        for (double f = roundToKHz(145.46 + c.stepKHz / 1000.0); f < 145.6 && expected == 0;
             f = roundToKHz(f + c.stepKHz / 1000.0))
            if (heard(f) && !locked(f)) expected = f;

        VirtualTime time;
        PanelRig rig(LocaleGuard::point(), &time);
        VirtualReceiverSound sound(rig, time, oneStation(stationMHz, 20000, half));
        AddLockout(rig.station(), kLocked, {});
        rig.setText("Text8", "145.46");
        rig.click("Command35");
        rig.click("Command18"); // NFM
        rig.click(c.filterButton);
        for (int k = 0; k < c.stepKHz % 10; ++k) rig.click("Command24");
        for (int k = 0; k < c.stepKHz / 10; ++k) rig.click("Command33");
        ASSERT_NEAR(rig.station().tuning.tuneStepMHz, c.stepKHz / 1000.0, 1e-9);
        EnsureLevelMonitoring(rig.station());
        time.runFor(200);
        rig.click("Command2"); // seek up
        const TuningState& t = rig.station().tuning;
        time.runUntil([&] { return t.seekDirection == 0 || t.tuneMHz > 145.6; }, time.monotonicMs() + 60000);
        if (expected > 0 && expected < 145.6) {
            EXPECT_EQ(t.seekDirection, 0);
            EXPECT_DOUBLE_EQ(t.tuneMHz, expected);
        } else {
            EXPECT_NE(t.seekDirection, 0) << "stopped on " << t.tuneMHz;
        }
    }
}

// A channel scan over two recorded channels, the receiver hearing a station
// on one of them; 145.500 locked out.
struct LockedScan : ChannelRig {
    explicit LockedScan(double stationMHz) : sound(*this, oneStation(stationMHz, 20000), 0, 0) {
        folder = home.path() + "/rec";
        QDir().mkpath(folder);
        dialogs.folderAnswers.push_back(folder);
        press("Command97");
        AddLockout(station(), kLocked, {});
        addChannel(145.5f, "Command69", "Command77", true);   // NFM, 15 kHz: locked
        addChannel(145.525f, "Command69", "Command77", true); // its neighbour
        press("Command86");
        // Each step as the timers run it, 20 ms of sound after the last.
        for (int k = 0; k < 12; ++k) {
            sound.advance(20);
            fire("tmrTimer");
            fire("Timer5");
            fire("Timer11");
        }
    }
    QStringList recordings() { return QDir(folder).entryList(QDir::Files); }
    QString folder;
    ReceiverSound sound;
};

TEST(LockedScan, TheScanPassesOverALockedChannelAndStopsOnTheNeighbour) {
    LockedScan locked(kLocked);
    EXPECT_TRUE(locked.recordings().isEmpty());
    EXPECT_FALSE(locked.station().waveIn.recordingActive());
    LockedScan neighbour(kLocked + 0.025);
    EXPECT_TRUE(neighbour.station().waveIn.recordingActive());
    EXPECT_EQ(neighbour.recordings().size(), 1);
}

TEST(LockoutMarks, ThinGreyMarksOnTheAxisComeAndGoWithTheList) {
    BandScanRig rig;
    auto* spectrum = rig.get<PictureBox>("Picture1");
    rig.fire("Timer1");
    const ViewState& v = rig.station().view;
    const auto xAt = [&](double mhz) { return v.viewScale * (mhz - v.viewLeftMHz); };
    const double f = 1500; // away from the grid lines of a whole-band view
    AddLockout(rig.station(), f, {});
    EXPECT_TRUE(rig.window->timers().isEnabled("Timer1"));
    rig.fire("Timer1");
    EXPECT_EQ(QColor(spectrum->pixelAtTwips(xAt(f), 100)), QColor(0x90, 0x90, 0x90));
    ClearLockouts(rig.station());
    rig.fire("Timer1");
    EXPECT_NE(QColor(spectrum->pixelAtTwips(xAt(f), 100)), QColor(0x90, 0x90, 0x90));
}

} // namespace
} // namespace zorvan::test
