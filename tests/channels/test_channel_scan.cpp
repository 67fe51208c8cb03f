// The channel scan on the real window: the steps of Timer5 and Timer11, the
// commands they write (fake device, and a pseudo-terminal peer), the level
// test, recordings into real WAV files under a set clock, start and stop.
#include "channel_rig.h"
#include "recorder/capture_rig.h"
#include "support/manual_recording.h"
#include "support/pty_peer.h"
#include "support/receiver_sound.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

QByteArray squelch(const char* hex) { return QByteArray("J41") + hex; }

// The peak of a loud channel's sound: far above the scan's level test (5 at gain 1).
constexpr int kLoudPeak = 20000;

struct ScanRig : ChannelRig {
    explicit ScanRig(SerialDevice* device = nullptr) : ChannelRig(LocaleGuard::point(), device) {
        folder = home.path() + "/rec";
        QDir().mkpath(folder);
        dialogs.folderAnswers.push_back(folder);
        press("Command97");
        station().heardLevels.setReceiverDelayMs(0);
        station().heardLevels.setReceiverFallMs(0);
    }
    // A channel to scan: frequency, mode and filter buttons, squelch bar position.
    void channel(float mhz, const char* mode, const char* filter, bool record = true, const char* maxTime = "30",
                 int squelchPosition = 255) {
        scrollTo("VScroll5", squelchPosition);
        type("Text25", maxTime);
        addChannel(mhz, mode, filter, record);
    }
    void start() {
        press("Command86");
        serial.writes.clear();
    }
    void startExtended() {
        press("Command39");
        serial.writes.clear();
    }
    // One scan step as the timers run it, 20 ms after the last: the sound heard
    // since then (loud or silent) comes in, Timer5 judges and steps and hands
    // over, Timer11 resumes.
    void step(bool loud = false) {
        loudNow = loud;
        sound.advance(20);
        fire("tmrTimer");
        ASSERT_TRUE(window->timers().isEnabled("Timer5"));
        fire("Timer5");
        ASSERT_FALSE(window->timers().isEnabled("Timer5"));
        ASSERT_TRUE(window->timers().isEnabled("Timer11"));
        fire("Timer11");
        ASSERT_TRUE(window->timers().isEnabled("Timer5"));
        ASSERT_FALSE(window->timers().isEnabled("Timer11"));
    }
    QByteArray take() {
        const QByteArray w = serial.written();
        serial.writes.clear();
        return w;
    }
    bool recording() { return station().waveIn.recordingActive(); }
    // One second of mono 16-bit audio at 44100 Hz, a buffer at a time, handed on.
    void feedSecond() {
        const quint32 buffer = station().waveIn.recordBufferBytes();
        for (int i = 0; i < 10; ++i) {
            audio.feed(1, pattern(int(buffer), i));
            QCoreApplication::sendPostedEvents();
        }
    }
    QStringList recordings() { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    QString folder;
    bool loudNow = false;
    ReceiverSound sound{*this, [this](double, qint64) { return loudNow ? kLoudPeak : 0; }, 0, 0};
};

TEST(ChannelScan, PlainScanTunesTheRecordedChannelsOnePerQuietStep) {
    ScanRig rig;
    rig.channel(100, "Command71", "Command76");              // A: AM, 6 kHz
    rig.channel(200, "Command69", "Command77", false);       // not recorded
    rig.channel(145.5f, "Command69", "Command77", true, "30", 127); // B: NFM, 15 kHz, squelch 128
    rig.channel(1296.2f, "Command70", "Command79", true, "30", 0);  // C: WFM, 230 kHz, squelch 255
    rig.start();
    const QByteArray a = tuneCommand("0100000000", "02", "01") + squelch("00");
    const QByteArray b = tuneCommand("0145500000", "05", "02") + squelch("80");
    const QByteArray c = tuneCommand("1296200000", "06", "04") + squelch("FF");
    const QByteArray expected[] = {a, b, c, a, b};
    for (const QByteArray& e : expected) {
        rig.step();
        EXPECT_EQ(rig.take(), e);
    }
    EXPECT_EQ(rig.text("Text9"), "145.5");
    EXPECT_EQ(rig.station().channels.scan.scanListCount, 3);
}

TEST(ChannelScan, DisplayShowsThePaddedFrequencyAndMarksIt) {
    struct Case {
        float mhz;
        const char* shown;
    };
    const Case cases[] = {{1296.2f, " 1296.2"}, {145.5f, "  145.5"}, {27.185f, "   27.185"}, {7.1f, "    7.1"}};
    ScanRig rig;
    rig.station().view.viewLeftMHz = 0;
    rig.station().view.viewScale = 5;
    for (const Case& c : cases) rig.channel(c.mhz, "Command71", "Command76");
    rig.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        rig.step();
        const auto& texts = rig.get<PictureBox>("Picture2")->texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, c.shown);
        EXPECT_EQ(texts[0].x, 100);
        EXPECT_EQ(texts[0].y, 20);
        EXPECT_EQ(texts[0].size, 30);
        EXPECT_TRUE(texts[0].bold);
        EXPECT_EQ(texts[0].color, QColor(0xC0, 0xFF, 0xFF));
        EXPECT_EQ(texts[1].text, "МГц");
        EXPECT_EQ(texts[1].x, 2800);
        EXPECT_EQ(rig.text("Text9"), QString(c.shown).trimmed());
        const double x = 5 * double(c.mhz);
        EXPECT_EQ(rig.get<PictureBox>("Picture6")->pixelAtTwips(x + 3, 200), 0xFF0000u);
    }
}

