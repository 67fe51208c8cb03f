// Real capture: a 1 kHz tone played into the PulseAudio null sink "rx" is
// captured from its remapped monitor, the default source.
#include "app/main_window.h"
#include "app/station_hub.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/picture_box.h"
#include "platform/timer_table.h"
#include "recorder/level_meter.h"
#include "support/fake_audio_input.h"
#include "support/fake_serial_device.h"

#include <QAbstractButton>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace zorvan::test {
namespace {

constexpr int kToneAmplitude = 16384; // -13.862 dB: a left bar of 3000 twips
constexpr int kDecibelStepTwips = 35;  // 3135 / 90, rounded up

// pactl's output in the untranslated form, so its field names can be read.
bool pactl(const QStringList& args, QString* out = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(10000)) return false;
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The value of a "Name: value" line of `pactl info`.
QString infoField(const QString& info, const QString& name) {
    for (const QString& line : info.split('\n'))
        if (line.startsWith(name + QStringLiteral(": "))) return line.mid(name.size() + 2).trimmed();
    return {};
}

bool listed(const char* kind, const QString& name) {
    QString out;
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QString::fromLatin1(kind)}, &out)) return false;
    for (const QString& line : out.split('\n'))
        if (line.section('\t', 1, 1) == name) return true;
    return false;
}

QString sinkName() { return qEnvironmentVariable("ZORVAN_PULSE_SINK", QStringLiteral("rx")); }

// The running server, its address pinned in PULSE_SERVER before the test moves
// HOME (without it the client looks for the server under the new HOME), and the
// route the test plays through: a null sink whose remapped monitor is the
// default source (Qt lists no monitor sources). The default source is put back
// when the test ends.
struct PulseServer {
    QString why; // empty when the server is usable
    QString previousSource;

    PulseServer() {
        QProcess probe;
        probe.start(QStringLiteral("pactl"), {QStringLiteral("--version")});
        if (!probe.waitForStarted(10000)) {
            why = QStringLiteral("pactl is not installed");
            return;
        }
        probe.waitForFinished(10000);
        QString info;
        if (!pactl({QStringLiteral("info")}, &info)) {
            why = QStringLiteral("no PulseAudio server is running");
            return;
        }
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            const QString server = infoField(info, QStringLiteral("Server String"));
            if (!server.isEmpty())
                qputenv("PULSE_SERVER", (server.startsWith('/') ? QStringLiteral("unix:") + server : server).toUtf8());
        }
        const QString sink = sinkName();
        if (!listed("sinks", sink))
            pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + sink});
        if (!listed("sources", QStringLiteral("rxin")))
            pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                   QStringLiteral("master=") + sink + QStringLiteral(".monitor"), QStringLiteral("source_name=rxin")});
        const QString source = infoField(info, QStringLiteral("Default Source"));
        if (source != QStringLiteral("rxin")) {
            previousSource = source;
            pactl({QStringLiteral("set-default-source"), QStringLiteral("rxin")});
        }
    }
    ~PulseServer() {
        if (!previousSource.isEmpty()) pactl({QStringLiteral("set-default-source"), previousSource});
    }
};

// Ten seconds of a stereo 1 kHz sine, raw s16le at 44100 Hz.
QString writeTone(const QTemporaryDir& dir) {
    const QString path = dir.filePath("tone.raw");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray b(44100 * 10 * 4, '\0');
    for (int i = 0; i < 44100 * 10; ++i) {
        const auto v = qint16(std::lround(kToneAmplitude * std::sin(2 * M_PI * 1000 * i / 44100.0)));
        qToLittleEndian(v, b.data() + 4 * i);
        qToLittleEndian(v, b.data() + 4 * i + 2);
    }
    f.write(b);
    return path;
}

// Plays raw stereo s16le into the sink while it lives; /dev/zero keeps data
// flowing through the monitor so that silence is measured too.
struct Tone {
    QProcess player;
    explicit Tone(const QString& raw) {
        player.start(QStringLiteral("pacat"), {QStringLiteral("-d"), sinkName(), QStringLiteral("--format=s16le"),
                                               QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"), raw});
        player.waitForStarted(10000);
    }
    ~Tone() {
        player.kill();
        player.waitForFinished(10000);
    }
};

struct RealWindow {
    QTemporaryDir home;
    FakeSerialDevice serial;
    FakeClock clock;
    ScriptedDialogs dialogs;
    std::unique_ptr<AudioInput> audio = makeSystemAudioInput();
    std::unique_ptr<MainWindow> window;
    RealWindow() {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        window = std::make_unique<MainWindow>(Services{&serial, audio.get(), &clock, &dialogs});
        window->show();
    }
    int leftWidth() { return window->controls().get<PictureBox>("picPeakLeft")->widthTwips(); }
    void click(const char* name) { window->controls().get<QAbstractButton>(name)->click(); }
};

// Counts the hand-overs of capture streams: each is one queued call to an
// object named as data merely passed on.
struct HandOvers : QObject {
    int count = 0;
    HandOvers() { QCoreApplication::instance()->installEventFilter(this); }
    ~HandOvers() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MetaCall && o->objectName() == QLatin1String(kNotActivityName)) ++count;
        return false;
    }
};

