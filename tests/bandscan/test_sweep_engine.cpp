// The sweep engine on the real window: steps (Timer3), holds (Timer7), the
// auto-stop (Timer9), the result table, the read-outs and the bytes written.
#include "bandscan_rig.h"

#include "activity/lockouts.h"
#include "bandscan/hold_recording.h"
#include "bandscan/sweep_engine.h"
#include "recorder/capture_rig.h"
#include "recorder/level_meter.h"
#include "recorder/wave_in.h"
#include "support/manual_recording.h"
#include "support/pty_peer.h"
#include "platform/number_text.h"
#include "support/receiver_sound.h"

#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <functional>
#include <set>

namespace zorvan::test {
namespace {

constexpr int kNfm50 = 2, kNfm6 = 4, kAm50 = 5;
constexpr int kHold10s = 1, kHoldStop = 6;

QByteArray nfmTune(double mhz) {
    const long long hz = llround(mhz * 1e6);
    return tuneCommand(QByteArray::number(hz / 1000).rightJustified(7, '0').append("000").constData(), "05", "01");
}

// The tune commands for one pass of 100..101 MHz at 25 kHz: 100.025 … 101.025.
QByteArray onePassTunes() {
    QByteArray b;
    for (int k = 1; k <= 41; ++k) b += nfmTune(100 + 0.025 * k);
    return b;
}

TEST(SweepEngine, OnePassTunesEveryStepOnceAndNeverTheStartOfTheRange) {
    PtyPeer peer;
    RecordingSerialDevice device;
    BandScanRig rig(LocaleGuard::point(), &device);
    rig.station().link.commandPauseMs = 1;
    rig.get<QLineEdit>("txt(0)")->setText(peer.portPath());
    rig.press("BTNOpenCom");
    ASSERT_TRUE(peer.waitForTail("K00000001000020400\r\n"));
    rig.fire("tmrTimer");
    rig.addRange("100", "101", "25", kNfm6, 0);
    QTest::qWait(300); // what opening the port sent has arrived
    peer.clearReceived();
    const qsizetype before = 0;

    rig.press("Command47");
    rig.fire("tmrTimer"); // the recorder tick sends the range's start
    for (int k = 0; k < 41; ++k) rig.fire("Timer3");
    rig.fire("tmrTimer");
    for (int k = 0; k < 41; ++k) rig.fire("Timer3");

    // The range took the antenna state the panel switch left: off.
    const QByteArray load = QByteArray("J4700\r\n") + "J4100"; // antenna, squelch 0
    const QByteArray expected = QByteArray("J4700\r\n") + load + nfmTune(100) + onePassTunes() + load +
                                nfmTune(100) + onePassTunes() + load;
    ASSERT_TRUE(peer.waitForBytes(before + expected.size()));
    EXPECT_EQ(peer.received().mid(before), expected);
    EXPECT_EQ(rig.station().sweep.passCount, 3);
}

TEST(SweepEngine, PassesLeaveMarkersAndShrinkTheBands) {
    BandScanRig rig;
    rig.addRange("100", "101", "25", kNfm6, 0);
    rig.press("Command47");
    const double heights[] = {3000, 1500, 1000, 750};
    for (int pass = 1; pass <= 4; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(rig.station().sweep.passCount, pass);
        EXPECT_EQ(rig.station().sweep.bandHeight, heights[pass - 1]);
        for (int k = 0; k < 41; ++k) rig.fire("Timer3");
    }
    // Start and end of every pass, nothing between them in the silence. The
    // start's marker sits below the pass's first step, which is a heard frequency.
    const SweepState& s = rig.station().sweep;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const ResultCell& c = rig.cell(i / 10, i % 10);
        EXPECT_DOUBLE_EQ(c.frequencyMHz, i % 2 == 0 ? 100.0 : 101.025);
        EXPECT_EQ(c.level, 4000);
    }
    EXPECT_EQ(rig.cell(0, 8).frequencyMHz, 0);
    EXPECT_EQ(s.resultRow, 0);
    EXPECT_EQ(s.resultSlot, 8);
    EXPECT_TRUE(rig.window->timers().isEnabled("Timer1")); // every new pass redraws
}

// The cells stored so far, pass markers left out.
std::vector<ResultCell> heardCells(const Station& st) {
    std::vector<ResultCell> cells;
    for (int row = 0; row <= st.sweep.resultRow; ++row)
        for (int list = 0; list < ResultTable::kLists; ++list) {
            const ResultCell& c = st.sweep.resultTable.at(row, list);
            if (c.frequencyMHz != 0 && c.level != kPassMarkerLevel) cells.push_back(c);
        }
    return cells;
}

// However late the sound comes (receiver delay, then the sound server's
// buffering), the level is stored with the frequency tuned while it was heard.
TEST(SweepEngine, ALateLevelIsStoredWithTheFrequencyItWasHeardOn) {
    const struct {
        int delayMs, lagMs;
    } cases[] = {{0, 0}, {40, 25}, {60, 90}, {150, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delayMs << " ms, lag " << c.lagMs << " ms");
        BandScanRig rig;
        ReceiverSound sound(rig, oneStation(100.3, 20000), c.delayMs, c.lagMs);
        rig.station().heardLevels.setReceiverDelayMs(c.delayMs);
        rig.addRange("100", "101", "25", kNfm6, 0);
        rig.press("Command47");
        for (int k = 0; k < 30; ++k) sound.tick("Timer3", 30);
        const std::vector<ResultCell> cells = heardCells(rig.station());
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_DOUBLE_EQ(cells[0].frequencyMHz, 100.3);
        EXPECT_DOUBLE_EQ(cells[0].level, LevelOfPeak(rig.station(), 20000));
        EXPECT_GT(cells[0].level, 1);
        // Logged and shown with its own frequency; the sweep went on meanwhile.
        const auto& texts = rig.get<PictureBox>("Picture9")->texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, " 100.3 ");
        EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 100.75);
    }
}