TEST(ChannelScan, ModeAndFilterCodesOfTheTuneCommand) {
    struct Case {
        const char* mode;
        const char* filter;
        const char* modeCode;
        const char* filterCode;
    };
    const Case cases[] = {
        // No mode and no filter chosen: the codes stay as the panel left them.
        {nullptr, nullptr, "05", "03"},
        {"Command69", "Command76", "05", "01"}, {"Command70", "Command78", "06", "03"},
        {"Command71", "Command75", "02", "00"}, {"Command72", "Command76", "00", "01"},
        {"Command73", "Command75", "01", "00"}, {"Command74", "Command76", "03", "01"},
        {"Command70", "Command79", "06", "04"}, {"Command71", "Command77", "02", "02"},
    };
    ScanRig rig;
    for (const Case& c : cases) rig.channel(100, c.mode, c.filter);
    rig.station().tuning.modeCode = "05";
    rig.station().tuning.filterCode = "03";
    rig.fire("tmrTimer");
    rig.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modeCode << c.filterCode);
        rig.step();
        const QByteArray sent = rig.take();
        EXPECT_EQ(sent, tuneCommand("0100000000", c.modeCode, c.filterCode) + squelch("00"));
        EXPECT_EQ(rig.station().tuning.modeCode, c.modeCode);
        EXPECT_EQ(rig.station().tuning.filterCode, c.filterCode);
    }
}

TEST(ChannelScan, OneChannelIsNotTunedAgainButItsSquelchIsSent) {
    ScanRig rig;
    rig.channel(145.5f, "Command71", "Command76", true, "30", 127);
    rig.start();
    rig.step();
    EXPECT_EQ(rig.take(), tuneCommand("0145500000", "02", "01") + squelch("80"));
    rig.step();
    EXPECT_EQ(rig.take(), squelch("80"));
    // A squelch made from a typed percentage keeps its fraction: 50,1 % is 127.755, sent as 7F.
    rig.press("Command87");
    rig.type("Text37", "0");
    rig.press("Command92");
    rig.press("Command93");
    rig.start();
    rig.step();
    EXPECT_EQ(rig.take(), squelch("7F"));
}

