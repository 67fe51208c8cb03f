// The station as the operator runs it, on real parts: its serial port on the
// simulator's pseudo-terminal, its capture on a sound server the simulator
// plays into, its recordings on disk read back by the test's own reader.
#include "e2e/sim_rig.h"
#include "station/station.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// One sound server and one simulator for the whole run, kept across repeats:
// the capture device binds to the server at its first use.
class StationOnSimulator : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (server) return;
        server = std::make_unique<PrivateSoundServer>();
        if (server->why().isEmpty()) sim = std::make_unique<RxSim>();
    }
    void SetUp() override {
        if (!server->why().isEmpty()) GTEST_SKIP() << "needs PulseAudio: " << server->why().toStdString();
        ASSERT_TRUE(sim->why().isEmpty()) << sim->why().toStdString();
    }
    // Opens the port on the simulator and waits until it has taken the start-up sequence.
    void openOnSimulator(RealPartsRig& r) {
        const qsizetype before = sim->log().size();
        r.openPort(sim->device());
        ASSERT_TRUE(r.rig.controls().find("BTNCloseCom")->isEnabled()) << r.rig.dialogs.messageTexts().join('\n').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim->log().mid(before).contains("tune 1000 02 04"); }, 20000));
    }

    // Ended at exit: the simulator first, then the server.
    static inline std::unique_ptr<PrivateSoundServer> server;
    static inline std::unique_ptr<RxSim> sim;
};

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<qint16> samples;
};

// The test's own WAV reader: the 44-byte header, then 16-bit samples.
bool readWav(const QString& path, Wav& w, QString& why) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return why = "cannot open " + path, false;
    const QByteArray all = f.readAll();
    if (all.size() < 44 || !all.startsWith("RIFF") || all.mid(8, 8) != "WAVEfmt ") return why = "no RIFF/WAVE header", false;
    w.channels = qFromLittleEndian<quint16>(all.constData() + 22);
    w.rate = int(qFromLittleEndian<quint32>(all.constData() + 24));
    w.bits = qFromLittleEndian<quint16>(all.constData() + 34);
    const quint32 dataSize = qFromLittleEndian<quint32>(all.constData() + 40);
    if (all.mid(36, 4) != "data" || dataSize != quint32(all.size() - 44)) return why = "data size does not match the file", false;
    for (qsizetype i = 44; i + 1 < all.size(); i += 2) w.samples.push_back(qFromLittleEndian<qint16>(all.constData() + i));
    return true;
}

// The strongest frequency of a stretch of mono samples, by a DFT over 10 Hz steps.
double dominantHz(const std::vector<qint16>& s, std::size_t from, std::size_t count, int rate) {
    double best = 0, bestPower = -1;
    for (double hz = 100; hz <= 4000; hz += 10) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < count; ++i) {
            re += s[from + i] * std::cos(2 * M_PI * hz * double(i) / rate);
            im -= s[from + i] * std::sin(2 * M_PI * hz * double(i) / rate);
        }
        if (re * re + im * im > bestPower) bestPower = re * re + im * im, best = hz;
    }
    return best;
}

TEST_F(StationOnSimulator, OpenPortThenKeypadTuneReachesTheReceiver) {
    RealPartsRig r;
    openOnSimulator(r);
    // The receiver answered the start-up requests over the line: the first poll turns the indicator red.
    r.rig.fire("TMRComm");
    EXPECT_EQ(r.rig.get<CircleShape>("Pic")->fillColor(), QColor(0xFF, 0, 0));
    r.tuneFromKeypad("145.5");
    EXPECT_TRUE(sim->waitForLine("tune 145500000 02 04"));
    r.op.press("Command18"); // NFM: mode 05 with the 50 kHz filter
    EXPECT_TRUE(sim->waitForLine("tune 145500000 05 03"));
    r.op.press("Command41"); // 6 kHz
    EXPECT_TRUE(sim->waitForLine("tune 145500000 05 01"));
    r.tuneFromKeypad("1296.25");
    EXPECT_TRUE(sim->waitForLine("tune 1296250000 05 01"));
    r.op.press("BTNCloseCom");
    EXPECT_TRUE(sim->waitForLine("power off"));
}

