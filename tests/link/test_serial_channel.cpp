#include "link/code_page.h"
#include "link/serial_port.h"
#include "platform/dialogs.h"
#include "platform/serial_line_texts.h"
#include "platform/serial_port_list.h"
#include "support/fake_serial_device.h"
#include "support/pty_peer.h"
#include "support/thread_sleeps.h"

#include <QDeadlineTimer>
#include <QStringDecoder>
#include <QTest>
#include <QFile>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorvan::test {
namespace {

TEST(PortName, MapsToADevicePath) {
    const std::pair<const char*, const char*> cases[] = {
        {"COM3:", "/dev/ttyS2"},         {"COM3", "/dev/ttyS2"},   {"COM1", "/dev/ttyS0"},
        {"com12:", "/dev/ttyS11"},       {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/pts/4", "/dev/pts/4"},    {"ttyUSB1", "/dev/ttyUSB1"},
        {"COM0", "/dev/COM0"}, // no COM0 in the numbering: just a name
        {"COM3::", "/dev/COM3::"},
        {"COM3:\n", "/dev/COM3:\n"}, // a line break is part of the name, not the end of it
    };
    for (auto [name, path] : cases) EXPECT_EQ(devicePathForPortName(name), QString(path)) << name;
}

TEST(ModeString, ReadsTheFourFields) {
    struct Case {
        const char* text;
        int baud;
        char parity;
        int data;
        double stop;
    };
    const Case good[] = {
        {"38400,n,8,1", 38400, 'n', 8, 1},   {"9600,e,7,2", 9600, 'e', 7, 2},
        {"1200,o,5,1.5", 1200, 'o', 5, 1.5}, {"115200,M,6,1", 115200, 'm', 6, 1},
        {"4800,s,8,2", 4800, 's', 8, 2},     {" 19200 , N , 8 , 1 ", 19200, 'n', 8, 1},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        const auto s = parseModeString(c.text);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->baud, c.baud);
        EXPECT_EQ(s->parity, c.parity);
        EXPECT_EQ(s->dataBits, c.data);
        EXPECT_EQ(s->stopBits, c.stop);
    }
    for (const char* bad : {"fast", "", "38400", "38400,n,8", "38400,n,8,1,x", "38400,x,8,1", "38400,no,8,1",
                            "38400,n,4,1", "38400,n,9,1", "38400,n,8,3", "38400,n,8,1.0", "0,n,8,1", "-9600,n,8,1",
                            "38 400,n,8,1", "9999999999,n,8,1", "38400,,8,1", "38400;n;8;1", "0x9600,n,8,1"})
        EXPECT_FALSE(parseModeString(bad).has_value()) << bad;
}

TEST(CodePage, OneBytePerCharacterBothWays) {
    const QString cyrillic = QString::fromUtf8("Ёё АЯаяЇї №");
    EXPECT_EQ(toLineBytes(cyrillic), QByteArray("\xA8\xB8\x20\xC0\xDF\xE0\xFF\xAF\xBF\x20\xB9"));
    EXPECT_EQ(toLineBytes("K00145500000020200\r\n"), QByteArray("K00145500000020200\r\n"));
    EXPECT_EQ(toLineBytes(QString::fromUtf8("€漢")), QByteArray("\x88?"));

    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != 0x98) all += char(b); // 0x98 has no character
    const QString text = fromLineBytes(all);
    ASSERT_EQ(text.size(), all.size());
    EXPECT_EQ(toLineBytes(text), all);

    // Where this Qt carries the code page, both tables agree.
    QStringDecoder reference("windows-1251");
    if (reference.isValid()) EXPECT_EQ(text, QString(reference.decode(all)));
    else GTEST_LOG_(INFO) << "no windows-1251 decoder in this Qt to compare with";
}