TEST(RealCapture, BatchedSoundComesInBatchesOfAtLeastItsLengthAndPromptSoundInSmallerOnes) {
    PulseServer pulse;
    if (!pulse.why.isEmpty()) GTEST_SKIP() << "real capture skipped: " << pulse.why.toStdString();
    Tone silence(QStringLiteral("/dev/zero"));
    std::unique_ptr<AudioInput> input = makeSystemAudioInput();
    HandOvers handOvers;
    // Sound per hand-over, in frames, by the hand-over's number.
    std::map<int, qint64> frames;
    qint64 total = 0;
    QString error;
    std::unique_ptr<AudioStream> stream = input->open(
        AudioFormat{},
        [&](const char*, qsizetype length, qint64) {
            frames[handOvers.count] += length / 4;
            total += length / 4;
        },
        error);
    ASSERT_TRUE(stream) << error.toStdString();
    stream->setPace(SoundPace::Batched);
    stream->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return total >= 44100; }, 15000)) << "a second of sound";
    const int lastBatched = handOvers.count;
    stream->setPace(SoundPace::Prompt);
    const qint64 atSwitch = total;
    ASSERT_TRUE(QTest::qWaitFor([&] { return total >= atSwitch + 22050; }, 15000)) << "half a second more";
    stream->stop();

    const qint64 batchFrames = qint64(kSoundBatchMs) * 44100 / 1000;
    int prompt = 0, small = 0;
    for (const auto& [n, f] : frames) {
        if (n <= lastBatched)
            EXPECT_GE(f, batchFrames) << "hand-over " << n << " while batched";
        else if (++prompt > 1 && f < batchFrames)
            ++small; // the first holds what was held at the switch
    }
    EXPECT_GT(small, 0) << "prompt sound comes in smaller pieces than a batch";
}

TEST(RealCapture, ToneGivesTheLevelSilenceGivesNothingAndARecordingHoldsTheTone) {
    PulseServer pulse;
    if (!pulse.why.isEmpty()) GTEST_SKIP() << "real capture skipped: " << pulse.why.toStdString();
    Tone silence(QStringLiteral("/dev/zero"));
    ASSERT_FALSE(QMediaDevices::defaultAudioInput().isNull()) << "Qt sees no audio input on the PulseAudio server";

    RealWindow w;
    Station& s = w.window->station();
    const QString raw = writeTone(w.home);

    EnsureLevelMonitoring(s);
    ASSERT_TRUE(s.waveIn.monitorRunning()) << w.dialogs.messageTexts().join('\n').toStdString();

    {
        Tone tone(raw);
        // Wait for the tone to reach the meter; then the bar must sit at its level.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.leftWidth() > 2000; }, 15000)) << "width " << w.leftWidth();
        QTest::qWait(200);
        EXPECT_NEAR(w.leftWidth(), 3000, kDecibelStepTwips);
        EXPECT_NEAR(s.recorder.signalLevel, 3129.31, 80);

        // A manual recording of about a second while the tone plays.
        QDir().mkpath(w.home.path() + "/rec");
        w.dialogs.folderAnswers.push_back(w.home.path() + "/rec");
        w.click("Command1");
        s.tuning.tuneMHz = 145.025;
        w.click("Command27");
        ASSERT_TRUE(s.waveIn.recordingActive());
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.waveIn.writer().writePosition() > 45 + 2 * 8820; }, 5000))
            << "buffers written before the pause";

        // Pausing stops the real stream and resuming starts it again in the same file.
        w.click("Command28");
        QTest::qWait(50); // the buffer handed back by the pause is dropped
        const qint64 pausedAt = s.waveIn.writer().writePosition();
        QTest::qWait(300);
        EXPECT_EQ(s.waveIn.writer().writePosition(), pausedAt) << "nothing is written while paused";
        w.click("Command28");
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.waveIn.writer().writePosition() > pausedAt; }, 5000))
            << "the resumed stream delivers again";
        QTest::qWait(500);
        w.click("Command29");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.leftWidth() == 0; }, 15000)) << "silence, width " << w.leftWidth();

    QFile f(w.home.path() + "/rec/145,25_05-03-24__14-07-09.wav");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    ASSERT_GT(all.size(), 44);
    const quint32 dataSize = qFromLittleEndian<quint32>(all.constData() + 40);
    EXPECT_EQ(dataSize, quint32(all.size() - 44));
    ASSERT_GT(dataSize, 0u);
    EXPECT_EQ(dataSize % 8820, 0u) << "whole buffers of 0.1 s";

    // The samples hold the tone: its amplitude and about 2000 zero crossings a second.
    const auto* p = reinterpret_cast<const qint16*>(all.constData() + 44);
    const int n = int(dataSize / 2);
    int peak = 0, crossings = 0, loud = 0;
    for (int i = 0; i < n; ++i) {
        peak = std::max(peak, std::abs(int(qFromLittleEndian(p[i]))));
        if (std::abs(int(qFromLittleEndian(p[i]))) > kToneAmplitude / 2) ++loud;
        if (i > 0 && (qFromLittleEndian(p[i - 1]) < 0) != (qFromLittleEndian(p[i]) < 0)) ++crossings;
    }
    EXPECT_NEAR(peak, kToneAmplitude, kToneAmplitude * 0.12); // within one dB
    const double seconds = n / 44100.0;
    EXPECT_NEAR(crossings / seconds, 2000, 200);
    EXPECT_GT(loud, n / 2) << "a sine spends two thirds of its time above half its amplitude";
}

} // namespace
} // namespace zorvan::test