TEST(SweepEngine, StepsStillWaitingForTheirSoundAreStoredBeforeTheStop) {
    BandScanRig rig;
    ReceiverSound sound(rig, [](double f, qint64) { return f > 0 ? 20000 : 0; }, 40, 25);
    rig.addRange("100", "101", "25", kNfm6, 0);
    EnsureLevelMonitoring(rig.station());
    sound.advance(100); // the capture delivers before the sweep starts: its first step is heard too
    rig.press("Command47");
    for (int k = 0; k < 10; ++k) sound.tick("Timer3", 30);
    ASSERT_LT(heardCells(rig.station()).size(), 10u) << "the last steps' sound is not in yet";
    sound.advance(100);
    rig.press("Command48"); // "стоп"
    const std::vector<ResultCell> cells = heardCells(rig.station());
    ASSERT_EQ(cells.size(), 10u);
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_NEAR(cells[i].frequencyMHz, 100.025 + 0.025 * double(i), 1e-9) << i;
}

TEST(SweepEngine, SignalLogKeepsTheLast27) {
    BandScanRig rig;
    ReceiverSound sound(rig, [](double f, qint64) { return f > 0 ? 20000 : 0; });
    rig.addRange("100", "102", "25", kNfm6, 0);
    rig.press("Command47");
    for (int k = 0; k < 40; ++k) sound.tick("Timer3", 30);
    const auto& texts = rig.get<PictureBox>("Picture9")->texts();
    ASSERT_EQ(texts.size(), 27u);
    EXPECT_EQ(texts.back().y, 26 * 200);
    // Newest first, one step apart, each a frequency that was stepped.
    const std::vector<ResultCell> cells = heardCells(rig.station());
    ASSERT_GE(cells.size(), 27u);
    EXPECT_EQ(texts[0].text, " " + generalNumber(cells.back().frequencyMHz) + " ");
    EXPECT_EQ(texts[26].text, " " + generalNumber(cells[cells.size() - 27].frequencyMHz) + " ");
}

TEST(SweepEngine, FrequencyDisplayPadsMegahertzAndKilohertz) {
    struct Case {
        double mhz;
        const char* unit;
        const char* mhzText;
        const char* khzText;
    };
    const Case cases[] = {
        {5.005, "Mгц", "    5 Mгц", " 00 5 Кгц"},         {45.05, "Mгц", "   45 Mгц", " 0 50 Кгц"},
        {145.525, "Mгц!", "  145 Mгц", "  525 Кгц"},        {1296.1, "Mгц!", " 1296 Mгц!", "  100 Кгц"},
        {1296.1, "Mгц", " 1296 Mгц", "  100 Кгц"},          {433.075, "Mгц", "  433 Mгц", " 0 75 Кгц"},
    };
    BandScanRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mhz);
        ShowSweepFrequency(rig.station(), c.mhz, QString::fromUtf8(c.unit));
        const auto& t = rig.get<PictureBox>("Picture8")->texts();
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0].text, QString::fromUtf8(c.mhzText));
        EXPECT_EQ(t[0].x, 1);
        EXPECT_EQ(t[1].text, QString::fromUtf8(c.khzText));
        EXPECT_EQ(t[1].x, 1600);
        EXPECT_EQ(t[1].size, 20);
        EXPECT_EQ(t[1].color, QColor(0x80, 0xFF, 0x80));
    }
}