class SerialChannel : public ::testing::Test {
protected:
    bool open(const QString& settings = "38400,n,8,1") {
        return port.OpenPort(peer.portPath(), settings, dialogs, "Zorvan");
    }
    static QString text(int n) {
        QString s;
        for (int i = 0; i < n; ++i) s += QChar(u'A' + i % 26);
        return s;
    }

    PtyPeer peer;
    RecordingSerialDevice device;
    SerialPort port{&device};
    ScriptedDialogs dialogs;
};

TEST_F(SerialChannel, LongTextsGoOutIn255CharacterPiecesInOrder) {
    ASSERT_TRUE(open());
    struct Case {
        int length;
        std::vector<qsizetype> writes;
        int result;
    };
    const Case cases[] = {
        {0, {0}, 0}, {1, {1}, 1}, {255, {255}, 255}, {256, {255, 1}, 0}, {510, {255, 255}, 0}, {600, {255, 255, 90}, 0},
    };
    QByteArray expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        device.writeSizes.clear();
        EXPECT_EQ(port.SendText(text(c.length)), c.result);
        EXPECT_EQ(device.writeSizes, c.writes);
        expected += text(c.length).toLatin1();
        ASSERT_TRUE(peer.waitForBytes(expected.size()));
        EXPECT_EQ(peer.received(), expected);
    }
}

// A peer that stops reading fills the terminal's queue; the writes then time
// out and report fewer bytes. Every byte reported, and no other, reaches the
// peer once it reads again, in order.
TEST_F(SerialChannel, TimedOutWritesKeepEveryByteReportedAsWritten) {
    ASSERT_TRUE(open());
    peer.pauseReading(true);
    QByteArray expected;
    int shortWrites = 0;
    for (int i = 0; i < 400 && shortWrites < 3; ++i) {
        // Each text distinct, so a lost or repeated piece shows.
        QString t = QStringLiteral("%1:").arg(i, 3, 10, QChar('0'));
        while (t.size() < SerialPort::kMaxChunk) t += QChar(char16_t(u'a' + (i + t.size()) % 26));
        const int written = port.SendText(t);
        ASSERT_GE(written, 0);
        ASSERT_LE(written, t.size());
        if (written < t.size()) ++shortWrites;
        expected += t.toLatin1().left(written);
    }
    ASSERT_EQ(shortWrites, 3) << "the peer's queue never filled";
    peer.pauseReading(false);
    ASSERT_TRUE(peer.waitForBytes(expected.size()));
    // Nothing beyond what was reported trickles in later.
    EXPECT_FALSE(peer.waitForBytes(expected.size() + 1, 300));
    EXPECT_EQ(peer.received().size(), expected.size());
    EXPECT_TRUE(peer.received() == expected);

    // The line works on as before.
    peer.clearReceived();
    EXPECT_EQ(port.SendText("H101\r\n"), 6);
    ASSERT_TRUE(peer.waitForBytes(6));
    EXPECT_EQ(peer.received(), "H101\r\n");
}

// Bytes the peer sends reach the station's end of the terminal a moment later:
// reads that find nothing yet are repeated until `n` characters have come.
QString readAtLeast(SerialPort& port, qsizetype n, int& emptyReads) {
    QString got;
    QDeadlineTimer guard(10000);
    while (got.size() < n && !guard.hasExpired()) {
        const QString part = port.ReadText();
        EXPECT_LE(part.size(), SerialPort::kMaxChunk);
        if (part.isEmpty()) {
            ++emptyReads;
            QTest::qWait(1);
        }
        got += part;
    }
    return got;
}

TEST_F(SerialChannel, ReadTextReturnsWhatArrivedAndFlushesWhenNothingDid) {
    ASSERT_TRUE(open());
    EXPECT_EQ(port.ReadText(), QString());
    EXPECT_EQ(device.flushes, 1);

    peer.send("H1?\r\n");
    int emptyReads = 0;
    EXPECT_EQ(readAtLeast(port, 5, emptyReads), "H1?\r\n");
    EXPECT_EQ(device.flushes, 1 + emptyReads) << "a read that takes bytes does not flush";

    // More than one read can hold arrives over two reads, nothing lost or reordered.
    const QByteArray burst = text(300).toLatin1();
    peer.send(burst);
    EXPECT_EQ(readAtLeast(port, burst.size(), emptyReads).toLatin1(), burst);
}

