// Lockouts: the file, the question, and the sweep, hold, seek and channel scan
// passing over a locked-out station while its unlocked neighbour still counts.
#include "activity/activity_feed.h"
#include "activity/lockout_list.h"
#include "activity/lockouts.h"
#include "bandscan/bandscan_rig.h"
#include "bandscan/sweep_engine.h"
#include "channels/channel_rig.h"
#include "recorder/level_meter.h"
#include "support/receiver_sound.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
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

    // Written back with points and read again unchanged.
    QString error;
    ASSERT_TRUE(WriteLockouts(path, list, error));
    notes.clear();
    const std::vector<Lockout> again = ReadLockouts(path, notes);
    EXPECT_TRUE(notes.isEmpty());
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1].comment, list[1].comment);
    EXPECT_DOUBLE_EQ(again[1].frequencyMHz, 433.075);

    EXPECT_TRUE(ReadLockouts(dir.filePath("none.txt"), notes).empty());
    EXPECT_FALSE(WriteLockouts(dir.filePath("missing/lockouts.txt"), list, error));
    EXPECT_FALSE(error.isEmpty());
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