TEST(SweepEngine, HoldRecordingNamesHaveNoLeadingZerosInTheKilohertz) {
    const struct {
        double mhz;
        const char* name;
    } cases[] = {{145.525, "/rec/145,525__14-12-24__15-30-05.wav"},
                 {433.075, "/rec/433,75__14-12-24__15-30-05.wav"},
                 {100.005, "/rec/100,5__14-12-24__15-30-05.wav"},
                 {100.0, "/rec/100,0__14-12-24__15-30-05.wav"}};
    for (const auto& c : cases)
        EXPECT_EQ(HoldRecordingName("/rec", c.mhz, "14-12-24", "15-30-05"), QString::fromUtf8(c.name)) << c.mhz;
}

// A rig sweeping 145..146 MHz at 25 kHz with a hold code over a band with one
// station, at 145.500 (heard there only).
struct HoldRig : BandScanRig {
    explicit HoldRig(int holdIndex, QTime at = QTime(15, 30, 5)) {
        clock.set(QDateTime(QDate(2024, 12, 14), at));
        addRange("145", "146", "25", kNfm6, holdIndex);
        press("Command47");
    }
    bool on(const char* timer) { return window->timers().isEnabled(timer); }
    QColor lamp() { return get<PictureBox>("Picture10")->backColor(); }
    // Steps (30 ms of sound each) until the hold begins; the highest frequency stepped.
    double holdHere() {
        double highest = 0;
        for (int k = 0; k < 80 && !on("Timer7"); ++k) {
            sound.tick("Timer3", 30);
            highest = std::max(highest, station().tuning.tuneMHz);
        }
        take();
        return highest;
    }
    QString recordingPath() {
        return QDir(home.path() + "/zorvan").filePath("145,500__14-12-24__15-30-05.wav");
    }
    ReceiverSound sound{*this, oneStation(145.5, 20000)};
};

TEST(SweepEngine, HoldGoesBackToTheHeardFrequencyRecordsItAndGoesOnAboveTheSteppedOnes) {
    HoldRig rig(kHold10s);
    const double highest = rig.holdHere();
    ASSERT_TRUE(rig.on("Timer7"));
    EXPECT_FALSE(rig.on("Timer3"));
    EXPECT_GT(highest, 145.5) << "the sweep had stepped past the station before its sound came";
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 145.5);
    // The station's frequency is stored once, with its level.
    const std::vector<ResultCell> cells = heardCells(rig.station());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_DOUBLE_EQ(cells[0].frequencyMHz, 145.5);

    rig.fire("Timer7");
    EXPECT_EQ(rig.lamp(), QColor(0xFF, 0, 0));
    EXPECT_EQ(rig.station().sweep.holdState, 1);
    EXPECT_EQ(rig.text("txtFile"), rig.recordingPath());
    ASSERT_TRUE(rig.station().waveIn.recordingActive());
    const QByteArray audio = pattern(int(rig.station().waveIn.recordBufferBytes()), 3);
    rig.audio.feed(1, audio);
    CaptureRig::deliver();

    for (int s = 1; s <= 8; ++s) {
        rig.clock.advanceSeconds(1);
        rig.fire("Timer7");
        ASSERT_EQ(rig.station().sweep.holdState, 1) << s << " s";
    }
    rig.clock.advanceSeconds(1);
    rig.fire("Timer7");
    EXPECT_EQ(rig.station().sweep.holdState, 0);
    EXPECT_FALSE(rig.station().waveIn.recordingActive());
    EXPECT_EQ(rig.lamp(), QColor(0, 0xFF, 0));
    EXPECT_TRUE(rig.on("Timer3"));
    EXPECT_FALSE(rig.on("Timer7"));

    const WavInfo w = readWav(rig.recordingPath());
    EXPECT_EQ(w.riff, "RIFF");
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.dataSize, quint32(w.fileLength - 44));
    EXPECT_EQ(w.samples.left(audio.size()), audio);

    // The sweep goes on one step above the highest frequency it had stepped.
    rig.sound.tick("Timer3", 30);
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, roundToKHz(highest + 0.025));
    // Nothing is stored twice, and the pass ascends.
    for (int k = 0; k < 10; ++k) rig.sound.tick("Timer3", 30);
    EXPECT_EQ(heardCells(rig.station()).size(), 1u);
}

// A station heard on one step that has gone when the sweep comes back to it:
// the readings after the return fall below the threshold, and the sweep goes
// on above what it had stepped, without a hold.
TEST(SweepEngine, AReturnThatNoLongerHearsTheStationGoesOnWithoutHold) {
    HoldRig rig(kHold10s);
    qint64 firstHeard = -1;
    rig.sound.band = [&](double f, qint64 at) {
        if (std::abs(f - 145.5) >= 0.0075) return 0;
        if (firstHeard < 0) firstHeard = at;
        return at - firstHeard < 30 ? 20000 : 0;
    };
    double highest = 0;
    bool returned = false;
    for (int k = 0; k < 36; ++k) { // within the first pass
        rig.sound.tick("Timer3", 30);
        returned = returned || (highest > 145.5 && rig.station().tuning.tuneMHz == 145.5);
        highest = std::max(highest, rig.station().tuning.tuneMHz);
        EXPECT_FALSE(rig.on("Timer7")) << k;
    }
    EXPECT_TRUE(returned) << "the sweep went back to the station";
    EXPECT_GT(rig.station().tuning.tuneMHz, 145.6);
    const std::vector<ResultCell> cells = heardCells(rig.station());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_DOUBLE_EQ(cells[0].frequencyMHz, 145.5);
}

