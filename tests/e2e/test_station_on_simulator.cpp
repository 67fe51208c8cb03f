// The station as the operator runs it, on real parts: its serial port on the
// simulator's pseudo-terminal, its capture on a sound server the simulator
// plays into, its recordings on disk read back by the test's own reader.
#include "activity/activity_feed.h"
#include "activity/python_csv.h"
#include "bandscan/result_table.h"
#include "bandscan/sweep_engine.h"
#include "e2e/band_sweep.h"
#include "e2e/sim_rig.h"
#include "app/station_hub.h"
#include "platform/controls.h"
#include "recorder/recording_control.h"
#include "sim/band.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace zorvan::test {
namespace {

// One sound server and one simulator for the whole run, kept across repeats:
// the capture device binds to the server at its first use.
class StationOnSimulator : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!server) server = std::make_unique<PrivateSoundServer>();
    }
    void SetUp() override {
        if (!server->why().isEmpty()) GTEST_SKIP() << "needs a sound server: " << server->why().toStdString();
        if (!sim || !simBand.isEmpty()) runSimulator({});
        ASSERT_TRUE(sim->why().isEmpty()) << sim->why().toStdString();
    }
    // A simulator on `band` (the default band when empty). Only one plays into
    // "rx" at a time: the one before ends first.
    static void runSimulator(const QByteArray& band) {
        sim.reset();
        sim = std::make_unique<RxSim>(band);
        simBand = band;
    }
    // The receiver's delay on this sound path, measured by a station of its
    // own on the simulator's steady 145.2 MHz, as `zorvan --measure-delay 145.2
    // --store` does before the operator starts the station again.
    DelayResult measuredDelay() {
        RealPartsRig measuring;
        openOnSimulator(measuring);
        return measureDelay(measuring, "145.2");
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
    static inline QByteArray simBand;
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

int peakOf(const std::vector<qint16>& s, std::size_t from, std::size_t count) {
    int peak = 0;
    for (std::size_t i = from; i < from + count; ++i) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

TEST_F(StationOnSimulator, OpenPortThenKeypadTuneReachesTheReceiver) {
    RealPartsRig r;
    openOnSimulator(r);
    // The receiver answered the start-up requests over the line: a poll turns the
    // indicator red (the poll does not wait, so it may take a tick for the answers to come).
    EXPECT_TRUE(QTest::qWaitFor([&] {
        r.rig.fire("TMRComm");
        return r.rig.get<CircleShape>("Pic")->fillColor() == QColor(0xFF, 0, 0);
    }, 5000));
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

// The seek judges each of its steps by the sound captured while that step was
// tuned: with 10 kHz steps through the 15 kHz filter the station at 145.5 is
// heard on one step only, and the seek comes back to it however late its sound
// arrives.
TEST_F(StationOnSimulator, SeekUpFromBelowAStationStopsOnIt) {
    RealPartsRig r;
    openOnSimulator(r);
    r.tuneFromKeypad("145.45");
    r.op.press("Command18"); // NFM
    r.op.press("Command42"); // 15 kHz: the station at 145.5 is heard from 145.4925 to 145.5075
    r.op.press("Command33"); // step 10 kHz
    ASSERT_TRUE(r.waitForCapture());
    r.op.press("Command2"); // seek up
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.rig.station().tuning.seekDirection == 0; }, 60000))
        << "still seeking at " << r.rig.station().tuning.tuneMHz << " MHz";
    const double stoppedMHz = r.rig.station().tuning.tuneMHz;
    EXPECT_NEAR(stoppedMHz, 145.5, 0.010 + 1e-9) << "not within one step of the station";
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
    EXPECT_NEAR(peakOf(w.samples, from, 44100), 32000.0 * 140 / 255, 32000.0 * 140 / 255 * 0.12);
}