// The level the seek loop reads lags the tuning by a few of its 50 ms ticks (the
// meter reads the capture buffer before the latest, 46 ms each, behind the sound
// server's own buffering), so the seek runs on a little past the first
// frequency where the station is heard. With a 1 kHz step through the 15 kHz
// filter it still comes to rest inside the station's passband.
TEST_F(StationOnSimulator, SeekUpFromBelowAStationStopsOnIt) {
    RealPartsRig r;
    openOnSimulator(r);
    r.tuneFromKeypad("145.45");
    r.op.press("Command18"); // NFM
    r.op.press("Command42"); // 15 kHz: the station at 145.5 is heard from 145.4925 to 145.5075
    r.op.press("Command24"); // step 1 kHz
    ASSERT_TRUE(r.waitForCapture());
    r.op.press("Command2"); // seek up
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.rig.station().tuning.seekDirection == 0; }, 60000))
        << "still seeking at " << r.rig.station().tuning.tuneMHz << " MHz";
    const double stoppedMHz = r.rig.station().tuning.tuneMHz;
    EXPECT_GE(stoppedMHz, 145.4925) << "stopped before the station";
    EXPECT_LE(stoppedMHz, 145.5075) << "ran past the station";
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->lastTunedHz() == std::llround(stoppedMHz * 1e6); }, 5000))
        << "the receiver was left at " << sim->lastTunedHz();
    // It stays: the station keeps the level up at the next ticks.
    QTest::qWait(500);
    EXPECT_EQ(r.rig.station().tuning.seekDirection, 0);
    EXPECT_GT(r.rig.station().recorder.signalLevel, 1);
}

TEST_F(StationOnSimulator, AutomaticRecordingOnAStationHoldsItsTone) {
    RealPartsRig r;
    openOnSimulator(r);
    const QString folder = r.rig.home.filePath("auto");
    QDir().mkpath(folder);
    r.rig.dialogs.folderAnswers.push_back(folder);
    r.op.press("Command1"); // folder for the recordings
    r.tuneFromKeypad("433.5"); // 70 cm station, 1500 Hz
    r.op.press("Command18");
    ASSERT_TRUE(sim->waitForLine("tune 433500000 05 03"));
    r.type("Text10", "20");
    r.type("Text7", "30");
    r.op.press("Command30"); // "авто запись"
    r.rig.window->timers().setEnabled("Timer2", true);

    const QString file = folder + "/05-03-24__14-07-09__433,500.wav";
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.rig.station().waveIn.recordingActive(); }, 20000))
        << "level " << r.rig.station().recorder.signalLevel;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > 44 + 2 * 44100; }, 20000)) << "a second of sound";
    r.op.press("Command29"); // "стоп"
    ASSERT_FALSE(r.rig.station().waveIn.recordingActive());

    Wav w;
    QString why;
    ASSERT_TRUE(readWav(file, w, why)) << why.toStdString();
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    ASSERT_EQ(w.rate, 44100);
    ASSERT_GT(w.samples.size(), 44100u);
    // The middle second: the station's tone, at its strength (140 of 255).
    const std::size_t from = w.samples.size() / 2 - 22050;
    EXPECT_NEAR(dominantHz(w.samples, from, 44100, w.rate), 1500, 10);
    int peak = 0;
    for (std::size_t i = from; i < from + 44100; ++i) peak = std::max(peak, std::abs(int(w.samples[i])));
    EXPECT_NEAR(peak, 32000.0 * 140 / 255, 32000.0 * 140 / 255 * 0.12);
}

TEST_F(StationOnSimulator, BandScanPassStoresEntriesAtTheStations) {
    GTEST_SKIP() << "the band sweep has not landed yet: this case comes with it";
}

TEST_F(StationOnSimulator, ChannelScanRecordsOnlyTheLoudChannels) {
    GTEST_SKIP() << "the channel scan has not landed yet: this case comes with it";
}

TEST_F(StationOnSimulator, ResultFileSavedAtTheEndOfAScanLoadsBackIdentical) {
    GTEST_SKIP() << "the sweep control that saves the result file has not landed yet: this case comes with it";
}

} // namespace
} // namespace zorvan::test