// The operator locks the station out while the sweep goes back to it: the
// return ends without a hold, and the sweep goes on above what it stepped.
TEST(SweepEngine, AFrequencyLockedOutDuringTheReturnIsNotHeld) {
    HoldRig rig(kHold10s);
    double highest = 0;
    for (int k = 0; k < 80 && rig.station().sweep.confirmTune == 0; ++k) {
        rig.sound.tick("Timer3", 30);
        highest = std::max(highest, rig.station().tuning.tuneMHz);
    }
    ASSERT_NE(rig.station().sweep.confirmTune, 0) << "the sweep went back to the station";
    ASSERT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 145.5);
    AddLockout(rig.station(), 145.5, "always on the air");
    for (int k = 0; k < 20; ++k) {
        rig.sound.tick("Timer3", 30);
        ASSERT_FALSE(rig.on("Timer7")) << k;
    }
    EXPECT_GT(rig.station().tuning.tuneMHz, highest);
}

// The pass marker is no heard level: a silent band never holds.
TEST(SweepEngine, ThePassMarkerCountsTowardNoHold) {
    BandScanRig rig;
    ReceiverSound sound(rig, oneStation(200, 20000));
    rig.addRange("145", "145.5", "25", kNfm6, kHold10s);
    rig.press("Command47");
    for (int k = 0; k < 50; ++k) {
        sound.tick("Timer3", 30);
        ASSERT_FALSE(rig.window->timers().isEnabled("Timer7")) << k;
    }
    EXPECT_GE(rig.station().sweep.passCount, 2);
    EXPECT_TRUE(heardCells(rig.station()).empty());
}

// What the station says it is doing follows the sweep: running, going back
// to confirm what it heard, holding (or waiting for the operator), running
// again after the hold, idle after "стоп".
TEST(SweepEngine, TheStationSaysWhatTheSweepIsDoing) {
    struct Case {
        int holdCode;
        Operation held;
        std::function<void(HoldRig&)> endHold;
    };
    const Case cases[] = {
        {kHold10s, Operation::SweepHolding,
         [](HoldRig& rig) {
             rig.clock.advanceSeconds(11);
             rig.fire("Timer7");
         }},
        {kHoldStop, Operation::SweepWaitingForOperator, [](HoldRig& rig) { rig.press("Command47"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holdCode);
        HoldRig rig(c.holdCode);
        const auto doing = [&] { return Doing(rig.station().operation); };
        EXPECT_EQ(doing(), Operation::SweepRunning);
        std::set<Operation> seen;
        for (int k = 0; k < 80 && !rig.on("Timer7"); ++k) {
            rig.sound.tick("Timer3", 30);
            seen.insert(doing());
        }
        EXPECT_TRUE(seen.count(Operation::SweepConfirming)) << "the sweep went back to confirm the station";
        EXPECT_EQ(doing(), c.held);
        rig.fire("Timer7"); // the hold's recording starts
        ASSERT_EQ(rig.station().sweep.holdState, 1);
        EXPECT_EQ(doing(), c.held);
        c.endHold(rig);
        ASSERT_EQ(rig.station().sweep.holdState, 0);
        EXPECT_EQ(doing(), Operation::SweepRunning);
        rig.press("Command48"); // "стоп"
        EXPECT_EQ(doing(), Operation::Idle);
    }
}

TEST(SweepEngine, AHoldAcrossMidnightEndsOnTime) {
    HoldRig rig(kHold10s, QTime(23, 59, 55));
    rig.holdHere();
    rig.fire("Timer7");
    ASSERT_EQ(rig.station().sweep.holdState, 1);
    rig.clock.advanceSeconds(8); // 00:00:03
    rig.fire("Timer7");
    EXPECT_EQ(rig.station().sweep.holdState, 1);
    rig.clock.advanceSeconds(1);
    rig.fire("Timer7");
    EXPECT_EQ(rig.station().sweep.holdState, 0);
}

TEST(SweepEngine, HoldCodeStopHoldsUntilTheOperatorPressesStart) {
    HoldRig rig(kHoldStop);
    const double highest = rig.holdHere();
    rig.fire("Timer7");
    ASSERT_EQ(rig.station().sweep.holdState, 1);
    rig.audio.feed(1, pattern(int(rig.station().waveIn.recordBufferBytes()), 4));
    CaptureRig::deliver();
    rig.clock.advanceSeconds(3600);
    rig.fire("Timer7");
    EXPECT_EQ(rig.station().sweep.holdState, 1);
    EXPECT_TRUE(rig.station().waveIn.recordingActive());
    ASSERT_TRUE(rig.enabled("Command47"));

    rig.press("Command47");
    EXPECT_EQ(rig.station().sweep.holdState, 0);
    EXPECT_FALSE(rig.station().waveIn.recordingActive());
    EXPECT_TRUE(rig.on("Timer3"));
    EXPECT_FALSE(rig.on("Timer7"));
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, highest);
    EXPECT_FALSE(rig.enabled("Command47"));
    EXPECT_EQ(rig.lamp(), QColor(0, 0xFF, 0));
    EXPECT_TRUE(QFileInfo::exists(rig.recordingPath()));
}

TEST(SweepEngine, HoldCodeStopEndsWithStop) {
    HoldRig rig(kHoldStop);
    const double highest = rig.holdHere();
    rig.fire("Timer7");
    rig.press("Command48");
    EXPECT_EQ(rig.station().sweep.holdState, 0);
    EXPECT_FALSE(rig.station().waveIn.recordingActive());
    EXPECT_FALSE(rig.on("Timer3"));
    EXPECT_FALSE(rig.on("Timer7"));
    EXPECT_FALSE(rig.station().sweep.sweepActive);
    // "пуск" resumes above the highest frequency stepped.
    rig.press("Command47");
    rig.sound.tick("Timer3", 30);
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, roundToKHz(highest + 0.025));
}

