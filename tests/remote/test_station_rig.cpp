// The server inside the real window (offscreen, fake serial device): what a
// network client's commands do to the station, and what the station answers,
// through the same port a control program uses.
#include "bandscan/bandscan_rig.h"
#include "channels/channel_rig.h"
#include "panel/panel_rig.h"
#include "platform/ini_file.h"
#include "remote/remote_control.h"
#include "remote/rig_client.h"
#include "remote/rigctl_server.h"
#include "remote/station_rig.h"
#include "recorder/level_meter.h"
#include "support/operator_input.h"
#include "support/receiver_sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvan::remote::test {
namespace {

using zorvan::test::OperatorInput;
using zorvan::test::PanelRig;

// The window with its port open on the fake device and the server started as
// the command line starts it, on a free loopback port.
struct RemoteStation : ::testing::Test {
    PanelRig rig;
    quint16 port = freeLoopbackPort();
    std::unique_ptr<RemoteControl> remote;
    OperatorInput op{rig.controls()};

    void SetUp() override {
        remote = StartRemoteControl(rig.station(), {"zorvan", "--rigctl-port", QString::number(port)});
        ASSERT_TRUE(remote) << rig.dialogs.messageTexts().join('\n').toStdString();
        // The window's own timers run: the seek loop has brought 0 MHz to 0.001.
        ASSERT_EQ(RigClient(port).ask("F 145500000", 1), "RPRT 0\n");
        rig.take();
    }
    QString written() { return QString::fromLatin1(rig.take()); }
};

struct SettingCase {
    const char* line;
    const char* answer;
    const char* written; // on the serial line
    const char* modeCode;
    const char* filterCode;
};

TEST_F(RemoteStation, SettingsTuneThroughThePanelsOwnPaths) {
    const SettingCase cases[] = {
        {"M FM 15000", "RPRT 0\n", "K00145500000050200\r\n", "05", "02"},
        {"F 145500000", "RPRT 0\n", "", "05", "02"},
        // Whole kilohertz, the nearest, halves up; an unchanged command is not repeated.
        {"F 145500499.9", "RPRT 0\n", "", "05", "02"},
        {"F 145500500", "RPRT 0\n", "K00145501000050200\r\n", "05", "02"},
        {"F  14074123.000000", "RPRT 0\n", "K00014074000050200\r\n", "05", "02"},
        {"M WFM 0", "RPRT 0\n", "K00014074000060400\r\n", "06", "04"},
        {"M WFM 15000", "RPRT 0\n", "K00014074000060300\r\n", "06", "03"}, // WFM's narrowest
        {"M AM -1", "RPRT 0\n", "K00014074000020300\r\n", "02", "03"},     // AM keeps 50 kHz
        {"M USB -1", "RPRT 0\n", "K00014074000010100\r\n", "01", "01"},    // USB cannot: default
        {"M LSB 2400", "RPRT 0\n", "K00014074000000000\r\n", "00", "00"},
        {"M CW 500", "RPRT 0\n", "K00014074000030000\r\n", "03", "00"},
        {"M FM 0", "RPRT 0\n", "K00014074000050300\r\n", "05", "03"},
        {"L SQL 0.3", "RPRT 0\n", "J414C", "05", "03"}, // 76.5 of 255, halves to even
        {"L SQL 1", "RPRT 0\n", "J41FF", "05", "03"},
        {"L AF 0.5", "RPRT 0\n", "J4080", "05", "03"},
        {"F 1e30", "RPRT -1\n", "", "05", "03"},
    };
    RigClient client(port);
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(client.ask(c.line, 1), c.answer);
        EXPECT_EQ(written(), QString::fromLatin1(c.written));
        EXPECT_EQ(rig.station().tuning.modeCode, c.modeCode);
        EXPECT_EQ(rig.station().tuning.filterCode, c.filterCode);
    }
    // The window shows what was set: frequency box, status display, bars.
    EXPECT_EQ(rig.text("Text9"), "14.074");
    EXPECT_EQ(rig.textsAt("Picture3", 4500, 2550), QStringList{"NFM"});
    EXPECT_EQ(rig.textsAt("Picture3", 100, 2550), QStringList{"50 кгц"});
    EXPECT_EQ(rig.get<QScrollBar>("VScroll2")->value(), -255);
    EXPECT_EQ(rig.get<QScrollBar>("VScroll1")->value(), -128);
    EXPECT_EQ(rig.textsAt("Picture3", 100, 1950), QStringList{"100"});
}