TEST(ChannelScan, ChannelsAtOrBelowOneKilohertzArePassedOver) {
    ScanRig rig;
    rig.channel(0, "Command71", "Command76");
    rig.channel(145.5f, "Command71", "Command76");
    rig.start();
    rig.step();
    EXPECT_EQ(rig.take(), QByteArray());
    EXPECT_EQ(rig.text("Text9"), "0");
    EXPECT_TRUE(rig.get<PictureBox>("Picture2")->texts().empty());
    rig.step();
    EXPECT_EQ(rig.take(), tuneCommand("0145500000", "02", "01") + squelch("00"));
}

TEST(ChannelScan, ExtendedScanSweepsTenStepsOfTheFilterOnThePort) {
    PtyPeer peer;
    RecordingSerialDevice device;
    ScanRig rig(&device);
    rig.station().link.commandPauseMs = 1;
    rig.get<QLineEdit>("txt(0)")->setText(peer.portPath());
    rig.click("BTNOpenCom");
    ASSERT_TRUE(peer.waitForTail("K00000001000020400\r\n"));
    rig.fire("tmrTimer"); // the recorder tick writes the tuning state of the window
    ASSERT_TRUE(peer.waitForTail("K00000000000020400\r\n"));
    rig.channel(145.5f, "Command71", "Command76"); // 6 kHz: steps of 5 kHz
    rig.channel(200, "Command71", "Command77", true, "30", 127); // 15 kHz: steps of 10 kHz
    rig.startExtended();
    peer.clearReceived();

    QByteArray expected;
    const char* const first[] = {"0145480000", "0145485000", "0145490000", "0145495000", "0145500000",
                                 "0145505000", "0145510000", "0145515000", "0145520000", "0145525000"};
    for (const char* groups : first) expected += tuneCommand(groups, "02", "01") + squelch("00");
    expected += tuneCommand("0199960000", "02", "02") + squelch("80");
    expected += tuneCommand("0199970000", "02", "02") + squelch("80");
    for (int i = 0; i < 12; ++i) rig.step();
    ASSERT_TRUE(peer.waitForBytes(expected.size()));
    EXPECT_EQ(peer.received(), expected);
    EXPECT_EQ(rig.text("Text9"), "199.97");
}

TEST(ChannelScan, ExtendedSubStepsAtOrBelowOneKilohertzArePassedOver) {
    ScanRig rig;
    rig.channel(0.005f, "Command70", "Command79"); // 230 kHz: steps of 0.2 MHz
    rig.startExtended();
    QByteArray expected;
    for (const char* groups : {"0000005000", "0000205000", "0000405000", "0000605000", "0000805000", "0001005000"})
        expected += tuneCommand(groups, "06", "04") + squelch("00");
    for (int i = 0; i < 10; ++i) rig.step();
    EXPECT_EQ(rig.take(), expected);
}

TEST(ChannelScan, ExtendedScanOfAChannelWithoutFilterStaysOnItsFrequency) {
    ScanRig rig;
    rig.channel(145.5f, "Command71", nullptr);
    rig.startExtended();
    for (int i = 0; i < 10; ++i) rig.step();
    // The filter code was never set on this window: the command carries none.
    EXPECT_EQ(rig.take(), tuneCommand("0145500000", "02", "") + squelch("00").repeated(10));
}

TEST(ChannelScan, ShortSignalHoldsWithoutRecording) {
    ScanRig rig;
    rig.channel(100, "Command71", "Command76");
    rig.channel(200, "Command71", "Command76");
    rig.channel(300, "Command71", "Command76");
    rig.start();
    rig.step();
    rig.step();
    rig.take();
    rig.step(true);
    rig.step(true);
    EXPECT_EQ(rig.take(), QByteArray()); // holding: nothing tuned
    EXPECT_EQ(rig.station().channels.scan.signalTicks, 2);
    rig.step();
    EXPECT_EQ(rig.take(), tuneCommand("0300000000", "02", "01") + squelch("00"));
    EXPECT_FALSE(rig.recording());
    EXPECT_TRUE(rig.recordings().isEmpty());
}