// The receiver speaks only when asked, so a read almost always finds nothing:
// it must not wait for anything then, neither in the read nor in the flush
// that follows. A wait of any length puts the thread to sleep, which the
// system counts; some sleeps have other causes, so the best of several reads
// counts. A read that waited for its timeout would sleep in every one.
TEST_F(SerialChannel, ReadWithNothingThereNeverWaits) {
    ASSERT_TRUE(open());
    long fewest = 1000;
    for (int i = 0; i < 10; ++i) {
        const long before = threadSleeps();
        EXPECT_EQ(port.ReadText(), QString());
        fewest = std::min(fewest, threadSleeps() - before);
    }
    EXPECT_EQ(fewest, 0);
    EXPECT_EQ(device.flushes, 10);
}

TEST_F(SerialChannel, ClosedPortDropsEverythingQuietly) {
    EXPECT_EQ(port.SendText("H101"), 0);
    EXPECT_EQ(port.ReadText(), QString());
    port.FlushPort();
    ASSERT_TRUE(open());
    port.ClosePort();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.SendText("H101"), 0);
    EXPECT_EQ(port.ReadText(), QString());
    EXPECT_EQ(device.flushes, 0);
    // Reopened, the next text is the first thing the peer ever sees.
    ASSERT_TRUE(open());
    EXPECT_EQ(port.SendText("G105\r\n"), 6);
    ASSERT_TRUE(peer.waitForBytes(6));
    EXPECT_EQ(peer.received(), "G105\r\n");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SerialChannel, MissingPortWarnsAndStaysClosed) {
    const QString name = "COM250:";
    EXPECT_FALSE(port.OpenPort(name, "38400,n,8,1", dialogs, "Zorvan"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Com Port COM250: not available. Use Serial settings (on the main menu) to setup your ports.");
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(dialogs.shown[0].title, "Zorvan");
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.SendText("H101"), 0);
}

TEST_F(SerialChannel, PortIsExclusive) {
    ASSERT_TRUE(open());
    RecordingSerialDevice other;
    SerialPort second(&other);
    EXPECT_FALSE(second.OpenPort(peer.portPath(), "38400,n,8,1", dialogs, "Zorvan"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Com Port " + peer.portPath() + " not available."));
    port.ClosePort();
    EXPECT_TRUE(second.OpenPort(peer.portPath(), "38400,n,8,1", dialogs, "Zorvan"));
    second.ClosePort();
}

// A pseudo-terminal holds the speed and the stop bits; it always runs eight data
// bits without parity.
TEST_F(SerialChannel, LineSettingsReachTheTerminal) {
    struct Case {
        const char* settings;
        speed_t speed;
        bool twoStop;
    };
    const Case cases[] = {
        {"38400,n,8,1", B38400, false},
        {"9600,n,8,2", B9600, true},
        {" 115200 , N , 8 , 1 ", B115200, false},
        {"1200,n,8,2", B1200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_TRUE(open(c.settings)) << (dialogs.shown.empty() ? QString() : dialogs.shown.back().text).toStdString();
        // Read the settings back through a second descriptor on the same terminal.
        const int fd = ::open(peer.portPath().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0) << "cannot look at the terminal";
        termios t{};
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        ::close(fd);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStop);
        EXPECT_FALSE(t.c_cflag & CRTSCTS);
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO)); // bytes pass unchanged
        port.ClosePort();
    }
}

TEST_F(SerialChannel, RefusedSettingsCloseThePortAgain) {
    const QString number = QString::number(kUnsupportedSettingError);
    const std::pair<const char*, QString> cases[] = {
        {"fast", "Unable to build Comm DCB fast Error: " + number},
        {"38400,n,8", "Unable to build Comm DCB 38400,n,8 Error: " + number},
        // Well formed, but not what this terminal can run: one and a half stop
        // bits need five data bits, and a pseudo-terminal has no parity.
        {"38400,n,8,1.5", "Unable to set Comm DCB 38400,n,8,1.5 Error: " + number},
        {"9600,e,7,1", "Unable to set Comm DCB 9600,e,7,1 Error: " + number},
    };
    for (const auto& [settings, message] : cases) {
        SCOPED_TRACE(settings);
        dialogs.shown.clear();
        EXPECT_FALSE(open(settings));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, message);
        EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::None);
        EXPECT_FALSE(port.isOpen());
        // Free again: another owner can take it.
        RecordingSerialDevice other;
        SerialPort second(&other);
        EXPECT_TRUE(second.OpenPort(peer.portPath(), "38400,n,8,1", dialogs, "Zorvan"));
    }
}