TEST_F(RemoteStation, QueriesFollowWhatTheOperatorDoes) {
    RigClient client(port);
    EXPECT_EQ(client.ask("m", 2), "\n0\n"); // no mode chosen yet
    op.press("Command18");                  // "NFM"
    op.press("Command42");                  // "15 кгц"
    op.clearKeypad();
    op.typeOnKeypad("145.52");
    rig.fire("Timer2");
    op.press("Command15");
    op.scrollTo("VScroll2", -128);
    rig.take();
    EXPECT_EQ(client.ask("f", 1), "145520000\n");
    EXPECT_EQ(client.ask("m", 2), "FM\n15000\n");
    EXPECT_EQ(client.ask("l SQL", 1), "0.501961\n");
    EXPECT_EQ(client.ask("\\get_vfo_info VFOA", 5), "145520000\nFM\n15000\n0\n0\n");
    EXPECT_EQ(client.ask("fmv", 4), "145520000\nFM\n15000\nVFOA\n");
    EXPECT_EQ(rig.take(), QByteArray()); // queries send nothing
}

// The level answers tell what the receiver puts out now, from the sound heard
// on the frequency in effect, whether the window is shown or minimized (the
// meter stands still while it is minimized).
TEST(RemoteStationLevels, LevelAnswersFollowTheSoundHeardNowMinimizedOrNot) {
    for (const bool minimized : {false, true}) {
        SCOPED_TRACE(minimized ? "minimized" : "shown");
        PanelRig rig;
        const quint16 port = freeLoopbackPort();
        auto remote = StartRemoteControl(rig.station(), {"zorvan", "--rigctl-port", QString::number(port)});
        ASSERT_TRUE(remote);
        rig.window->timers().stopAll(); // the sound comes as the test lets time pass
        bool onAir = true;
        zorvan::test::ReceiverSound sound(rig, [&](double mhz, qint64) {
            return onAir && std::abs(mhz - 145.5) < 0.0075 ? 20000 : 0;
        });
        RigClient client(port);
        ASSERT_EQ(client.ask("F 145500000", 1), "RPRT 0\n");
        if (minimized) rig.window->showMinimized();
        sound.advance(300);
        const double level = LevelOfPeak(rig.station(), 20000);
        ASSERT_GT(level, 1);
        EXPECT_EQ(client.ask("\\get_dcd", 1), "1\n");
        EXPECT_EQ(client.ask("\x8b", 1), "1\n");
        EXPECT_EQ(client.ask("l RAWSTR", 1), QByteArray::number(qint64(level)) + "\n");
        EXPECT_EQ(client.ask("+l STRENGTH", 3),
                  "get_level: STRENGTH\n" + QByteArray::number(StrengthDb(level)) + "\nRPRT 0\n");

        onAir = false; // the station goes off the air
        sound.advance(300);
        EXPECT_EQ(client.ask("\\get_dcd", 1), "0\n");
        EXPECT_EQ(client.ask("l RAWSTR", 1), "0\n");
        EXPECT_EQ(client.ask("l STRENGTH", 1), "-54\n");

        onAir = true;
        sound.advance(300);
        EXPECT_EQ(client.ask("\\get_dcd", 1), "1\n");
        // A capture that has brought nothing for a second tells of nothing heard now.
        rig.clock.advanceMs(1000);
        EXPECT_EQ(client.ask("\\get_dcd", 1), "0\n");
    }
}

// With the sound server away, a client's "F" would open the capture's error
// box and wait in its event loop until someone pressed OK, the client without
// an answer and the other clients' commands running inside it. It is answered
// with an error at once, the text on the caption and on standard error. The
// operator's own entry still shows the box.
TEST(RemoteStationBoxes, AnActionThatWouldRaiseABoxAnswersAnErrorAndOpensNone) {
    for (const bool fromNetwork : {true, false}) {
        SCOPED_TRACE(fromNetwork ? "a network client" : "the operator");
        PanelRig rig;
        const quint16 port = freeLoopbackPort();
        auto remote = StartRemoteControl(rig.station(), {"zorvan", "--rigctl-port", QString::number(port)});
        ASSERT_TRUE(remote);
        rig.window->timers().stopAll(); // only the entry itself starts the capture
        rig.audio.failText = "Connection refused";
        RigClient client(port);
        testing::internal::CaptureStderr();
        if (fromNetwork) {
            EXPECT_EQ(client.ask("F 145500000", 1), "RPRT -6\n");
        } else {
            rig.setText("Text8", "145.5");
            rig.click("Command35");
        }
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rig.station().tuning.tuneMHz, 145.5);
        if (fromNetwork) {
            EXPECT_TRUE(rig.dialogs.shown.empty());
            EXPECT_NE(stderrText.find("Connection refused"), std::string::npos);
            EXPECT_TRUE(rig.window->windowTitle().contains("Connection refused"))
                << rig.window->windowTitle().toStdString();
        } else {
            EXPECT_EQ(rig.dialogs.messageTexts(), QStringList{"Connection refused"});
            EXPECT_FALSE(rig.window->windowTitle().contains("Connection refused"));
        }
        // The server answers on.
        EXPECT_EQ(RigClient(port).ask("f", 1), "145500000\n");
    }
}