TEST(SweepEngine, ARecordingThatCannotStartIsReportedOnceAndTheSweepGoesOn) {
    HoldRig rig(kHold10s);
    // A folder that is not there (and not the default, which would be made).
    rig.station().recorder.audioFolder = rig.home.path() + "/missing/folder";
    rig.holdHere();
    rig.fire("Timer7");
    EXPECT_EQ(rig.messages().size(), 1);
    EXPECT_EQ(rig.station().sweep.holdState, 0);
    EXPECT_TRUE(rig.on("Timer3"));
    EXPECT_FALSE(rig.on("Timer7"));
    EXPECT_FALSE(rig.station().recorder.recordState);
    rig.sound.tick("Timer3", 30);
    EXPECT_EQ(rig.messages().size(), 1);
}

// The operator records with "запись" into `folder`; the hold that comes
// leaves that recording alone and holds for its time without a file.
TEST(SweepEngine, AHoldDuringTheOperatorsRecordingHoldsWithoutAFileOfItsOwn) {
    HoldRig rig(kHold10s);
    const QString folder = rig.home.path() + "/manual";
    ASSERT_TRUE(recordByHand(rig, folder));
    ASSERT_TRUE(rig.station().waveIn.recordingActive());
    const QString manual = rig.text("txtFile");
    ASSERT_TRUE(manual.startsWith(folder)) << manual.toStdString();

    rig.holdHere();
    rig.fire("Timer7");
    EXPECT_EQ(rig.station().sweep.holdState, 1);
    EXPECT_EQ(rig.lamp(), QColor(0xFF, 0, 0));
    EXPECT_TRUE(rig.station().waveIn.recordingActive());
    EXPECT_TRUE(rig.station().recorder.recordState); // "запись" stays on
    EXPECT_EQ(rig.text("txtFile"), manual);
    EXPECT_TRUE(rig.messages().isEmpty()) << rig.messages().join("|").toStdString();
    EXPECT_FALSE(QFileInfo::exists(rig.recordingPath()));
    EXPECT_EQ(rig.get<PictureBox>("Picture9")->texts().front().text, " 145.5 без записи");

    for (int s = 1; s <= 9; ++s) {
        rig.clock.advanceSeconds(1);
        rig.fire("Timer7");
    }
    EXPECT_EQ(rig.station().sweep.holdState, 0);
    EXPECT_TRUE(rig.on("Timer3"));
    EXPECT_TRUE(rig.station().waveIn.recordingActive());
    EXPECT_TRUE(rig.station().recorder.recordState);

    // Nor does "стоп" of the sweep end the operator's recording.
    rig.holdHere();
    rig.fire("Timer7");
    rig.press("Command48");
    EXPECT_TRUE(rig.station().waveIn.recordingActive());
    EXPECT_TRUE(rig.station().recorder.recordState);
}