TEST_F(SerialChannel, PeerGoneMakesWritesAndReadsFailQuietly) {
    ASSERT_TRUE(open());
    peer.hangUp();
    EXPECT_EQ(port.SendText("K00145500000020200\r\n"), 0);
    EXPECT_EQ(port.SendText(text(600)), 0);
    EXPECT_EQ(port.ReadText(), QString());
    port.FlushPort();
    port.ClosePort();
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(dialogs.shown.empty());

    // A new peer later: opening and writing work again.
    PtyPeer next;
    ASSERT_TRUE(port.OpenPort(next.portPath(), "38400,n,8,1", dialogs, "Zorvan"));
    EXPECT_EQ(port.SendText("H101\r\n"), 6);
    ASSERT_TRUE(next.waitForBytes(6));
    EXPECT_EQ(next.received(), "H101\r\n");
}

// A port the system refuses this user is told from a missing or busy one by
// the real device, and the message names the device's group. No permission
// stops root, so as root the open runs in a child process that has given root
// up (user and group nobody) on a terminal of mode 0660 in group dialout.
TEST(SerialPermissions, RefusedPortNamesTheDevicesGroup) {
    PtyPeer peer;
    const QByteArray path = QFile::encodeName(peer.portPath());
    const bool root = ::geteuid() == 0;
    QString group = deviceGroup(peer.portPath());
    if (root) {
        const ::group* dialout = ::getgrnam("dialout");
        ASSERT_NE(dialout, nullptr) << "no group dialout on this system";
        ASSERT_EQ(::chown(path.constData(), 0, dialout->gr_gid), 0);
        group = "dialout";
    }
    ASSERT_EQ(::chmod(path.constData(), root ? 0660 : 0), 0);

    const auto openAndTell = [&]() -> QString {
        RecordingSerialDevice device;
        SerialPort port(&device);
        ScriptedDialogs dialogs;
        if (port.OpenPort(peer.portPath(), "38400,n,8,1", dialogs, "Zorvan")) return "opened";
        return dialogs.shown.empty() ? "no message" : dialogs.shown[0].text;
    };
    QString said;
    if (!root) {
        said = openAndTell();
    } else {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            const QByteArray text = openAndTell().toUtf8();
            ::_exit(::write(pipe[1], text.constData(), size_t(text.size())) == text.size() ? 0 : 1);
        }
        ::close(pipe[1]);
        QByteArray text;
        char buffer[512];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        ::close(pipe[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child did not end by itself";
        if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "this machine lets no process give up root (no CAP_SETUID)";
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not report what it was told";
        said = QString::fromUtf8(text);
    }
    EXPECT_EQ(said, "Нет прав на порт " + peer.portPath() + ".\nУстройство принадлежит группе " +
                        group + ". Добавьте себя в неё командой\n    sudo usermod -aG " + group +
                        " $USER\nи войдите в систему заново.");
}

} // namespace
} // namespace zorvan::test