TEST(ChannelScan, LongSignalGivesOneRecordingOfTheChannelsTime) {
    ScanRig rig;
    rig.channel(145.5f, "Command71", "Command76", true, "5");
    rig.channel(200, "Command71", "Command76");
    rig.start();
    rig.step();
    rig.take();
    for (int i = 0; i < 3; ++i) rig.step(true);
    EXPECT_FALSE(rig.recording());
    rig.step(true); // the fourth loud step
    ASSERT_TRUE(rig.recording());
    const QString name = rig.folder + "/145,500__05-03-24__14-07-09.wav";
    EXPECT_EQ(rig.text("txtFile"), name);
    const DrawnText& shown = rig.get<PictureBox>("Picture2")->texts().back();
    EXPECT_EQ(shown.text, "запись");
    EXPECT_EQ(shown.x, 4300);
    EXPECT_EQ(shown.y, 20);
    EXPECT_EQ(shown.size, 30);
    EXPECT_EQ(shown.color, QColor(0xFF, 0, 0));
    EXPECT_EQ(rig.station().recorder.autoRecordActive, 1);

    // 5 units are 4.32 s: still recording 4 s later, finished at 5 s.
    for (int s = 1; s <= 5; ++s) {
        rig.clock.advanceSeconds(1);
        rig.feedSecond();
        rig.step(true);
        EXPECT_EQ(rig.recording(), s < 5) << s;
    }
    EXPECT_EQ(rig.take(), QByteArray()); // nothing tuned while holding and recording
    EXPECT_EQ(rig.recordings(), QStringList{"145,500__05-03-24__14-07-09.wav"});
    const WavInfo wav = readWav(name);
    EXPECT_EQ(wav.riff, "RIFF");
    EXPECT_EQ(wav.riffSize, quint32(wav.fileLength - 8));
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, 44100u);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.dataSize, 5u * 88200u);
    EXPECT_EQ(wav.samples.size(), qsizetype(wav.dataSize));
    EXPECT_FALSE(rig.station().recorder.recordState);

    // One step without the level test, though the signal goes on: the next channel.
    rig.step(true);
    EXPECT_EQ(rig.take(), tuneCommand("0200000000", "02", "01") + squelch("00"));
    // The same signal on the next pass gives a new recording.
    rig.step();
    rig.take();
    rig.clock.advanceSeconds(60);
    for (int i = 0; i < 4; ++i) rig.step(true);
    EXPECT_TRUE(rig.recording());
    EXPECT_EQ(rig.recordings().size(), 2);
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST(ChannelScan, RecordingTimeLimit) {
    struct Case {
        QTime start;
        const char* maxTime;
        int endsAfter; // seconds
    };
    const Case cases[] = {
        {QTime(14, 7, 9), "30", 26},     // 25.92 s
        {QTime(23, 59, 50), "30", 26},   // across midnight
        {QTime(23, 59, 58), "5", 5},
        {QTime(14, 7, 9), "сек", 26},    // not a number: 30
        {QTime(14, 7, 9), "0", 1},
        {QTime(14, 7, 9), "-4", 1},
        {QTime(14, 7, 9), "2,5", 3},     // 2.16 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.toString().toStdString() << " " << c.maxTime);
        ScanRig rig;
        rig.clock.set(QDateTime(QDate(2024, 3, 5), c.start));
        rig.channel(145.5f, "Command71", "Command76", true, c.maxTime);
        rig.start();
        rig.step();
        for (int i = 0; i < 4; ++i) rig.step(true);
        ASSERT_TRUE(rig.recording());
        for (int s = 1; s <= c.endsAfter; ++s) {
            rig.clock.advanceSeconds(1);
            rig.step(true);
            EXPECT_EQ(rig.recording(), s < c.endsAfter) << s;
        }
        EXPECT_EQ(rig.station().recorder.autoRecordActive, 0);
    }
}