TEST(StrengthMapping, SignalMeasureToDecibelsOverS9) {
    const struct {
        double signal;
        int db;
    } cases[] = {{0, -54}, {-1, -54}, {0.001, -54}, {1, -30}, {10, -20}, {1000, 0}, {3800, 6}, {1e9, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(StrengthDb(c.signal), c.db) << c.signal;
}

TEST_F(RemoteStation, WhileASeekRunsSettingsAreRefusedAndQueriesAnswer) {
    RigClient client(port);
    ASSERT_EQ(client.ask("F 145500000", 1), "RPRT 0\n");
    rig.take();
    op.press("Command2"); // seek up ">>>"
    for (const char* line : {"F 146000000", "M AM 0", "L SQL 0.5", "L AF 0.1"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(client.ask(line, 1), "RPRT -9\n");
    }
    EXPECT_EQ(client.ask("+F 146000000", 2), "set_freq: 146000000\nRPRT -9\n");
    EXPECT_EQ(client.ask("f", 1), "145500000\n");
    EXPECT_EQ(rig.take(), QByteArray());
    EXPECT_EQ(rig.get<QScrollBar>("VScroll2")->value(), 0);

    op.press("Command45"); // "<<>>"
    EXPECT_EQ(client.ask("F 146000000", 1), "RPRT 0\n");
}

TEST(RemoteStationBusy, WhileABandSweepOrAHoldOrAChannelScanRunsSettingsAreRefused) {
    zorvan::test::BandScanRig rig;
    const quint16 port = freeLoopbackPort();
    auto remote = StartRemoteControl(rig.station(), {"zorvan", "--rigctl-port", QString::number(port)});
    ASSERT_TRUE(remote);
    RigClient client(port);
    rig.addRange("100", "101", "25");
    rig.press("Command47"); // "пуск"
    ASSERT_TRUE(rig.station().sweep.sweepActive);
    rig.window->timers().stopAll(); // the sweep stays where it is while the client asks
    rig.take();
    const double tuned = rig.station().tuning.tuneMHz;
    EXPECT_EQ(client.ask("F 145500000", 1), "RPRT -9\n");
    EXPECT_EQ(client.ask("L SQL 0.5", 1), "RPRT -9\n");
    EXPECT_EQ(client.ask("f", 1), QByteArray::number(qRound64(tuned * 1e6)) + "\n");
    EXPECT_EQ(rig.take(), QByteArray());
    rig.press("Command48"); // "стоп"
    ASSERT_FALSE(rig.station().sweep.sweepActive);
    EXPECT_EQ(client.ask("F 145500000", 1), "RPRT 0\n");

    EXPECT_EQ(client.ask("M AM 0", 1), "RPRT 0\n");
}

// The channel scan's window with a network client on a free loopback port.
struct ScanAndClient {
    zorvan::test::ChannelRig rig;
    quint16 port = freeLoopbackPort();
    std::unique_ptr<RemoteControl> remote =
        StartRemoteControl(rig.station(), {"zorvan", "--rigctl-port", QString::number(port)});
    RigClient client{port};
};

// The channel scan keeps the receiver from its "пуск" to its "стоп".
TEST(RemoteStationBusy, AChannelScanKeepsTheReceiverUntilItsStop) {
    ScanAndClient s;
    ASSERT_TRUE(s.remote);
    auto& rig = s.rig;
    auto& client = s.client;
    rig.addChannel(100.5f, nullptr, nullptr, true);
    rig.addChannel(101.5f, nullptr, nullptr, true);
    rig.press("Command86"); // "пуск"
    EXPECT_EQ(client.ask("M AM 0", 1), "RPRT -9\n");
    rig.press("Command87"); // "стоп"
    EXPECT_EQ(client.ask("M AM 0", 1), "RPRT 0\n");
}

// A message box over the scan's step (its recording could not start) holds
// both of its timers off while it is open; the scan goes on after it, so a
// client's setting inside the box is refused and changes nothing.
TEST(RemoteStationBusy, AChannelScanHeldByAMessageBoxKeepsTheReceiver) {
    ScanAndClient s;
    ASSERT_TRUE(s.remote);
    auto& rig = s.rig;
    auto& client = s.client;
    rig.station().heardLevels.setReceiverDelayMs(0);
    rig.station().heardLevels.setReceiverFallMs(0);
    zorvan::test::ReceiverSound sound{rig, [](double, qint64) { return 20000; }, 0, 0};
    const QString plain = rig.home.path() + "/plain"; // a file where the recordings' folder should be
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    rig.type("Text4", plain);
    rig.addChannel(145.5f, nullptr, nullptr, true);
    rig.addChannel(146.5f, nullptr, nullptr, true);

    struct Asked {
        bool timersOff = false;
        QByteArray answer;
        double tunedBefore = 0, tunedAfter = 0;
    };
    std::vector<Asked> asked;
    rig.dialogs.whileShown = [&] {
        Asked a;
        a.timersOff = !rig.window->timers().isEnabled("Timer5") && !rig.window->timers().isEnabled("Timer11");
        a.tunedBefore = rig.station().tuning.tuneMHz;
        a.answer = client.ask("F 150000000", 1);
        a.tunedAfter = rig.station().tuning.tuneMHz;
        asked.push_back(a);
    };
    rig.press("Command86"); // "пуск"
    for (int i = 0; i < 12 && asked.empty(); ++i) {
        sound.advance(20);
        rig.fire("tmrTimer");
        rig.fire("Timer5");
        if (rig.window->timers().isEnabled("Timer11")) rig.fire("Timer11");
    }
    ASSERT_EQ(asked.size(), 1u) << rig.dialogs.messageTexts().join('\n').toStdString();
    EXPECT_TRUE(asked[0].timersOff);
    EXPECT_EQ(asked[0].answer, "RPRT -9\n");
    EXPECT_EQ(asked[0].tunedAfter, asked[0].tunedBefore);
    rig.dialogs.whileShown = nullptr;
    EXPECT_EQ(client.ask("F 150000000", 1), "RPRT -9\n"); // after the box, the scan goes on
    rig.press("Command87");
    EXPECT_EQ(client.ask("F 150000000", 1), "RPRT 0\n");
}

// The sound goes away under a channel scan: its timers stop, but it goes on
// from its channel when the sound is back, so the receiver is still its own.
TEST(RemoteStationBusy, AChannelScanPausedWhileTheSoundIsAwayKeepsTheReceiver) {
    ScanAndClient s;
    ASSERT_TRUE(s.remote);
    auto& rig = s.rig;
    auto& client = s.client;
    rig.addChannel(100.5f, nullptr, nullptr, true);
    rig.addChannel(101.5f, nullptr, nullptr, true);
    rig.press("Command86"); // "пуск"
    ASSERT_TRUE(rig.window->timers().isEnabled("Timer5"));
    ASSERT_NE(rig.audio.stream(2), nullptr);
    rig.audio.stream(2)->fail();
    QCoreApplication::processEvents();
    ASSERT_TRUE(rig.station().operation.soundLost);
    ASSERT_FALSE(rig.window->timers().isEnabled("Timer5"));
    ASSERT_FALSE(rig.window->timers().isEnabled("Timer11"));
    rig.serial.writes.clear();
    const double tuned = rig.station().tuning.tuneMHz;
    for (const char* line : {"F 145500000", "M AM 0", "L SQL 0.5"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(client.ask(line, 1), "RPRT -9\n");
    }
    EXPECT_EQ(rig.station().tuning.tuneMHz, tuned);
    EXPECT_EQ(rig.serial.written(), QByteArray());

    rig.press("Command87"); // "стоп": the receiver is free again
    EXPECT_EQ(client.ask("F 145500000", 1), "RPRT 0\n");
}

TEST_F(RemoteStation, DuringAManualRecordingTheFrequencyStaysAsTheKeysDo) {
    RigClient client(port);
    ASSERT_EQ(client.ask("F 145500000", 1), "RPRT 0\n");
    rig.startManualRecording();
    rig.take();
    EXPECT_EQ(client.ask("F 146000000", 1), "RPRT -9\n");
    EXPECT_EQ(client.ask("M AM 0", 1), "RPRT 0\n"); // the mode buttons act during a recording too
    EXPECT_EQ(client.ask("f", 1), "145500000\n");
}

TEST_F(RemoteStation, WithThePortClosedSettingsFailAndQueriesAnswerTheLastState) {
    RigClient client(port);
    ASSERT_EQ(client.ask("F 145500000", 1), "RPRT 0\n");
    rig.serial.close();
    rig.take();
    for (const char* line : {"F 146000000", "M AM 0", "L SQL 0.5"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(client.ask(line, 1), "RPRT -6\n");
    }
    EXPECT_EQ(client.ask("f", 1), "145500000\n");
    EXPECT_EQ(rig.take(), QByteArray());
}

struct BadInput {
    const char* what;
    QByteArray bytes;
    QByteArray answer;
    bool closes;
};

TEST_F(RemoteStation, BadInputIsAnsweredOrClosedAndTheStationRunsOn) {
    const BadInput cases[] = {
        {"garbage bytes", QByteArray("\x01\x02\xfe\xff zz\n"), "RPRT -4\n", false},
        {"F nan", "F nan\n", "RPRT -1\n", false},
        {"F -5", "F -5\n", "RPRT -1\n", false},
        {"F 1e30", "F 1e30\n", "RPRT -1\n", false},
        {"an empty line", "\n", "", false},
        {"a NUL byte", QByteArray("f\0f\n", 4), "145500000\nRPRT -4\n", false},
        {"a 2000-byte line", QByteArray(2000, 'f') + '\n', "", true},
        {"2000 bytes without a newline", QByteArray(2000, 'F'), "", true},
    };
    RigClient other(port);
    ASSERT_EQ(other.ask("F 145500000", 1), "RPRT 0\n");
    rig.take();
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        RigClient client(port);
        client.send(c.bytes);
        if (c.closes) {
            EXPECT_TRUE(client.closedByServer());
        } else {
            // A following query shows the connection is kept and nothing came before it.
            EXPECT_EQ(client.answer(int(c.answer.count('\n'))), c.answer);
            EXPECT_EQ(client.ask("f", 1), "145500000\n");
        }
        EXPECT_EQ(other.ask("f", 1), "145500000\n");
    }
    EXPECT_EQ(rig.take(), QByteArray());
    op.press("Command16"); // "AM": the window still responds
    EXPECT_EQ(other.ask("m", 2), "AM\n15000\n");
}

TEST_F(RemoteStation, EightClientsAtOnceAndTheNinthIsClosedUnread) {
    std::vector<std::unique_ptr<RigClient>> clients;
    for (int i = 0; i < RigctlServer::kMaxClients; ++i) {
        clients.push_back(std::make_unique<RigClient>(port));
        EXPECT_EQ(clients.back()->ask("t", 1), "0\n") << i;
    }
    RigClient ninth(port);
    ninth.send("F 146000000\n");
    EXPECT_TRUE(ninth.closedByServer());
    EXPECT_EQ(ninth.unasked(), QByteArray());
    EXPECT_EQ(remote->server().clientCount(), RigctlServer::kMaxClients);
    for (auto& c : clients)
        EXPECT_EQ(c->ask("f", 1), "145500000\n");
    EXPECT_EQ(rig.take(), QByteArray());

    EXPECT_EQ(clients.front()->ask("q", 1), "RPRT 0\n");
    EXPECT_TRUE(clients.front()->closedByServer());
    RigClient late(port);
    EXPECT_EQ(late.ask("v", 1), "VFOA\n");
}

TEST_F(RemoteStation, AClientThatStopsReadingIsClosedAndTheOthersKeepTheirAnswers) {
    RigClient reader(port);
    ASSERT_EQ(reader.ask("F 145500000", 1), "RPRT 0\n");
    RigClient stalled(port);
    stalled.socket().setReadBufferSize(1); // takes almost nothing from the system
    // A megabyte of answers a round: the system's buffers fill, then ours.
    const QByteArray flood = QByteArray("f\n").repeated(100000);
    for (int round = 0; round < 40 && stalled.connected(); ++round) {
        stalled.send(flood);
        EXPECT_EQ(reader.ask("f", 1), "145500000\n") << round;
    }
    EXPECT_TRUE(stalled.closedByServer(60000));
    EXPECT_EQ(reader.ask("f", 1), "145500000\n");
    EXPECT_EQ(remote->server().clientCount(), 1);
}

TEST_F(RemoteStation, ABurstFromAClientThatReadsIsAnsweredInFull) {
    RigClient client(port);
    ASSERT_EQ(client.ask("F 145500000", 1), "RPRT 0\n");
    constexpr int kBurst = 20000; // 200 kB of answers, far past the bound of one waiting buffer
    client.send(QByteArray("f\n").repeated(kBurst));
    const QByteArray answers = client.answer(kBurst, 60000);
    EXPECT_EQ(answers, QByteArray("145500000\n").repeated(kBurst));
    EXPECT_TRUE(client.connected());
}

TEST_F(RemoteStation, AClientThatClosesItsSendingSideStillGetsEveryAnswer) {
    // As "printf 'f\nm\n' | nc" does: the lines and the end of sending arrive together.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const char lines[] = "f\nv\n";
    ASSERT_EQ(::send(fd, lines, sizeof lines - 1, 0), ssize_t(sizeof lines - 1));
    ::shutdown(fd, SHUT_WR);
    QByteArray got;
    const bool closed = QTest::qWaitFor(
        [&] {
            char buf[256];
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) got.append(buf, n);
            return n == 0; // the server has closed too
        },
        10000);
    ::close(fd);
    EXPECT_TRUE(closed);
    EXPECT_EQ(got, "145500000\nVFOA\n");
}

// Starting the server as main() does, from the settings file and the command line.
struct Startup : ::testing::Test {
    PanelRig rig;
    void writeSettings(const QString& lines) {
        QDir().mkpath(QFileInfo(rig.station().recorder.iniPath).absolutePath());
        QFile f(rig.station().recorder.iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[MP3]\n" + lines).toUtf8());
    }
    std::unique_ptr<RemoteControl> start(const QStringList& args) {
        return StartRemoteControl(rig.station(), QStringList{"zorvan"} + args);
    }
};

TEST_F(Startup, OffByDefaultAndWithPortZero) {
    EXPECT_FALSE(start({}));
    writeSettings("rigctl port=0\n");
    EXPECT_FALSE(start({}));
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST_F(Startup, TheSettingsKeyStartsItAndTheOptionWins) {
    const quint16 fromFile = freeLoopbackPort();
    writeSettings(QStringLiteral("rigctl port=%1\n").arg(fromFile));
    {
        auto remote = start({});
        ASSERT_TRUE(remote);
        EXPECT_EQ(RigClient(fromFile).ask("t", 1), "0\n");
    }
    const quint16 fromOption = freeLoopbackPort();
    auto remote = start({QStringLiteral("--rigctl-port=%1").arg(fromOption)});
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->server().port(), fromOption);
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST_F(Startup, OnlyTheLoopbackAddressUnlessAnotherIsGiven) {
    const quint16 port = freeLoopbackPort();
    {
        auto remote = start({"--rigctl-port", QString::number(port)});
        ASSERT_TRUE(remote);
        EXPECT_FALSE(RigClient(port, QHostAddress("127.0.0.2")).connected());
        EXPECT_TRUE(RigClient(port, QHostAddress::LocalHost).connected());
    }
    writeSettings(QStringLiteral("rigctl address=127.0.0.2\n"));
    auto remote = start({"--rigctl-port", QString::number(port)});
    ASSERT_TRUE(remote);
    EXPECT_TRUE(RigClient(port, QHostAddress("127.0.0.2")).connected());
    EXPECT_FALSE(RigClient(port, QHostAddress::LocalHost).connected());
}

TEST_F(Startup, APortThatCannotBeUsedIsSaidOnceAndTheStationRunsOn) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(taken.serverPort());
    const struct {
        QStringList args;
        const char* said;
    } cases[] = {
        {{"--rigctl-port", port}, "порт"},
        {{"--rigctl-port", "70000"}, "--rigctl-port"},
        {{"--rigctl-port", "x"}, "--rigctl-port"},
        {{"--rigctl-port"}, "--rigctl-port"},
        {{"--rigctl-port", port, "--rigctl-address", "localhost:1"}, "--rigctl-address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        rig.dialogs.shown.clear();
        EXPECT_FALSE(start(c.args));
        ASSERT_EQ(rig.dialogs.shown.size(), 1u);
        EXPECT_TRUE(rig.dialogs.shown[0].text.contains(QString::fromUtf8(c.said)))
            << rig.dialogs.shown[0].text.toStdString();
        EXPECT_EQ(rig.dialogs.shown[0].icon, MessageIcon::Warning);
    }
    rig.click("Command16"); // the station runs on
    EXPECT_EQ(rig.station().tuning.modeCode, "02");
}

} // namespace
} // namespace zorvan::remote::test
