// zorvan-rxsim as a user starts it: its device and link, its answers on the
// line, its refusals.
#include "e2e/sim_rig.h"
#include "platform/audio_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using zorvan::test::PrivateSoundServer;

struct SimRun {
    QProcess p;
    QString device;
    // `soundServer`: the PULSE_SERVER the simulator is given (this process's when empty).
    explicit SimRun(const QStringList& args, const QString& soundServer = {}) {
        if (!soundServer.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PULSE_SERVER"), soundServer);
            p.setProcessEnvironment(env);
        }
        p.start(QStringLiteral(ZORVAN_RXSIM), args);
        p.waitForStarted(10000);
    }
    ~SimRun() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
        }
    }
    bool waitForDevice() {
        QByteArray out;
        return QTest::qWaitFor([&] {
            out += p.readAllStandardOutput();
            const qsizetype at = out.indexOf("device ");
            const qsizetype end = out.indexOf('\n', at);
            if (at < 0 || end < 0) return false;
            device = QString::fromUtf8(out.mid(at + 7, end - at - 7));
            return true;
        }, 20000);
    }
};

// Writes `bytes` to the terminal at `path` and reads what comes back within `limitMs`.
QByteArray exchange(const QString& path, const QByteArray& bytes, int limitMs = 2000) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) return "open failed";
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    ::write(fd, bytes.constData(), size_t(bytes.size()));
    QByteArray got;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, limitMs) > 0) {
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, n);
        if (got.endsWith("\r\n")) break;
    }
    ::close(fd);
    return got;
}

void writeTo(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

TEST(RxSimTool, LinkReachesTheDeviceAnswersRequestsAndGoesAwayWithTheSimulator) {
    QTemporaryDir dir;
    const QString link = dir.filePath("rx");
    QFile::link(QStringLiteral("/nonexistent"), link); // a stale link of an earlier run is replaced
    SimRun sim({QStringLiteral("--no-audio"), QStringLiteral("--link"), link});
    ASSERT_TRUE(sim.waitForDevice());
    EXPECT_TRUE(sim.device.startsWith(QStringLiteral("/dev/pts/")));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.device);

    EXPECT_EQ(exchange(link, "H101\r\nH1?.\r\n"), "H101\r\n");
    EXPECT_EQ(exchange(link, "J4123J41?\r\n"), "J4123\r\n") << "the squelch just set";
    EXPECT_EQ(exchange(link, "garbage\r\nH100\r\nH1?\r\n"), "H100\r\n") << "bad input skipped, next line taken";

    sim.p.terminate();
    ASSERT_TRUE(sim.p.waitForFinished(10000));
    EXPECT_EQ(sim.p.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the link goes with the simulator";
}

// The README's set-up, `zorvan-rxsim --sink rx`, on a sound server without
// such a sink: the simulator makes the sink and a source recording it as the
// default source, the station's normal capture hears the simulated station,
// and at the simulator's end the server is as it was. A second run on a server
// that has the sink makes only the source, and leaves the sink.
TEST(RxSimTool, MakesTheSinkAndSourceTheStationNeedsAndRemovesThemAtItsEnd) {
    PrivateSoundServer server(PrivateSoundServer::Devices::Bare);
    if (!server.why().isEmpty()) GTEST_SKIP() << server.why().toStdString();
    const auto names = [&](const char* what) {
        QStringList n;
        for (const QString& line : server.pactl({"list", "short", what}).split('\n'))
            if (const QStringList f = line.split('\t'); f.size() > 1) n << f[1];
        return n;
    };
    const auto defaultSource = [&] {
        for (const QString& line : server.pactl({"info"}).split('\n'))
            if (line.startsWith("Default Source: ")) return line.mid(16).trimmed();
        return QString();
    };
    const QString defaultBefore = defaultSource();
    {
        SimRun sim({QStringLiteral("--sink"), QStringLiteral("rx")});
        ASSERT_TRUE(sim.waitForDevice());
        EXPECT_TRUE(names("sinks").contains("rx"));
        EXPECT_TRUE(names("sources").contains("rxin"));
        EXPECT_EQ(defaultSource(), "rxin");

        // The station's capture: the default input, as the station opens it.
        std::unique_ptr<zorvan::AudioInput> input = zorvan::makeSystemAudioInput();
        int peak = 0;
        QString error;
        auto stream = input->open(zorvan::AudioFormat{2, 44100, 16}, [&](const char* data, qsizetype n, qint64) {
            for (qsizetype i = 0; i + 1 < n; i += 2)
                peak = std::max(peak, std::abs(int(qint16(quint8(data[i]) | (quint8(data[i + 1]) << 8)))));
        }, error);
        ASSERT_TRUE(stream) << error.toStdString();
        stream->start();
        // Receiver on, squelch 1, tuned to the built-in band's 2 m station (strength 180 of 255).
        writeTo(sim.device, "H101\r\nJ4101\r\nK00145500000050300\r\n");
        EXPECT_TRUE(QTest::qWaitFor([&] { return peak > 15000; }, 20000)) << "loudest sample heard: " << peak;
        stream.reset();

        sim.p.terminate();
        ASSERT_TRUE(sim.p.waitForFinished(10000));
        EXPECT_EQ(sim.p.exitCode(), 0);
    }
    EXPECT_FALSE(names("sinks").contains("rx"));
    EXPECT_FALSE(names("sources").contains("rxin"));
    EXPECT_EQ(defaultSource(), defaultBefore);

    ASSERT_FALSE(server.pactl({"load-module", "module-null-sink", "sink_name=rx"}).isEmpty());
    {
        SimRun sim({QStringLiteral("--sink"), QStringLiteral("rx")});
        ASSERT_TRUE(sim.waitForDevice());
        EXPECT_TRUE(names("sources").contains("rxin"));
        EXPECT_EQ(defaultSource(), "rxin");
        sim.p.terminate();
        ASSERT_TRUE(sim.p.waitForFinished(10000));
    }
    EXPECT_TRUE(names("sinks").contains("rx")) << "what was there before stays";
    EXPECT_FALSE(names("sources").contains("rxin"));
}

TEST(RxSimTool, RefusesWhatItCannotUseAndLeavesFilesAlone) {
    QTemporaryDir dir;
    const QString taken = dir.filePath("taken");
    {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const QString badBand = dir.filePath("band.txt");
    {
        QFile f(badBand);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("145.5 NFM loud 1000 0 0\n");
    }
    const QString noServer = QStringLiteral("unix:") + dir.filePath("no-server");
    const struct {
        const char* name;
        QStringList args;
        const char* says;
        QString soundServer;
    } cases[] = {
        {"link over a file", {"--no-audio", "--link", taken}, "is not a link", {}},
        {"unreadable band file", {"--no-audio", "--band", dir.filePath("missing.txt")}, "cannot read", {}},
        {"bad band line", {"--no-audio", "--band", badBand}, "line 1", {}},
        {"no sound server to make the sink on", {"--sink", "rx"}, "pulseaudio --start", noServer},
        // The name goes into the sound server's module arguments.
        {"sink name with an argument in it", {"--sink", "rx sink_properties=x"}, "use letters", noServer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRun sim(c.args, c.soundServer);
        ASSERT_TRUE(sim.p.waitForFinished(20000));
        EXPECT_EQ(sim.p.exitCode(), 1);
        EXPECT_TRUE(QString::fromLocal8Bit(sim.p.readAllStandardError()).contains(QLatin1String(c.says)));
        EXPECT_FALSE(sim.p.readAllStandardOutput().contains("device "));
    }
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
}

} // namespace