TEST(ChannelScan, LoudStepsOfAnEarlierRunDoNotCount) {
    ScanRig rig;
    rig.channel(145.5f, "Command71", "Command76");
    rig.start();
    rig.step();
    for (int i = 0; i < 3; ++i) rig.step(true);
    rig.press("Command87");
    rig.start();
    // The first step of the new run tunes the channel: nothing heard before counts.
    rig.step(true);
    EXPECT_EQ(rig.station().channels.scan.signalTicks, 0);
    rig.step(true);
    EXPECT_FALSE(rig.recording());
    EXPECT_EQ(rig.station().channels.scan.signalTicks, 1);
}

TEST(ChannelScan, RecordingIsNamedAfterTheLastFrequencyTuned) {
    ScanRig rig;
    rig.channel(433.075f, "Command71", "Command76");
    rig.channel(0, "Command71", "Command76");
    rig.start();
    rig.step();
    rig.step(); // the channel at 0 is passed over; the receiver stays on 433.075
    EXPECT_EQ(rig.text("Text9"), "0");
    for (int i = 0; i < 4; ++i) rig.step(true);
    ASSERT_TRUE(rig.recording());
    EXPECT_EQ(rig.recordings(), QStringList{"433,75__05-03-24__14-07-09.wav"});
}

TEST(ChannelScan, WithoutARecordedChannelNothingIsTunedOrRecorded) {
    ScanRig rig;
    rig.channel(145.5f, "Command71", "Command76", false);
    rig.start();
    for (int i = 0; i < 10; ++i) rig.step(i > 2);
    EXPECT_EQ(rig.take(), QByteArray());
    EXPECT_FALSE(rig.recording());
    EXPECT_TRUE(rig.recordings().isEmpty());
    EXPECT_EQ(rig.text("Text9"), "0");
}