// Every switch of panels leaves the antenna off, and the channel scan runs so:
// each station is heard 80 below its strength. 21 channels 25 kHz apart: every
// third has a loud station (tones from 300 to 3000 Hz), every other quiet one a
// station that stays below the channels' squelch of 64, the rest nothing.
struct ScanChannel {
    double mhz;
    bool loud;
    int toneHz;
    int strength;
};
std::vector<ScanChannel> scanChannels() {
    std::vector<ScanChannel> list;
    for (int i = 0; i < 21; ++i) {
        const bool loud = i % 3 == 0;
        list.push_back({145.0 + 0.025 * i, loud, loud ? 300 + 450 * (i / 3) : 0, loud ? 200 : (i % 2 ? 120 : 0)});
    }
    return list;
}
QByteArray bandOf(const std::vector<ScanChannel>& list) {
    QByteArray band;
    for (const ScanChannel& c : list)
        if (c.strength > 0)
            band += QByteArray::number(c.mhz, 'f', 3) + " NFM " + QByteArray::number(c.strength) + " " +
                    QByteArray::number(c.loud ? c.toneHz : 700) + " 0 0\n";
    return band;
}
QString channelName(double mhz) {
    long long wholeMHz = 0, kHz = 0;
    FrequencyDigits(mhz, wholeMHz, kHz);
    return QString::number(wholeMHz) + "," + QString::number(kHz);
}

TEST_F(StationOnSimulator, ChannelScanRecordsEveryLoudChannelAndNoQuietOneInEachCycle) {
    const std::vector<ScanChannel> channels = scanChannels();
    runSimulator(bandOf(channels));
    ASSERT_TRUE(sim->why().isEmpty()) << sim->why().toStdString();
    RealPartsRig r;
    openOnSimulator(r);
    Station& st = r.rig.station();
    r.op.clickTab(2);
    const QString folder = r.rig.home.filePath("scan");
    QDir().mkpath(folder);
    r.rig.dialogs.folderAnswers.push_back(folder);
    r.op.press("Command97"); // folder for the scan's recordings

    for (const ScanChannel& c : channels) {
        st.view.markMHz = float(c.mhz); // the mark an operator's click on the spectrum leaves
        r.op.press("Command69"); // NFM
        r.op.press("Command77"); // 15 kHz
        r.op.scrollTo("VScroll5", 191);
        r.type("Text25", "2"); // 1.728 s a recording
        if (!r.rig.get<QCheckBox>("Check1")->isChecked()) r.op.press("Check1");
        r.op.press("Command80"); // "добавить"
    }
    ASSERT_EQ(st.channels.channelCount, int(channels.size()));
    for (std::size_t i = 0; i < channels.size(); ++i) {
        EXPECT_EQ(st.channels.channelTable[i].recordSignal, 1) << i;
        EXPECT_EQ(st.channels.channelTable[i].squelch, 64) << i;
    }
    QStringList loud;
    for (const ScanChannel& c : channels)
        if (c.loud) loud << channelName(c.mhz);
    ASSERT_TRUE(r.waitForCapture());
    r.op.press("Command86"); // "пуск", its timers running in real time

    // The station's clock stands still; it moves past a recording's limit once
    // the file holds more than half a second, and the scan's next step ends it.
    const qint64 halfASecond = 44 + qint64(0.6 * 44100) * 2;
    constexpr int kCycles = 2;
    QStringList finished; // paths of the recordings the scan ended, in order
    QString current;
    bool limitPassed = false;
    const bool cyclesDone = QTest::qWaitFor(
        [&] {
            const bool active = st.waveIn.recordingActive();
            if (!current.isEmpty() && !active) finished << std::exchange(current, {});
            if (current.isEmpty() && active) {
                current = controlText(r.rig.controls().find("txtFile"));
                limitPassed = false;
            }
            if (active && !limitPassed && QFileInfo(current).size() > halfASecond) {
                r.rig.clock.advanceSeconds(2);
                limitPassed = true;
            }
            return finished.size() >= kCycles * loud.size();
        },
        120000);
    r.op.press("Command87"); // "стоп"
    QStringList names;
    for (const QString& path : finished) names << QFileInfo(path).fileName().section("__", 0, 0);
    ASSERT_TRUE(cyclesDone) << "recordings finished: " << names.join(", ").toStdString() << "; scanning at "
                            << st.channels.scan.scanFrequency << " MHz";
    // Every loud channel once a cycle, in the list's order; no quiet one ever.
    // The scan starts on the list's first channel, a loud one.
    QStringList expected;
    for (int cycle = 0; cycle < kCycles; ++cycle) expected += loud;
    EXPECT_EQ(names, expected) << names.join(", ").toStdString();

    // The weak channels were tuned, with their squelch, and heard nothing.
    const QStringList log = sim->log();
    const qsizetype weak = log.indexOf("tune 145025000 05 02");
    ASSERT_GE(weak, 0);
    ASSERT_LT(weak + 1, log.size());
    EXPECT_EQ(log[weak + 1], "squelch 64");

    // Each finished recording holds its own station's tone at its strength as heard.
    for (const QString& path : finished) {
        SCOPED_TRACE(path.toStdString());
        const QString name = QFileInfo(path).fileName().section("__", 0, 0);
        const auto c = std::find_if(channels.begin(), channels.end(),
                                    [&](const ScanChannel& ch) { return channelName(ch.mhz) == name; });
        ASSERT_NE(c, channels.end());
        ASSERT_TRUE(c->loud);
        Wav w;
        QString why;
        ASSERT_TRUE(readWav(path, w, why)) << why.toStdString();
        EXPECT_EQ(w.channels, 1);
        ASSERT_EQ(w.rate, 44100);
        ASSERT_GT(w.samples.size(), 22050u);
        const std::size_t from = w.samples.size() / 2 - 8820;
        EXPECT_NEAR(dominantHz(w.samples, from, 17640, w.rate), c->toneHz, 10);
        EXPECT_NEAR(peakOf(w.samples, from, 17640), 32000.0 * (c->strength - 80) / 255,
                    32000.0 * (c->strength - 80) / 255 * 0.12);
    }
}

