// zorvan-rxsim as a user starts it: its device and link, its answers on the
// line, its refusals.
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

struct SimRun {
    QProcess p;
    QString device;
    explicit SimRun(const QStringList& args) {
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
    const struct {
        const char* name;
        QStringList args;
        const char* says;
    } cases[] = {
        {"link over a file", {"--no-audio", "--link", taken}, "is not a link"},
        {"unreadable band file", {"--no-audio", "--band", dir.filePath("missing.txt")}, "cannot read"},
        {"bad band line", {"--no-audio", "--band", badBand}, "line 1"},
        {"unknown sink", {"--sink", "no-such-sink-here"}, "no-such-sink-here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRun sim(c.args);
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
