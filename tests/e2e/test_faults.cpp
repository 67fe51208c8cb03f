// Faults on real parts: the receiver's pseudo-terminal goes away mid-seek, the
// sound server stops under a running capture or is killed and started again.
// The station must keep working.
#include "e2e/sim_rig.h"
#include "app/station_hub.h"
#include "recorder/capture_rig.h"
#include "support/manual_recording.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

TEST(Faults, ReceiverLineGoesAwayMidSeekAndTheStationNoticesIt) {
    RxSim sim({}, RxSim::Audio::None);
    ASSERT_TRUE(sim.why().isEmpty()) << sim.why().toStdString();
    RealPartsRig r(RealPartsRig::Capture::Fake); // silence: the seek never stops by itself
    r.openPort(sim.device());
    ASSERT_TRUE(sim.waitForLine("tune 1000 02 04"));
    r.tuneFromKeypad("200");
    r.op.press("Command18");
    r.op.press("Command33"); // 10 kHz
    r.op.press("Command2");  // seek up, on its real timer
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.lastTunedHz() >= 200050000; }, 20000)) << "the seek reached the receiver";

    sim.kill();
    // The next write into the dead line fails with a device error: the seek
    // stops, the caption says why, the station retries without a message box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.rig.station().operation.lineLost; }, 10000))
        << "the lost line was not noticed; at " << r.rig.station().tuning.tuneMHz;
    EXPECT_EQ(r.rig.station().tuning.seekDirection, 0);
    EXPECT_TRUE(r.rig.window->windowTitle().endsWith(" — нет связи с приёмником"));
    EXPECT_TRUE(r.rig.dialogs.shown.empty());
    r.rig.fire("tmrRelink"); // a retry on a name that is gone fails quietly
    EXPECT_TRUE(r.rig.station().operation.lineLost);
    EXPECT_TRUE(r.rig.dialogs.shown.empty());

    r.op.press("BTNCloseCom"); // ends the retries
    EXPECT_FALSE(r.rig.station().operation.lineLost);
    EXPECT_FALSE(r.rig.window->windowTitle().contains("нет связи"));
    EXPECT_TRUE(r.rig.controls().find("BTNOpenCom")->isEnabled());
    EXPECT_FALSE(r.rig.controls().find("BTNCloseCom")->isEnabled());

    // The device is gone: opening it again says so, and nothing else changes.
    r.op.press("BTNOpenCom");
    const QStringList messages = r.rig.dialogs.messageTexts();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), sim.device() + " Not available!");
    EXPECT_TRUE(r.rig.controls().find("BTNOpenCom")->isEnabled());

    // A new receiver on a new line is taken as usual.
    RxSim second({}, RxSim::Audio::None);
    ASSERT_TRUE(second.why().isEmpty());
    r.openPort(second.device());
    EXPECT_TRUE(second.waitForLine("tune 1000 02 04"));
}

TEST(Faults, SoundServerStopsAndTheLevelReadsZero) {
    PrivateSoundServer server;
    if (!server.why().isEmpty()) GTEST_SKIP() << "needs a sound server: " << server.why().toStdString();
    RxSim sim;
    ASSERT_TRUE(sim.why().isEmpty()) << sim.why().toStdString();
    RealPartsRig r;
    r.openPort(sim.device());
    ASSERT_TRUE(sim.waitForLine("tune 1000 02 04"));
    r.tuneFromKeypad("101.7"); // broadcast FM, always on
    r.op.press("Command17");   // WFM
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.rig.station().recorder.signalLevel > 1000; }, 20000))
        << "the station is heard first; level " << r.rig.station().recorder.signalLevel;

    server.kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.leftBarWidth() == 0 && r.rig.station().recorder.signalLevel == 0; }, 20000))
        << "bar " << r.leftBarWidth() << " level " << r.rig.station().recorder.signalLevel;

    // Everything else goes on: the seek loop ticks, the receiver is still tuned.
    r.rig.window->timers().setEnabled("Timer2", true);
    r.op.press("Command33");
    r.op.press("Command23"); // one step up
    EXPECT_TRUE(sim.waitForLine("tune 101710000 06 04"));
    QTest::qWait(200);
    EXPECT_EQ(r.rig.station().recorder.signalLevel, 0);
}