// A hold at the same frequency in the same second as an earlier one (its
// file is still there) takes the next free name.
TEST(SweepEngine, AHoldRecordingNeverReplacesAnEarlierFile) {
    HoldRig rig(kHold10s);
    QDir().mkpath(QFileInfo(rig.recordingPath()).path());
    QFile earlier(rig.recordingPath());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier recording");
    earlier.close();
    rig.holdHere();
    rig.fire("Timer7");
    ASSERT_EQ(rig.station().sweep.holdState, 1);
    const QString second = QString(rig.recordingPath()).replace(".wav", "_2.wav");
    EXPECT_EQ(rig.text("txtFile"), second);
    rig.audio.feed(1, pattern(int(rig.station().waveIn.recordBufferBytes()), 3));
    CaptureRig::deliver();
    rig.press("Command48");
    EXPECT_EQ(QFileInfo(rig.recordingPath()).size(), qint64(strlen("earlier recording")));
    EXPECT_EQ(readWav(second).riff, "RIFF");
}

// "стоп" right after a hold's recording started, before its sound came: no file.
TEST(SweepEngine, AHoldStoppedBeforeItsSoundLeavesNoFile) {
    HoldRig rig(kHold10s);
    rig.holdHere();
    rig.fire("Timer7");
    ASSERT_EQ(rig.station().sweep.holdState, 1);
    ASSERT_TRUE(QFileInfo::exists(rig.recordingPath()));
    rig.press("Command48");
    EXPECT_FALSE(rig.station().waveIn.recordingActive());
    EXPECT_FALSE(QFileInfo::exists(rig.recordingPath()));
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST(SweepEngine, HoldCodeStopWithARecordingThatCannotStartGoesOnWithStartDisabled) {
    HoldRig rig(kHoldStop);
    rig.station().recorder.audioFolder = rig.home.path() + "/missing/folder";
    rig.holdHere();
    rig.fire("Timer7");
    EXPECT_EQ(rig.messages().size(), 1);
    EXPECT_EQ(rig.station().sweep.holdState, 0);
    EXPECT_FALSE(rig.station().sweep.holdUntilOperator);
    EXPECT_FALSE(rig.enabled("Command47"));
    EXPECT_TRUE(rig.on("Timer3"));
    const int row = rig.station().sweep.resultRow, slot = rig.station().sweep.resultSlot;
    rig.press("Command47"); // disabled: nothing happens
    EXPECT_EQ(rig.station().sweep.resultRow, row);
    EXPECT_EQ(rig.station().sweep.resultSlot, slot);
}

// The name's date and time come from one reading of the clock: a hold that
// starts on the stroke of midnight never pairs one day's date with the next
// day's time.
TEST(SweepEngine, AHoldRecordingNameAtMidnightReadsTheClockOnce) {
    HoldRig rig(kHold10s);
    rig.holdHere();
    rig.clock.set(QDateTime(QDate(2024, 12, 14), QTime(23, 59, 59)));
    rig.clock.setStepPerReading(1);
    rig.fire("Timer7");
    rig.clock.setStepPerReading(0);
    const QString name = QFileInfo(rig.text("txtFile")).fileName();
    EXPECT_TRUE(name == "145,500__14-12-24__23-59-59.wav" || name.startsWith("145,500__15-12-24__00-00-0"))
        << name.toStdString();
}

// The auto-stop stops on, and tunes back to, the frequency where the signal was heard.
TEST(SweepEngine, AutoStopHaltsOnEveryHeardFrequencyUntilStop) {
    BandScanRig rig;
    ReceiverSound sound(rig, [](double f, qint64) {
        return std::abs(f - 100.3) < 0.0075 || std::abs(f - 100.6) < 0.0075 ? 20000 : 0;
    });
    rig.addRange("100", "101", "25", kNfm6, 0);
    rig.press("Command52");
    rig.press("Command47");
    for (const double signal : {100.3, 100.6}) {
        SCOPED_TRACE(signal);
        for (int k = 0; k < 40 && !rig.window->timers().isEnabled("Timer9"); ++k) sound.tick("Timer3", 30);
        ASSERT_TRUE(rig.window->timers().isEnabled("Timer9"));
        rig.take();
        rig.fire("Timer9");
        EXPECT_FALSE(rig.window->timers().isEnabled("Timer3"));
        EXPECT_FALSE(rig.window->timers().isEnabled("Timer9"));
        EXPECT_TRUE(rig.enabled("Command47"));
        EXPECT_EQ(rig.text("Text9"), QString::number(signal));
        EXPECT_EQ(rig.take(), nfmTune(signal)) << "the receiver is tuned back to it";
        const int row = rig.station().sweep.resultRow, slot = rig.station().sweep.resultSlot;
        const ResultCell stored = rig.cell(row, slot - 1);
        EXPECT_DOUBLE_EQ(stored.frequencyMHz, signal);
        EXPECT_DOUBLE_EQ(stored.level, LevelOfPeak(rig.station(), 20000));
        // "пуск" resumes above it without writing over what the stop stored.
        rig.press("Command47");
        sound.tick("Timer3", 30);
        EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, signal + 0.05);
        EXPECT_DOUBLE_EQ(rig.cell(row, slot - 1).frequencyMHz, stored.frequencyMHz);
        EXPECT_TRUE(rig.station().sweep.autoStopArmed);
    }
    rig.press("Command48");
    EXPECT_FALSE(rig.station().sweep.autoStopArmed);
    // Each heard frequency once, ascending.
    const std::vector<ResultCell> cells = heardCells(rig.station());
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_DOUBLE_EQ(cells[0].frequencyMHz, 100.3);
    EXPECT_DOUBLE_EQ(cells[1].frequencyMHz, 100.6);
}