// Two stations above the channels' squelch of 64 and one below it; always on.
constexpr char kThreeChannelBand[] = "145.500 NFM 220 1000 0 0\n"
                                     "439.100 NFM 120  750 0 0\n"
                                     "433.500 NFM 200 1500 0 0\n";

// The receiver's line goes away during a channel scan and comes back under the
// same name: the scan waits, no recording is made meanwhile, and it goes on
// by itself, the receiver tuned to its channels again.
TEST_F(StationOnSimulator, ChannelScanPausesWhileTheReceiverIsGoneAndGoesOnWhenItIsBack) {
    sim.reset();
    simBand = "the next test starts its own";
    QTemporaryDir linkDir;
    const QString link = linkDir.filePath("receiver");
    auto live = std::make_unique<RxSim>(kThreeChannelBand, RxSim::Audio::Played, link);
    ASSERT_TRUE(live->why().isEmpty()) << live->why().toStdString();
    RealPartsRig r;
    Station& st = r.rig.station();
    r.openPort(link);
    ASSERT_TRUE(live->waitForLine("tune 1000 02 04"));
    r.op.clickTab(2);
    const QString folder = r.rig.home.filePath("scan");
    QDir().mkpath(folder);
    r.rig.dialogs.folderAnswers.push_back(folder);
    r.op.press("Command97");
    for (const float mhz : {145.5f, 439.1f, 433.5f}) {
        st.view.markMHz = mhz; // the mark an operator's click on the spectrum leaves
        r.op.press("Command69"); // NFM
        r.op.press("Command77"); // 15 kHz
        r.op.scrollTo("VScroll5", 191);
        r.type("Text25", "2");
        if (!r.rig.get<QCheckBox>("Check1")->isChecked()) r.op.press("Check1");
        r.op.press("Command80"); // "добавить"
    }
    ASSERT_EQ(st.channels.channelCount, 3);
    ASSERT_TRUE(r.waitForCapture());
    r.op.press("Command86"); // "пуск"
    // The station's clock stands still: the loud first channel is recorded until the line goes.
    ASSERT_TRUE(live->waitForLine("tune 145500000 05 02")) << "the scan reached the first channel";
    QTest::qWait(500);

    live->kill();
    // As udev takes a pulled adapter's stable name away. Left behind, it would
    // lead the station's retries to the dead simulator's pty number, which
    // another program may be given meanwhile (a test running beside this one).
    QFile::remove(link);
    ASSERT_TRUE(QTest::qWaitFor([&] { return st.operation.lineLost; }, 5000)) << "the lost line was not noticed";
    EXPECT_FALSE(st.waveIn.recordingActive()) << "a recording on a dead line";
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files);
    const double pausedAt = st.channels.scan.scanFrequency;
    QTest::qWait(2500);
    EXPECT_EQ(st.channels.scan.scanFrequency, pausedAt) << "the scan stepped on a dead line";
    EXPECT_FALSE(st.waveIn.recordingActive());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), filesBefore) << "a recording made while the line was gone";

    live = std::make_unique<RxSim>(kThreeChannelBand, RxSim::Audio::Played, link);
    ASSERT_TRUE(live->why().isEmpty()) << live->why().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !st.operation.lineLost; }, 5000)) << "not back within 5 s";
    // The scan goes on: the new receiver is tuned to every channel in turn.
    // The station's clock is moved on meanwhile, so a recording the scan makes ends.
    const auto tunedAfterwards = [&](const char* line) {
        return QTest::qWaitFor(
            [&] {
                r.rig.clock.advanceSeconds(1);
                return live->log().contains(QString::fromLatin1(line));
            },
            15000);
    };
    EXPECT_TRUE(tunedAfterwards("tune 439100000 05 02"))
        << "Timer5 " << r.rig.window->timers().isEnabled("Timer5") << " Timer11 "
        << r.rig.window->timers().isEnabled("Timer11") << " recording " << st.recorder.autoRecordActive
        << "; the receiver's lines: " << live->log().join(" | ").toStdString();
    EXPECT_TRUE(tunedAfterwards("tune 433500000 05 02"));
    r.op.press("Command87"); // "стоп"
    EXPECT_TRUE(r.rig.dialogs.shown.empty()) << r.rig.dialogs.messageTexts().join(" | ").toStdString();
}