// The longest run of silent 16-bit samples in `samples`.
int longestSilence(const QByteArray& samples) {
    int longest = 0, run = 0;
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2) {
        const qint16 v = qFromLittleEndian<qint16>(samples.constData() + i);
        run = v == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The sound server killed (SIGKILL) and started again, first under monitoring
// alone and then under a recording: the caption says so, the recording keeps
// its sound up to the kill and is reported once, and monitoring hears again by
// itself soon after the server is back.
TEST(Faults, SoundServerKilledAndStartedAgainUnderMonitoringAndARecording) {
    PrivateSoundServer server;
    if (!server.why().isEmpty()) GTEST_SKIP() << "needs a sound server: " << server.why().toStdString();
    ASSERT_TRUE(server.playTone());
    RealPartsRig r;
    Station& st = r.rig.station();
    r.rig.fire("Timer2"); // the seek loop opens monitoring, as it does at the first tuning
    ASSERT_TRUE(r.waitForCapture());
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.leftBarWidth() > 0; }, 20000)) << "the tone is heard first";

    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "under a recording" : "under monitoring");
        const size_t messagesBefore = r.rig.dialogs.shown.size();
        QString path;
        qint64 sizeBeforeKill = 0;
        if (recording) {
            ASSERT_TRUE(recordByHand(r.rig, r.rig.home.path() + "/rec"));
            path = controlText(r.rig.controls().find("txtFile"));
            // A second of sound is in the file before the server dies.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).size() >= 44 + 44100; }, 20000))
                << QFileInfo(path).size();
            sizeBeforeKill = QFileInfo(path).size();
        }

        server.kill();
        ASSERT_TRUE(QTest::qWaitFor([&] { return st.operation.soundLost; }, 10000))
            << "the loss was not noticed";
        EXPECT_TRUE(r.rig.window->windowTitle().endsWith(" — нет звукового входа"));
        if (recording) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return r.rig.dialogs.shown.size() > messagesBefore; }, 10000));
            EXPECT_FALSE(st.waveIn.recordingActive());
            EXPECT_EQ(r.rig.dialogs.shown.back().text, "Запись остановлена: нет звукового входа\n" + path);
            const WavInfo w = readWav(path);
            EXPECT_EQ(w.riff, "RIFF");
            EXPECT_EQ(w.dataId, "data");
            EXPECT_EQ(w.fileLength, 44 + qint64(w.dataSize));
            EXPECT_EQ(w.riffSize, 36 + w.dataSize);
            EXPECT_GE(w.fileLength, sizeBeforeKill) << "sound written before the kill was lost";
            // The tone throughout: no gap where sound was dropped or invented.
            EXPECT_LT(longestSilence(w.samples), 64);
        }

        // Tries against a server that is not there are quiet.
        QTest::qWait(3000);
        EXPECT_TRUE(st.operation.soundLost);
        EXPECT_EQ(r.rig.dialogs.shown.size(), messagesBefore + (recording ? 1 : 0))
            << r.rig.dialogs.messageTexts().join('|').toStdString();

        ASSERT_TRUE(server.start()) << server.why().toStdString();
        QElapsedTimer back;
        back.start();
        ASSERT_TRUE(server.playTone());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !st.operation.soundLost; }, 5000))
            << "monitoring was not back within 5 s of the server";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !st.operation.soundLost; }, 20000));
        std::fprintf(stderr, "monitoring back %lld ms after the server\n",
                     static_cast<long long>(back.elapsed()));
        EXPECT_FALSE(r.rig.window->windowTitle().contains("нет звукового входа"));
        r.rig.get<PictureBox>("picPeakLeft")->setWidthTwips(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return r.leftBarWidth() > 0; }, 10000))
            << "the tone is heard again";
        EXPECT_EQ(r.rig.dialogs.shown.size(), messagesBefore + (recording ? 1 : 0));
    }

    // A recording started after the server's return holds sound, not a bare header.
    ASSERT_TRUE(recordByHand(r.rig, r.rig.home.path() + "/after"));
    const QString after = controlText(r.rig.controls().find("txtFile"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(after).size() >= 44 + 44100; }, 20000))
        << QFileInfo(after).size();
    r.op.press("Command29"); // "стоп"
    EXPECT_FALSE(st.waveIn.recordingActive());
    EXPECT_LT(longestSilence(readWav(after).samples), 64);
}

} // namespace
} // namespace zorvan::test