// With every timer running in its order, the 1 ms ticks between the steps
// included: the stop rests on the heard frequency, stores the level heard
// there (not the meter's reading of a later tick), and "пуск" goes on above
// the step that ended the station's run of heard steps.
TEST(SweepEngine, OnVirtualTimeAnAutoStopRestsOnTheHeardFrequencyWithItsLevel) {
    VirtualTime time;
    BandScanRig rig(LocaleGuard::point(), nullptr, &time);
    VirtualReceiverSound sound(rig, time, oneStation(100.3, 20000));
    rig.addRange("100", "101", "25", kNfm6, 0);
    rig.press("Command52");
    rig.press("Command47");
    ASSERT_TRUE(time.runUntil([&] { return rig.enabled("Command47"); }, time.monotonicMs() + 5000));
    time.runFor(500);
    QByteArray lastTune;
    for (const QByteArray& w : rig.serial.writes)
        if (w.startsWith("K0")) lastTune = w;
    EXPECT_EQ(lastTune, nfmTune(100.3)) << "the receiver rests on what was heard";
    rig.take();
    const SweepState& s = rig.station().sweep;
    const ResultCell stored = rig.cell(s.resultSlot > 0 ? s.resultRow : s.resultRow - 1,
                                       s.resultSlot > 0 ? s.resultSlot - 1 : ResultTable::kLists - 1);
    EXPECT_DOUBLE_EQ(stored.frequencyMHz, 100.3);
    EXPECT_DOUBLE_EQ(stored.level, LevelOfPeak(rig.station(), 20000));
    rig.press("Command47");
    time.runFor(31);
    EXPECT_TRUE(rig.take().endsWith(nfmTune(100.35)));
}

// A station across the seam of two ranges, the second stepping on from the
// first: the hold goes to its loudest step when the second range hears as the
// first does, and is taken at the first range's end when it hears otherwise.
TEST(SweepEngine, OnVirtualTimeAHoldFollowsAStationIntoTheRangeThatContinuesIt) {
    struct Case {
        const char* name;
        int secondMode;
        double lowestMHz, highestMHz; // where the hold may rest
    };
    const Case cases[] = {
        {"heard alike", kAm50, 100.32, 100.32},
        {"heard otherwise", kNfm50, 100.295, 100.305},
    };
    const auto sloped = slopedStation(100.32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualTime time;
        BandScanRig rig(LocaleGuard::point(), nullptr, &time);
        VirtualReceiverSound sound(rig, time, sloped);
        rig.addRange("100.1", "100.3", "5", kAm50, kHold10s);
        rig.addRange("100.3", "100.8", "10", c.secondMode, kHold10s);
        rig.press("Command47");
        ASSERT_TRUE(time.runUntil([&] { return rig.station().sweep.holdState != 0; }, time.monotonicMs() + 10000));
        const double rest = rig.station().tuning.tuneMHz;
        EXPECT_GE(rest, c.lowestMHz - 1e-9);
        EXPECT_LE(rest, c.highestMHz + 1e-9);
    }
}

// A station on a range's last step, heard past its end: the hold rests on it
// once a pass, and the sweep then goes on to the next range, not onto the
// station's skirt above the range's end.
TEST(SweepEngine, OnVirtualTimeAHoldAtARangesEndGoesOnToTheNextRange) {
    VirtualTime time;
    BandScanRig rig(LocaleGuard::point(), nullptr, &time);
    VirtualReceiverSound sound(rig, time, slopedStation(100.3));
    rig.addRange("100.1", "100.3", "5", kAm50, kHold10s);
    rig.addRange("100.5", "100.7", "25", kAm50, 0);
    rig.press("Command47");
    const SweepState& s = rig.station().sweep;
    std::vector<double> holds;
    bool holding = false;
    ASSERT_TRUE(time.runUntil(
        [&] {
            if (s.holdState != 0 && !holding) holds.push_back(rig.station().tuning.tuneMHz);
            holding = s.holdState != 0;
            return s.passCount == 2;
        },
        time.monotonicMs() + 30000));
    EXPECT_EQ(holds, std::vector<double>{100.3});
    bool tunedAboveTheEnd = false;
    for (const QByteArray& w : rig.serial.writes)
        tunedAboveTheEnd = tunedAboveTheEnd || w.startsWith("K0010031") || w.startsWith("K0010032");
    EXPECT_FALSE(tunedAboveTheEnd) << "nothing between 100.310 and 100.329 MHz is tuned";
}