// Sweeps until `passes` passes are over, then "стоп".
bool sweepPasses(RealPartsRig& r, int passes = 1) {
    EXPECT_TRUE(r.waitForCapture());
    r.op.press("Command47"); // "пуск", Timer3 stepping in real time
    const bool passed = QTest::qWaitFor([&] { return r.rig.station().sweep.passCount > passes; }, 60000);
    r.op.press("Command48"); // "стоп"
    return passed;
}


// The operator measures the receiver's delay and fall from the command line,
// on a steady station, and keeps them: the station run on its own, on the simulator's
// pseudo-terminal and the sound server, its settings file read back after.
TEST_F(StationOnSimulator, MeasureDelayFromTheCommandLineKeepsWhatItFound) {
    runSimulator(kTwoStationBand);
    ASSERT_TRUE(sim->why().isEmpty()) << sim->why().toStdString();
    QTemporaryDir home;
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    station.setProcessEnvironment(env);
    station.start(ZORVAN_APP, {"--measure-delay", "145.2", "--port", sim->device(), "--store"});
    ASSERT_TRUE(station.waitForFinished(120000)) << "the measurement did not end";
    const QString out = QString::fromUtf8(station.readAllStandardOutput());
    ASSERT_EQ(station.exitCode(), 0) << out.toStdString() << station.readAllStandardError().toStdString();
    // The simulator's sound follows its tunes by what the server's playback
    // buffer holds ahead (about 10 ms on PulseAudio, 25 ms on PipeWire).
    const QRegularExpressionMatch delay = QRegularExpression("Receiver Delay=(\\d+)\n").match(out);
    const QRegularExpressionMatch spread = QRegularExpression("Receiver Delay Spread=(\\d+)\n").match(out);
    const QRegularExpressionMatch fall = QRegularExpression("Receiver Fall=(\\d+)\n").match(out);
    ASSERT_TRUE(delay.hasMatch() && spread.hasMatch() && fall.hasMatch()) << out.toStdString();
    EXPECT_LE(delay.captured(1).toInt(), 40) << out.toStdString();
    // The rises kept lie within 10 ms of their median, and one block.
    EXPECT_LE(spread.captured(1).toInt(), 22) << out.toStdString();
    // The simulator has no squelch tail: its sound goes when the next tune's comes.
    EXPECT_LE(std::abs(fall.captured(1).toInt() - delay.captured(1).toInt()), 15) << out.toStdString();
    // Tuned on and off the station in NFM, 15 kHz, then the port closed as usual.
    EXPECT_TRUE(sim->waitForLine("power off"));
    EXPECT_TRUE(sim->log().contains("tune 145200000 05 02"));
    EXPECT_TRUE(sim->log().contains("tune 145350000 05 02"));
    QFile ini(home.filePath(".config/zorvan/melvora.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray kept = ini.readAll();
    EXPECT_TRUE(kept.contains("Receiver Delay=" + delay.captured(1).toUtf8() + "\n")) << kept.toStdString();
    EXPECT_TRUE(kept.contains("Receiver Delay Spread=" + spread.captured(1).toUtf8() + "\n")) << kept.toStdString();
    EXPECT_TRUE(kept.contains("Receiver Fall=" + fall.captured(1).toUtf8() + "\n")) << kept.toStdString();
}

// Each entry lies within one step of a station, and each station's entries,
// weighted by their levels, centre within one step of its frequency. The
// receiver's delay measured on this sound path first, as the operator does.
TEST_F(StationOnSimulator, BandScanPassStoresEachStationAtItsFrequency) {
    runSimulator(kFourStationBand);
    ASSERT_TRUE(sim->why().isEmpty()) << sim->why().toStdString();
    const DelayResult delay = measuredDelay();
    ASSERT_TRUE(delay.ok) << delay.why.toStdString();
    SCOPED_TRACE(QStringLiteral("measured delay %1, spread %2, fall %3 ms")
                     .arg(delay.delayMs).arg(delay.spreadMs).arg(delay.fallMs).toStdString());
    RealPartsRig r;
    openOnSimulator(r);
    KeepDelayResult(r.rig.station(), delay);
    planOneRange(r, "145.1", "145.7", "10", kNfm15, kNoHold);
    ASSERT_TRUE(sweepPasses(r, 2)) << "the passes did not end; at " << r.rig.station().tuning.tuneMHz << " MHz";
    EXPECT_TRUE(sim->log().contains("antenna on"));

    const double stations[] = {145.2, 145.305, 145.45, 145.62};
    constexpr double kStep = 0.010, kSlack = 1e-9;
    const auto passes = passesOf(r.rig.station());
    ASSERT_GE(passes.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE("pass " + std::to_string(p + 1));
        double weighted[4] = {}, weights[4] = {};
        double last = 0;
        for (const ResultCell& c : passes[p]) {
            EXPECT_GT(c.frequencyMHz, last) << "frequencies of a pass ascend, none twice";
            last = c.frequencyMHz;
            EXPECT_GT(c.level, 1) << c.frequencyMHz;
            bool near = false;
            for (int i = 0; i < 4; ++i)
                if (std::abs(c.frequencyMHz - stations[i]) <= kStep + kSlack) {
                    near = true;
                    weighted[i] += c.frequencyMHz * c.level;
                    weights[i] += c.level;
                }
            EXPECT_TRUE(near) << "an entry where the band is empty: " << c.frequencyMHz << " MHz, level " << c.level;
        }
        for (int i = 0; i < 4; ++i) {
            ASSERT_GT(weights[i], 0) << "nothing stored at " << stations[i];
            EXPECT_NEAR(weighted[i] / weights[i], stations[i], kStep + kSlack) << stations[i];
        }
    }
}

// The receiver's line goes away mid-sweep (the simulator killed) and comes
// back under the same name: the sweep pauses with nothing stored meanwhile,
// and goes on by itself, its entries after that at the stations.
TEST_F(StationOnSimulator, BandSweepPausesWhileTheReceiverIsGoneAndGoesOnWhenItIsBack) {
    sim.reset();
    simBand = "the next test starts its own";
    QTemporaryDir linkDir;
    const QString link = linkDir.filePath("receiver");
    auto live = std::make_unique<RxSim>(kTwoStationBand, RxSim::Audio::Played, link);
    ASSERT_TRUE(live->why().isEmpty()) << live->why().toStdString();
    RealPartsRig r;
    Station& st = r.rig.station();
    r.openPort(link);
    ASSERT_TRUE(live->waitForLine("tune 1000 02 04"));
    planOneRange(r, "145", "146", "10", kNfm50, kNoHold);
    ASSERT_TRUE(r.waitForCapture());
    r.op.press("Command47"); // "пуск"
    ASSERT_TRUE(QTest::qWaitFor([&] { return st.tuning.tuneMHz > 145.35; }, 30000));

    live->kill();
    // As udev takes a pulled adapter's stable name away. Left behind, it would
    // lead the station's retries to the dead simulator's pty number, which
    // another program may be given meanwhile (a test running beside this one).
    QFile::remove(link);
    ASSERT_TRUE(QTest::qWaitFor([&] { return st.operation.lineLost; }, 5000)) << "the lost line was not noticed";
    EXPECT_TRUE(r.rig.window->windowTitle().endsWith(" — нет связи с приёмником"));
    const std::size_t storedBefore = entries(st).size();
    const double pausedAt = st.tuning.tuneMHz;
    ASSERT_LT(pausedAt, 145.6) << "paused too late to hear the second station after";
    QTest::qWait(2500);
    EXPECT_EQ(entries(st).size(), storedBefore) << "stored while the line was gone";
    EXPECT_EQ(st.tuning.tuneMHz, pausedAt) << "the sweep stepped on a dead line";
    EXPECT_TRUE(r.rig.dialogs.shown.empty());

    live = std::make_unique<RxSim>(kTwoStationBand, RxSim::Audio::Played, link);
    ASSERT_TRUE(live->why().isEmpty()) << live->why().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !st.operation.lineLost && st.tuning.tuneMHz > pausedAt + 0.05; }, 5000))
        << "not resumed within 5 s; lost " << st.operation.lineLost << " at " << st.tuning.tuneMHz;
    EXPECT_TRUE(live->waitForLine("tune 1000 02 04", 5000)) << "the start-up sequence again";
    EXPECT_FALSE(r.rig.window->windowTitle().contains("нет связи"));
    // On to the next pass: the simulator's new sound stream may take a moment to flow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return st.sweep.passCount >= 3; }, 60000)) << "at " << st.tuning.tuneMHz;
    r.op.press("Command48"); // "стоп"

    const std::vector<ResultCell> found = entries(st);
    int atSecond = 0;
    for (std::size_t i = storedBefore; i < found.size(); ++i) {
        const ResultCell& c = found[i];
        // Heard within the half filter width (NFM 50) and one step of the station.
        const auto near = [&](double station) { return std::abs(c.frequencyMHz - station) <= 0.025 + 0.010 + 1e-9; };
        atSecond += near(145.7);
        EXPECT_TRUE(near(145.2) || near(145.7)) << "an entry where the band is empty: " << c.frequencyMHz;
    }
    EXPECT_GT(atSecond, 0) << "nothing stored at 145.7 after the line came back";
}

