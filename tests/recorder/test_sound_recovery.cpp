// The sound server goes away under the station and comes back: the station
// says so in its caption, keeps what a recording held, waits with its scans
// and tries a fresh stream every 2 s until sound comes in again.
#include "app/station_hub.h"
#include "bandscan/bandscan_rig.h"
#include "bandscan/result_table.h"
#include "bandscan/sweep_engine.h"
#include "recorder/capture_rig.h"
#include "recorder/sound_recovery.h"
#include "support/manual_recording.h"
#include "support/receiver_sound.h"
#include "support/window_rig.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <utility>

namespace zorvan::test {
namespace {

const QString kCaption = QStringLiteral("сканер Zorvan   v7,0 v2.2");
const QString kDeafCaption = kCaption + QStringLiteral(" — нет звукового входа");

struct SoundRig : WindowRig {
    SoundRig() {
        int error = 0;
        serial.open(QStringLiteral("/dev/ttyS2"), error);
        window->show();
    }
    Station& st() { return station(); }
    bool on(const char* timer) { return window->timers().isEnabled(timer); }
    // Monitoring as the receiver panel's seek loop opens it, with its first sound in.
    void monitor() {
        fire("Timer2");
        ASSERT_NE(audio.stream(2), nullptr);
        audio.feed(2, stereoBuffer({}, 1000));
        QCoreApplication::sendPostedEvents();
    }
    // The monitoring stream ends by itself; the loss is taken once its report is over.
    void loseMonitoring() {
        ASSERT_NE(audio.stream(2), nullptr);
        audio.stream(2)->fail();
        QCoreApplication::processEvents();
    }
};

TEST(SoundRecovery, LostMonitoringIsShownPausesTheScansAndIsRetriedQuietlyEvery2s) {
    SoundRig r;
    r.monitor();
    EXPECT_FALSE(r.st().operation.soundLost) << "sound on a healthy stream changes nothing";
    r.window->timers().setEnabled("Timer3", true); // a sweep stepping
    r.window->timers().setEnabled("Timer5", true); // a channel scan stepping

    r.loseMonitoring();
    EXPECT_TRUE(r.st().operation.soundLost);
    EXPECT_EQ(r.window->windowTitle(), kDeafCaption);
    EXPECT_EQ(r.st().caption, kCaption) << "message boxes keep the plain title";
    EXPECT_FALSE(r.on("Timer3"));
    EXPECT_FALSE(r.on("Timer5"));
    EXPECT_TRUE(r.on("tmrSoundRetry"));
    EXPECT_EQ(r.window->timers().interval("tmrSoundRetry"), 2000);

    // The server is still away: each try opens anew and fails without a word.
    r.audio.failText = QStringLiteral("Connection refused");
    const int opens = r.audio.opens;
    for (int i = 0; i < 3; ++i)
        r.fire("tmrSoundRetry");
    EXPECT_EQ(r.audio.opens, opens + 3);
    EXPECT_TRUE(r.st().operation.soundLost);
    EXPECT_EQ(r.window->windowTitle(), kDeafCaption);
    EXPECT_TRUE(r.dialogs.shown.empty()) << r.dialogs.messageTexts().join('|').toStdString();

    // Back: a stream opens, but the scans wait for its sound. A new stream on a
    // busy server is slow to start: it is left a few tries (not closed before
    // its first sound could come), and only a stream silent for long is replaced.
    r.audio.failText.clear();
    r.fire("tmrSoundRetry");
    ASSERT_NE(r.audio.stream(2), nullptr);
    EXPECT_TRUE(r.audio.stream(2)->running);
    EXPECT_TRUE(r.st().operation.soundLost);
    EXPECT_FALSE(r.on("Timer3"));
    for (int i = 0; i < 4; ++i)
        r.fire("tmrSoundRetry");
    EXPECT_EQ(r.audio.opens, opens + 4) << "the starting stream was kept";
    r.fire("tmrSoundRetry");
    EXPECT_EQ(r.audio.opens, opens + 5) << "the silent stream was replaced";
    EXPECT_EQ(r.audio.streams.size(), 1u);
    // A reopened stream that fails at once is replaced at the next try.
    r.audio.stream(2)->fail();
    QCoreApplication::processEvents();
    r.fire("tmrSoundRetry");
    EXPECT_EQ(r.audio.opens, opens + 6);
    EXPECT_TRUE(r.dialogs.shown.empty());

    r.audio.feed(2, stereoBuffer({}, 1000));
    EXPECT_FALSE(r.st().operation.soundLost);
    EXPECT_EQ(r.window->windowTitle(), kCaption);
    EXPECT_TRUE(r.on("Timer3")) << "the sweep goes on";
    EXPECT_TRUE(r.on("Timer5")) << "the channel scan goes on";
    EXPECT_FALSE(r.on("tmrSoundRetry"));
    EXPECT_TRUE(r.dialogs.shown.empty());

    // Lost again later: noticed again.
    r.loseMonitoring();
    EXPECT_TRUE(r.st().operation.soundLost);
    EXPECT_FALSE(r.on("Timer3"));
}

// A stream that stops bringing sound without a word counts as lost about a
// second later, on the station's clock: the caption, the pause and the
// retries, which replace it at once. Only silence the watch was awake for
// counts, and a fresh stream is given longer for its first sound.
TEST(SoundRecovery, AStreamThatStopsBringingSoundIsTakenAsLost) {
    const struct {
        const char* name;
        bool firstSoundCame;  // the stream brought sound before it stopped
        int busyMs;           // the watch itself did not run for this long first
        int lostAfterMs;      // silence the watch saw until the loss; 0: never within 8 s
    } cases[] = {
        {"silent after sound", true, 0, 1000},
        {"no first sound", false, 0, 5000},
        {"a busy window thread's gap is not silence", true, 3000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundRig r;
        r.clock.setMonotonicMs(50000);
        r.fire("Timer2"); // monitoring opens
        ASSERT_NE(r.audio.stream(2), nullptr);
        r.window->timers().setEnabled("Timer3", true); // a sweep stepping
        const auto watchFor = [&](int ms, bool feeding) {
            for (int t = 0; t < ms; t += kSoundWatchIntervalMs) {
                if (feeding) r.audio.feed(2, stereoBuffer({}, 1000));
                QCoreApplication::sendPostedEvents();
                r.clock.advanceMs(kSoundWatchIntervalMs);
                r.fire("tmrSoundWatch");
                if (r.st().operation.soundLost) return t + kSoundWatchIntervalMs;
            }
            return 0;
        };
        if (c.firstSoundCame) {
            ASSERT_EQ(watchFor(3000, true), 0) << "sound that flows is not lost";
        }
        r.clock.advanceMs(c.busyMs);
        const int opens = r.audio.opens;
        const int lostAfter = watchFor(8000, false);
        EXPECT_GE(lostAfter, c.lostAfterMs);
        EXPECT_LE(lostAfter, c.lostAfterMs + 2 * kSoundWatchIntervalMs);
        QCoreApplication::processEvents();
        EXPECT_EQ(r.window->windowTitle(), kDeafCaption);
        EXPECT_FALSE(r.on("Timer3")) << "the sweep waits";
        EXPECT_TRUE(r.on("tmrSoundRetry"));
        EXPECT_TRUE(r.dialogs.shown.empty()) << r.dialogs.messageTexts().join('|').toStdString();
        ASSERT_NE(r.audio.stream(2), nullptr);
        EXPECT_FALSE(r.audio.stream(2)->running) << "the stalled stream brings nothing more";

        r.fire("tmrSoundRetry");
        EXPECT_EQ(r.audio.opens, opens + 1) << "the stalled stream is replaced at the first retry";
        r.audio.feed(2, stereoBuffer({}, 1000));
        EXPECT_FALSE(r.st().operation.soundLost);
        EXPECT_EQ(r.window->windowTitle(), kCaption);
        EXPECT_TRUE(r.on("Timer3")) << "the sweep goes on";
        EXPECT_EQ(watchFor(900, false), 0) << "the fresh stream is watched anew";
    }
}

// Nothing is watched while monitoring is not wanted or is stopped on purpose.
TEST(SoundRecovery, AStoppedStreamIsNotTakenForAStalledOne) {
    SoundRig r;
    r.clock.setMonotonicMs(50000);
    r.monitor();
    r.audio.stream(2)->stop(); // as the sweep's "стоп" leaves it
    r.st().waveIn.StopMonitoring();
    r.st().recorder.monitoringActive = false;
    for (int t = 0; t < 8000; t += kSoundWatchIntervalMs) {
        r.clock.advanceMs(kSoundWatchIntervalMs);
        r.fire("tmrSoundWatch");
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(r.st().operation.soundLost);
    EXPECT_EQ(r.window->windowTitle(), kCaption);
}

// Both the line and the sound away: the scans go on only when both are back.
TEST(SoundRecovery, ScansWaitForTheReceiversLineAndTheSoundBoth) {
    SoundRig r;
    r.st().link.commandPauseMs = 0;
    r.get<QLineEdit>("txt(0)")->setText("/dev/ttyUSB0");
    r.click("BTNOpenCom");
    r.monitor();
    r.window->timers().setEnabled("Timer3", true);
    r.loseMonitoring();
    r.serial.unplugged = true;
    r.st().tuning.tuneMHz = 430.1;
    r.fire("tmrTimer"); // the tune command meets the dead line
    QCoreApplication::processEvents();
    ASSERT_TRUE(r.st().operation.lineLost);
    EXPECT_EQ(r.window->windowTitle(), kCaption + " — нет связи с приёмником — нет звукового входа");

    r.serial.unplugged = false;
    r.fire("tmrRelink");
    EXPECT_FALSE(r.st().operation.lineLost);
    EXPECT_FALSE(r.on("Timer3")) << "still deaf";
    EXPECT_EQ(r.window->windowTitle(), kDeafCaption);

    r.fire("tmrSoundRetry");
    r.audio.feed(2, stereoBuffer({}, 1000));
    EXPECT_TRUE(r.on("Timer3"));
    EXPECT_EQ(r.window->windowTitle(), kCaption);
}

// Monitoring no longer wanted (the sweep's "стоп" closes it): the retries end
// and the caption is plain again.
TEST(SoundRecovery, RetriesEndWhenMonitoringIsNoLongerWanted) {
    SoundRig r;
    r.monitor();
    r.loseMonitoring();
    ASSERT_TRUE(r.st().operation.soundLost);
    r.st().waveIn.StopMonitoring();
    r.st().recorder.monitoringActive = false;
    const int opens = r.audio.opens;
    r.fire("tmrSoundRetry");
    EXPECT_EQ(r.audio.opens, opens);
    EXPECT_FALSE(r.st().operation.soundLost);
    EXPECT_FALSE(r.on("tmrSoundRetry"));
    EXPECT_EQ(r.window->windowTitle(), kCaption);
}

// A seek waits while deaf; the steps whose sound never came are taken again.
TEST(SoundRecovery, SeekWaitsAndStepsAgainWhereItsSoundStopped) {
    SoundRig r;
    r.monitor();
    Station& st = r.st();
    st.tuning.tuneMHz = 100;
    st.tuning.tuneStepMHz = 0.01;
    st.tuning.seekDirection = 1;
    // A receiver slower than the 46 ms buffer fed above lasts: none of that
    // sound is taken for the steps'.
    st.heardLevels.setReceiverDelayMs(100);
    for (int i = 0; i < 3; ++i)
        r.fire("Timer2"); // 100.01 .. 100.03, no sound for them yet
    ASSERT_DOUBLE_EQ(st.tuning.tuneMHz, 100.03);

    r.loseMonitoring();
    EXPECT_EQ(st.tuning.seekDirection, 0);
    EXPECT_DOUBLE_EQ(st.tuning.tuneMHz, 100.0);
    r.fire("Timer2");
    EXPECT_DOUBLE_EQ(st.tuning.tuneMHz, 100.0) << "no step while deaf";

    // A seek key pressed while deaf waits as well.
    st.tuning.seekDirection = 2;
    r.fire("Timer2");
    EXPECT_EQ(st.tuning.seekDirection, 0);

    r.fire("tmrSoundRetry");
    r.audio.feed(2, stereoBuffer({}, 0));
    EXPECT_EQ(st.tuning.seekDirection, 2);
}

// A running recording whose sound goes away: closed with every byte captured
// before (a part-filled buffer too), one message naming the file and why,
// whichever stream reports first.
TEST(SoundRecovery, ARunningRecordingIsClosedWithItsSoundAndReportedOnce) {
    enum class First { Monitoring, Recording, RecordingAlone };
    const struct {
        const char* name;
        First first;
    } cases[] = {{"monitoring first", First::Monitoring},
                 {"recording first", First::Recording},
                 {"recording without monitoring", First::RecordingAlone}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundRig r;
        if (c.first != First::RecordingAlone) r.monitor();
        ASSERT_TRUE(recordByHand(r, r.home.path() + "/rec"));
        ASSERT_TRUE(r.st().waveIn.recordingActive());
        const QString path = controlText(r.controls().find("txtFile"));
        const quint32 buffer = r.st().waveIn.recordBufferBytes();
        const QByteArray sound = pattern(int(buffer * 2 + buffer / 3), 11);
        r.audio.feed(1, sound.left(int(buffer)));
        QCoreApplication::sendPostedEvents();    // the first buffer written
        r.audio.feed(1, sound.mid(int(buffer))); // one more full (its event on its way) and a third of one

        if (c.first == First::Monitoring) {
            r.audio.stream(2)->fail();
            r.audio.stream(1)->fail();
        } else {
            r.audio.stream(1)->fail();
            if (r.audio.stream(2)) r.audio.stream(2)->fail();
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(r.st().waveIn.recordingActive());
        for (int i = 0; i < 3; ++i)
            r.fire("tmrTimer");
        ASSERT_EQ(r.dialogs.shown.size(), 1u) << r.dialogs.messageTexts().join('|').toStdString();
        const auto& m = r.dialogs.shown.front();
        EXPECT_EQ(m.text, "Запись остановлена: нет звукового входа\n" + path);
        EXPECT_EQ(m.icon, MessageIcon::Error);
        EXPECT_FALSE(r.st().recorder.recordState) << "\"запись\" is free again";

        const WavInfo w = readWav(path);
        EXPECT_EQ(w.riff, "RIFF");
        EXPECT_EQ(w.dataSize, quint32(sound.size()));
        EXPECT_EQ(w.riffSize, quint32(36 + sound.size()));
        EXPECT_EQ(w.samples, sound);
        EXPECT_EQ(r.st().operation.soundLost, c.first != First::RecordingAlone);
    }
}

// The sound server cannot be reached when the operator presses "запись": one
// box says so. The monitoring that starts while it waits (the receiver
// panel's loop ticks in its event loop) raises no second one: its caption
// says the sound is lost and it retries, and finds the server once it is back.
TEST(SoundRecovery, OneBoxAboutAnUnreachableServerWhileItWaits) {
    SoundRig r;
    r.audio.failText = QStringLiteral("Connection refused");
    bool monitorTried = false;
    r.dialogs.whileShown = [&] {
        if (std::exchange(monitorTried, true)) return;
        r.fire("Timer2");
    };
    ASSERT_TRUE(recordByHand(r, r.home.path() + "/rec"));
    r.dialogs.whileShown = nullptr;
    ASSERT_TRUE(monitorTried);
    EXPECT_EQ(r.dialogs.messageTexts(), QStringList{"Connection refused"});
    EXPECT_TRUE(r.st().operation.soundLost);
    EXPECT_EQ(r.window->windowTitle(), kDeafCaption);

    r.audio.failText.clear();
    r.fire("tmrSoundRetry");
    EXPECT_NE(r.audio.stream(2), nullptr) << "the retries open the monitoring again";
}

// A real sweep on the fake sound card: deaf, it stores nothing and does not
// step; with the sound back it goes on and finds the station, also when the
// station's step was tuned but its sound had not come in before the loss.
TEST(SoundRecovery, TheSweepStoresNothingWhileDeafAndGoesOnAfter) {
    const struct {
        const char* name;
        double lostAtMHz; // the sound goes away once the sweep has tuned this
    } cases[] = {{"lost below the station", 145.2}, {"lost with the station's sound on its way", 145.525}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BandScanRig rig;
        ReceiverSound sound(rig, oneStation(145.5, 20000));
        rig.addRange("145", "146", "25", 4, 0);
        rig.press("Command47");
        Station& st = rig.station();
        ASSERT_TRUE(rig.window->timers().isEnabled("Timer3"));
        for (int k = 0; k < 200 && st.tuning.tuneMHz < c.lostAtMHz; ++k)
            sound.tick("Timer3", 30);
        ASSERT_DOUBLE_EQ(st.tuning.tuneMHz, c.lostAtMHz);
        ASSERT_FALSE(st.sweep.pendingSteps.empty()) << "steps whose sound is on its way";

        rig.audio.stream(2)->fail();
        QCoreApplication::processEvents();
        ASSERT_TRUE(st.operation.soundLost);
        EXPECT_FALSE(rig.window->timers().isEnabled("Timer3"));
        EXPECT_LT(st.tuning.tuneMHz, c.lostAtMHz) << "the unheard steps are taken again";
        const double pausedAt = st.tuning.tuneMHz;
        const int storedRow = st.sweep.resultRow, storedSlot = st.sweep.resultSlot;
        rig.clock.advanceMs(5000); // nothing is captured meanwhile
        rig.fire("tmrSoundRetry");
        rig.fire("tmrTimer");
        EXPECT_DOUBLE_EQ(st.tuning.tuneMHz, pausedAt);
        EXPECT_EQ(st.sweep.resultRow, storedRow);
        EXPECT_EQ(st.sweep.resultSlot, storedSlot);

        sound.fedUntilMs = rig.clock.monotonicMs();
        sound.advance(60); // the fresh stream's first sound (it reaches the station 25 ms late)
        ASSERT_FALSE(st.operation.soundLost);
        ASSERT_TRUE(rig.window->timers().isEnabled("Timer3"));
        for (int k = 0; k < 200 && st.tuning.tuneMHz < 145.7; ++k)
            sound.tick("Timer3", 30);
        std::vector<double> heard;
        for (int row = 0; row <= st.sweep.resultRow; ++row)
            for (int list = 0; list < ResultTable::kLists; ++list) {
                const ResultCell& cell = st.sweep.resultTable.at(row, list);
                if (cell.frequencyMHz != 0 && cell.level != kPassMarkerLevel)
                    heard.push_back(cell.frequencyMHz);
            }
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_DOUBLE_EQ(heard[0], 145.5);
    }
}

} // namespace
} // namespace zorvan::test