TEST(ChannelScan, RecordingIntoTheDefaultFolderCreatesIt) {
    ScanRig rig;
    rig.press("Command97"); // cancelled: the default folder
    ASSERT_EQ(rig.text("Text4"), rig.home.path() + "/zorvan");
    ASSERT_FALSE(QFileInfo::exists(rig.home.path() + "/zorvan"));
    rig.channel(145.5f, "Command71", "Command76");
    rig.start();
    rig.step();
    for (int i = 0; i < 4; ++i) rig.step(true);
    ASSERT_TRUE(rig.recording());
    EXPECT_TRUE(QFileInfo::exists(rig.home.path() + "/zorvan/145,500__05-03-24__14-07-09.wav"));
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

// A plain file named `name` in the home folder, for a folder text that cannot hold recordings.
QString plainFile(ScanRig& rig, const char* name) {
    const QString path = rig.home.path() + "/" + name;
    QFile plain(path);
    return plain.open(QIODevice::WriteOnly) ? path : QString();
}

// The scan-recording folder is a plain file: the first failure of a run is
// reported, the channel counts as quiet and the scan goes on; later failures
// of the run say nothing until the folder changes or the scan starts again.
TEST(ChannelScan, RecordingThatCannotStartIsReportedOncePerRunAndTheScanGoesOn) {
    ScanRig rig;
    const QString plain = plainFile(rig, "plain");
    rig.type("Text4", plain);
    rig.channel(145.5f, "Command71", "Command76");
    rig.channel(200, "Command71", "Command76");
    rig.start();
    rig.step();
    rig.take();
    for (int i = 0; i < 3; ++i) rig.step(true);
    EXPECT_EQ(rig.take(), QByteArray()); // listening on 145.5
    rig.step(true);                      // the recording should start: it cannot
    EXPECT_FALSE(rig.recording());
    EXPECT_EQ(rig.station().recorder.autoRecordActive, 0);
    EXPECT_FALSE(rig.station().recorder.recordState);
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_TRUE(rig.dialogs.shown[0].text.contains(plain + "/145,500__"));
    EXPECT_EQ(rig.take(), tuneCommand("0200000000", "02", "01") + squelch("00"));

    // 20 s of a loud band: every channel tried, nothing more reported.
    QByteArray tuned;
    for (int i = 0; i < 20; ++i) {
        rig.step(true);
        tuned += rig.take();
    }
    EXPECT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_TRUE(tuned.contains(tuneCommand("0145500000", "02", "01")));
    EXPECT_TRUE(tuned.contains(tuneCommand("0200000000", "02", "01")));

    // Another folder that fails is reported again, once.
    const QString other = plainFile(rig, "other");
    rig.press("Command87");
    rig.type("Text4", other);
    rig.start();
    for (int i = 0; i < 12; ++i) rig.step(true);
    ASSERT_EQ(rig.dialogs.shown.size(), 2u);
    EXPECT_TRUE(rig.dialogs.shown[1].text.contains(other + "/"));
    // So is the same folder in a new run.
    rig.press("Command87");
    rig.start();
    for (int i = 0; i < 12; ++i) rig.step(true);
    EXPECT_EQ(rig.dialogs.shown.size(), 3u);
}

// The operator records with "запись": the scan listens to the loud channel
// for its time without a file of its own, says so, and leaves the operator's
// recording running, through the scan's stop too.
TEST(ChannelScan, ALoudChannelDuringTheOperatorsRecordingHoldsWithoutAFile) {
    ScanRig rig;
    rig.channel(145.5f, "Command71", "Command76", true, "5");
    rig.channel(200, "Command71", "Command76");
    ASSERT_TRUE(recordByHand(rig, rig.home.path() + "/manual"));
    ASSERT_TRUE(rig.recording());
    const QString manual = rig.text("txtFile");

    rig.start();
    rig.step();
    rig.take();
    for (int i = 0; i < 4; ++i) rig.step(true);
    EXPECT_TRUE(rig.recording());
    EXPECT_TRUE(rig.station().recorder.recordState);
    EXPECT_EQ(rig.text("txtFile"), manual);
    EXPECT_TRUE(rig.dialogs.shown.empty());
    EXPECT_EQ(rig.get<PictureBox>("Picture2")->texts().back().text, "без записи");
    EXPECT_TRUE(rig.recordings().isEmpty());

    // It holds for the channel's time, then goes on.
    for (int s = 1; s <= 5; ++s) {
        rig.clock.advanceSeconds(1);
        rig.step(true);
        EXPECT_EQ(rig.take(), QByteArray()) << s;
    }
    rig.step(true);
    EXPECT_EQ(rig.take(), tuneCommand("0200000000", "02", "01") + squelch("00"));
    EXPECT_TRUE(rig.recording());
    EXPECT_TRUE(rig.station().recorder.recordState);

    rig.press("Command87");
    EXPECT_TRUE(rig.recording());
    EXPECT_TRUE(rig.station().recorder.recordState);
    EXPECT_TRUE(rig.recordings().isEmpty());
}

TEST(ChannelScan, StartLocksTheEditorAndStopFreesIt) {
    const char* const locked[] = {"Command69", "Command70", "Command71", "Command72", "Command73", "Command74",
                                  "Command75", "Command76", "Command77", "Command78", "Command79", "Command80",
                                  "Command81", "Command82", "Command92", "Command93", "Command94", "Command97",
                                  "Command91", "Command85", "Command39", "Command86", "TabStrip1"};
    const char* const free[] = {"Command87", "VScroll4", "Command68"};
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "plain");
        ScanRig rig;
        rig.channel(145.5f, "Command71", "Command76");
        rig.window->timers().setEnabled("Timer2", true);
        rig.press(extended ? "Command39" : "Command86");
        for (const char* n : locked) EXPECT_FALSE(rig.enabled(n)) << n;
        for (const char* n : free) EXPECT_TRUE(rig.enabled(n)) << n;
        EXPECT_EQ(rig.window->timers().isEnabled("Timer2"), extended); // only "пуск" stops the seek loop
        EXPECT_TRUE(rig.window->timers().isEnabled("Timer5"));
        EXPECT_TRUE(rig.station().recorder.monitoringActive);
        EXPECT_TRUE(rig.station().recorder.decibelScale);
        rig.step();
        rig.press("Command87");
        for (const char* n : locked) EXPECT_TRUE(rig.enabled(n)) << n;
        EXPECT_FALSE(rig.window->timers().isEnabled("Timer5"));
        EXPECT_FALSE(rig.window->timers().isEnabled("Timer11"));
        EXPECT_EQ(rig.station().channels.scan.extendedScan, 0);
    }
}