TEST_F(StationOnSimulator, BandScanHoldRecordsTheStationsTone) {
    runSimulator(kTwoStationBand);
    ASSERT_TRUE(sim->why().isEmpty()) << sim->why().toStdString();
    RealPartsRig r;
    openOnSimulator(r);
    Station& st = r.rig.station();
    planOneRange(r, "145.1", "145.5", "10", kNfm15, kHold10s);
    ASSERT_TRUE(r.waitForCapture());
    r.op.press("Command47"); // "пуск"

    // The station's clock stands still; once the hold's file holds more than a
    // second it moves past the ten seconds, and the hold's next tick ends it.
    const qint64 moreThanASecond = 44 + qint64(1.2 * 44100) * 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return st.waveIn.recordingActive(); }, 60000))
        << "no hold; sweeping at " << st.tuning.tuneMHz << " MHz, level " << st.recorder.signalLevel;
    const double heldMHz = st.tuning.tuneMHz;
    const QString file = controlText(r.rig.controls().find("txtFile"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > moreThanASecond; }, 20000));
    EXPECT_EQ(sim->lastTunedHz(), std::llround(heldMHz * 1e6)) << "the receiver sits on the held frequency";
    r.rig.clock.advanceSeconds(11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !st.waveIn.recordingActive(); }, 20000)) << "the hold did not end";
    // The sweep goes on above what it had stepped before going back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return st.tuning.tuneMHz > heldMHz + 0.010 + 1e-9; }, 20000));
    r.op.press("Command48"); // "стоп"

    EXPECT_NEAR(heldMHz, 145.2, 0.010 + 1e-9);
    long long mhz = 0, khz = 0;
    FrequencyDigits(heldMHz, mhz, khz);
    EXPECT_EQ(QFileInfo(file).fileName(), QString("%1,%2__05-03-24__14-07-09.wav").arg(mhz).arg(khz));
    Wav w;
    QString why;
    ASSERT_TRUE(readWav(file, w, why)) << why.toStdString();
    EXPECT_EQ(w.channels, 1);
    ASSERT_EQ(w.rate, 44100);
    ASSERT_GT(w.samples.size(), 44100u);
    const std::size_t from = w.samples.size() / 2 - 11025;
    EXPECT_NEAR(dominantHz(w.samples, from, 22050, w.rate), 1000, 10);
    // The station's strength as the filter passes it at the held frequency.
    const double heard = 200 * sim::filterShape(std::llround((heldMHz - 145.2) * 1e6), 115000);
    EXPECT_NEAR(peakOf(w.samples, from, 22050), 32000.0 * heard / 255, 32000.0 * heard / 255 * 0.12);
}