// The line goes away while the sweep is inside a station, past its centre:
// once it is back, the station is heard again from below, and the hold rests
// on its loudest step rather than on the part stepped after the line came back.
TEST(SweepEngine, OnVirtualTimeARunCutByALostLineIsHeardAgainFromItsStart) {
    VirtualTime time;
    BandScanRig rig(LocaleGuard::point(), nullptr, &time);
    VirtualReceiverSound sound(rig, time, slopedStation(100.3));
    rig.addRange("100.1", "100.6", "5", kAm50, kHold10s);
    rig.press("Command47");
    const Station& st = rig.station();
    ASSERT_TRUE(time.runUntil([&] { return st.sweep.run.active && st.sweep.run.bestMHz > 100.2999; },
                              time.monotonicMs() + 10000));
    rig.serial.unplugged = true;
    ASSERT_TRUE(time.runUntil([&] { return st.operation.lineLost; }, time.monotonicMs() + 1000));
    time.runFor(3000);
    rig.serial.unplugged = false;
    ASSERT_TRUE(time.runUntil([&] { return st.sweep.holdState != 0; }, time.monotonicMs() + 10000));
    EXPECT_NEAR(st.tuning.tuneMHz, 100.3, 1e-9);
}

// A tick held up (a slow write on the station's thread) comes late, and the
// next comes on time: the step the late tick tuned keeps that tick too, so
// every step stays long enough to be judged by its own sound.
TEST(SweepEngine, OnVirtualTimeAStepTunedByALateTickIsNotCutShort) {
    VirtualTime time;
    BandScanRig rig(LocaleGuard::point(), nullptr, &time);
    VirtualReceiverSound sound(rig, time, oneStation(100.5, 20000), 8);
    // A receiver whose squelch tail outlasts the delay: a step needs most of a tick.
    rig.station().heardLevels.setReceiverDelayMs(8, 8);
    rig.station().heardLevels.setReceiverFallMs(21);
    rig.addRange("100", "101", "25", kNfm6, 0);
    rig.press("Command47");
    time.runFor(200);
    for (int lateMs : {5, 12, 19, 26}) time.at(time.monotonicMs() + 100 * lateMs, [&time, lateMs] { time.hold(lateMs); });
    time.runFor(3000);
    const HeardLevels& h = rig.station().heardLevels;
    int steps = 0;
    for (HeardLevels::Id id = h.latest(); h.tune(id - 1); --id) {
        const HeardLevels::Tune* t = h.tune(id);
        const HeardLevels::Tune* before = h.tune(id - 1);
        if (std::abs(t->mhz - before->mhz - 0.025) > 1e-6) continue; // not one step on: a range load, a new pass
        ++steps;
        EXPECT_GE(t->writtenMs - before->writtenMs, h.leastDwellMs()) << before->mhz << " MHz";
    }
    EXPECT_GT(steps, 60);
    const std::vector<ResultCell> cells = heardCells(rig.station());
    ASSERT_FALSE(cells.empty());
    for (const ResultCell& c : cells) EXPECT_NEAR(c.frequencyMHz, 100.5, 0.0001);
}

TEST(SweepEngine, AFullPlanEndsThePassAfterItsLastRange) {
    BandScanRig rig;
    PlanState& plan = rig.station().plan;
    for (int i = 1; i <= 100; ++i) plan.scanPlan[i] = ScanRange{100.0 + i, 101.0 + i, 0.5, 1, 1, 0, 0, 0, 0};
    plan.planCount = 100;
    plan.freshStart = true;
    rig.press("Command47");
    plan.currentRange = 100;
    rig.station().tuning.tuneMHz = 200.5;
    rig.fire("Timer3"); // 201.0: not yet past the end
    rig.fire("Timer3"); // 201.5: past it, the pass is over
    EXPECT_EQ(plan.currentRange, 1);
    EXPECT_EQ(rig.station().sweep.passCount, 2);
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 101.0);
}

TEST(SweepEngine, StartUpStepStoresAnEmptyEntryAndSendsNothingOnAClosedPort) {
    WindowRig rig;
    rig.fire("Timer9");
    EXPECT_FALSE(rig.window->timers().isEnabled("Timer9"));
    EXPECT_EQ(rig.station().sweep.resultSlot, 1);
    EXPECT_EQ(rig.station().sweep.resultTable.at(0, 0).frequencyMHz, 0);
    EXPECT_EQ(rig.serial.written(), QByteArray());
    EXPECT_EQ(controlText(rig.controls().find("Text9")), "0");
}

} // namespace
} // namespace zorvan::test