TEST(ChannelScan, ExtendedStartListensEvenAfterMonitoringWasClosed) {
    ScanRig rig;
    rig.channel(145.5f, "Command71", "Command76");
    rig.station().waveIn.StopMonitoring();
    rig.station().recorder.monitoringActive = false;
    ASSERT_EQ(rig.audio.stream(2), nullptr);
    rig.startExtended();
    EXPECT_TRUE(rig.station().recorder.monitoringActive);
    EXPECT_NE(rig.audio.stream(2), nullptr);
}

// "стоп" ends the scan's recording: with its sound in a finished file, and
// right after its start, before any sound came, with no file at all.
TEST(ChannelScan, StopEndsARunningRecordingIntoAFinishedFileOrNoneWithoutSound) {
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "a second of sound" : "stopped at once");
        ScanRig rig;
        rig.channel(145.5f, "Command71", "Command76");
        rig.start();
        rig.step();
        for (int i = 0; i < 4; ++i) rig.step(true);
        ASSERT_TRUE(rig.recording());
        const QString name = rig.folder + "/145,500__05-03-24__14-07-09.wav";
        ASSERT_TRUE(QFileInfo::exists(name));
        if (sound) rig.feedSecond();
        rig.step(true); // the channel's activity record takes the recording's name
        rig.press("Command87");
        EXPECT_FALSE(rig.recording());
        EXPECT_EQ(rig.station().recorder.autoRecordActive, 0);
        if (sound) {
            const WavInfo wav = readWav(name);
            EXPECT_EQ(wav.dataSize, 88200u);
            EXPECT_EQ(wav.riffSize, quint32(wav.fileLength - 8));
        } else {
            EXPECT_TRUE(rig.recordings().isEmpty());
        }
        // The activity record of the channel, kept at the latest when the
        // station closes, names only a file that is there.
        rig.window->close();
        const auto& recent = rig.station().activity.recent;
        ASSERT_FALSE(recent.empty());
        EXPECT_EQ(recent.back().file, sound ? name : QString());
        EXPECT_TRUE(rig.dialogs.shown.empty());
    }
}

TEST(ChannelScan, ScanListHoldsAllOfAFullTable) {
    ScanRig rig;
    auto& ch = rig.channels();
    for (int i = 0; i < kChannelRows; ++i) {
        ChannelRecord& r = ch.channelTable[size_t(i)];
        r.frequencyMHz = 100 + 0.01 * i;
        r.mode = 2;
        r.filter = 2;
        r.recordSignal = 1;
    }
    ch.channelCount = kChannelRows;
    rig.start();
    EXPECT_EQ(ch.scan.scanListCount, kChannelRows);
    for (int i = 0; i < kChannelRows; ++i) rig.step();
    EXPECT_EQ(ch.scan.scanIndex, kChannelRows);
    EXPECT_EQ(rig.text("Text9"), "130");
    rig.take();
    rig.step();
    EXPECT_EQ(rig.take(), tuneCommand("0100000000", "02", "01") + squelch("00"));
}

} // namespace
} // namespace zorvan::test