TEST_F(StationOnSimulator, ResultFileSavedAfterAPassLoadsBackIdentical) {
    runSimulator(kTwoStationBand);
    ASSERT_TRUE(sim->why().isEmpty()) << sim->why().toStdString();
    RealPartsRig r;
    openOnSimulator(r);
    Station& st = r.rig.station();
    planOneRange(r, "145", "146", "10", kNfm50, kNoHold);
    ASSERT_TRUE(sweepPasses(r));
    const int rows = st.sweep.resultRow;
    ASSERT_FALSE(entries(st).empty());
    std::vector<ResultCell> swept;
    for (int row = 0; row <= rows; ++row)
        for (int list = 0; list < ResultTable::kLists; ++list) swept.push_back(st.sweep.resultTable.at(row, list));

    r.op.press("Command65"); // " сохранить"
    ASSERT_TRUE(r.rig.dialogs.messageTexts().isEmpty()) << r.rig.dialogs.messageTexts().join('\n').toStdString();
    const QString folder = r.rig.home.filePath("zorvan");
    const QStringList saved = QDir(folder).entryList({"*.mdb"}, QDir::Files);
    ASSERT_EQ(saved, QStringList{"05-03-24__14-07-09.mdb"});
    const QString file = folder + "/" + saved[0];
    EXPECT_EQ(entries(st).size(), 0u) << "the save clears the table";
    // Read back by sqlite3 itself: a record a row, and the header record.
    QProcess sqlite;
    sqlite.start("sqlite3", {file, "SELECT count(*) FROM SCANNER;"});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    EXPECT_EQ(sqlite.readAllStandardOutput().trimmed().toInt(), rows + 1);

    r.rig.dialogs.fileAnswers.push_back(file);
    r.op.press("Command37"); // "..."
    ASSERT_TRUE(r.rig.dialogs.messageTexts().isEmpty()) << r.rig.dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(controlText(r.rig.controls().find("Text11")), file);
    // Files keep 15 significant digits, as the number texts do.
    const auto same = [](double a, double b) { return std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(a)); };
    int differing = 0;
    for (int row = 0; row <= rows; ++row)
        for (int list = 0; list < ResultTable::kLists; ++list) {
            const ResultCell& want = swept[std::size_t(row) * ResultTable::kLists + list];
            const ResultCell& got = st.sweep.resultTable.at(row, list);
            if (!same(want.frequencyMHz, got.frequencyMHz) || !same(want.level, got.level)) {
                if (++differing <= 5)
                    ADD_FAILURE() << "row " << row << " list " << list << ": " << got.frequencyMHz << " " << got.level
                                  << " instead of " << want.frequencyMHz << " " << want.level;
            }
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(st.sweep.resultTable.at(rows + 1, 0).frequencyMHz, 0) << "nothing past the saved rows";
}

// Two passes over four stations: the activity file, read back by Python's csv
// module, has one sweep record per station and pass, each at its station
// within one step (the one between two steps included). The receiver's delay
// measured on this sound path first, as the operator does.
TEST_F(StationOnSimulator, ActivityFileHoldsEachStationOfASweepAtItsFrequency) {
    runSimulator(kFourStationBand);
    ASSERT_TRUE(sim->why().isEmpty()) << sim->why().toStdString();
    const DelayResult delay = measuredDelay();
    ASSERT_TRUE(delay.ok) << delay.why.toStdString();
    SCOPED_TRACE(QStringLiteral("measured delay %1, spread %2, fall %3 ms")
                     .arg(delay.delayMs).arg(delay.spreadMs).arg(delay.fallMs).toStdString());
    RealPartsRig r;
    openOnSimulator(r);
    KeepDelayResult(r.rig.station(), delay);
    Station& st = r.rig.station();
    planOneRange(r, "145.1", "145.7", "10", kNfm15, kNoHold);
    ASSERT_TRUE(sweepPasses(r, 2)) << "the passes did not end; at " << st.tuning.tuneMHz << " MHz";

    const QString file =
        QDir(ActivityFolder(st))
            .filePath("activity-" + r.rig.clock.now().date().toString("yyyy-MM-dd") + ".csv");
    const QJsonArray rows = pythonCsvRows(file);
    ASSERT_GT(rows.size(), 1) << file.toStdString();
    EXPECT_EQ(rows[0].toArray().toVariantList(),
              QVariantList({"start", "mhz", "level", "seconds", "source", "channel", "pass", "file"}));
    const double stations[] = {145.2, 145.305, 145.45, 145.62};
    constexpr double kStep = 0.010, kSlack = 1e-9;
    int found[2][4] = {};
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QJsonArray row = rows[i].toArray();
        SCOPED_TRACE(QJsonDocument(row).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(row[4].toString(), "sweep");
        const double mhz = row[1].toString().toDouble();
        const int pass = row[6].toString().toInt();
        int station = -1;
        for (int k = 0; k < 4; ++k)
            if (std::abs(mhz - stations[k]) <= kStep + kSlack) station = k;
        EXPECT_GE(station, 0) << "a record where the band is empty";
        if (station >= 0 && (pass == 1 || pass == 2)) ++found[pass - 1][station];
    }
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(found[p][k], 1) << "pass " << p + 1 << ", station " << stations[k];
}

} // namespace
} // namespace zorvan::test
