#include "link/command_set.h"
#include "link/receiver_connection.h"
#include "platform/widgets.h"
#include "support/fake_serial_device.h"
#include "support/pty_peer.h"
#include "support/thread_sleeps.h"
#include "support/window_rig.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// What the receiver must see after the port opens, character for character.
const char* const kStartup[] = {
    "H101",  "H1?.", "G105", "J4000.", "J41FF.", "J6000.", "J61FF.", "G2?.", "G4?.", "GE?.",
    "GD?.",  "GA0?.", "GA1?.", "GA2?.", "GF?.",  "G301.",
    "K00000001000020400J4101J5000J4200J4000",
    "K00000001000020400",
};

QByteArray startupBytes() {
    QByteArray all;
    for (const char* t : kStartup) all += QByteArray(t) + "\r\n";
    return all;
}

const QColor kWhite(0xFF, 0xFF, 0xFF), kGrey(0x80, 0x80, 0x80), kRed(0xFF, 0, 0), kYellow(0xFF, 0xFF, 0);

// The real main window on a real serial device whose far end is a recording peer.
class ReceiverConnection : public ::testing::Test {
protected:
    ReceiverConnection() {
        rig.station().link.commandPauseMs = 1;
        usePeer(peer);
    }
    void usePeer(const PtyPeer& p) { rig.get<QLineEdit>("txt(0)")->setText(p.portPath()); }
    bool enabled(const char* name) { return rig.controls().find(name)->isEnabled(); }
    void expectPortControlsClosed() {
        EXPECT_TRUE(enabled("txt(0)"));
        EXPECT_TRUE(enabled("txt(1)"));
        EXPECT_TRUE(enabled("BTNOpenCom"));
        EXPECT_FALSE(enabled("BTNCloseCom"));
        EXPECT_FALSE(rig.window->timers().isEnabled("TMRComm"));
    }
    void expectPortControlsOpen() {
        EXPECT_FALSE(enabled("txt(0)"));
        EXPECT_FALSE(enabled("txt(1)"));
        EXPECT_FALSE(enabled("BTNOpenCom"));
        EXPECT_TRUE(enabled("BTNCloseCom"));
        EXPECT_TRUE(rig.window->timers().isEnabled("TMRComm"));
    }
    QColor indicator() { return rig.get<CircleShape>("Pic")->fillColor(); }
    // Polls until the indicator turns red; the number of polls. Bytes the peer
    // sent reach the station's end of the terminal a moment later, and the poll
    // does not wait for them: the polls before found nothing (white and grey in turn).
    int pollsUntilRed() {
        for (int polls = 1; polls <= 1000; ++polls) {
            const QColor before = indicator();
            rig.fire("TMRComm");
            if (indicator() == kRed) return polls;
            EXPECT_EQ(indicator(), before == kWhite ? kGrey : kWhite);
            QTest::qWait(5);
        }
        return 0;
    }
    // Can another owner take the port? (The station holds it exclusively while open.)
    bool portIsFree(const PtyPeer& p) {
        RecordingSerialDevice other;
        int error = 0;
        const bool ok = other.open(p.portPath(), error);
        other.close();
        return ok;
    }

    PtyPeer peer;
    RecordingSerialDevice device;
    WindowRig rig{&device};
};

TEST_F(ReceiverConnection, OpeningWritesTheStartupSequenceBeforeAnythingElseRuns) {
    auto& t = rig.station().tuning;
    t.lastSentTuneCommand = "K00145500000020200\r\n";
    rig.station().view.levelGain = 4;
    rig.window->timers().setEnabled("Timer1", true);
    rig.window->timers().setEnabled("Timer3", true);

    // An event queued before the click runs only after the whole sequence.
    qsizetype writesSeenByEvent = -1;
    QTimer::singleShot(0, [&] { writesSeenByEvent = qsizetype(device.writeSizes.size()); });
    rig.click("BTNOpenCom");

    EXPECT_EQ(device.writeSizes.size(), 18u);
    ASSERT_TRUE(peer.waitForBytes(startupBytes().size()));
    EXPECT_EQ(peer.received(), startupBytes());
    EXPECT_EQ(t.modeCode, "02");
    EXPECT_EQ(t.filterCode, "04");
    EXPECT_EQ(t.lastSentTuneCommand, "K00145500000020200\r\n");
    EXPECT_EQ(rig.station().view.levelGain, 1);
    EXPECT_FALSE(rig.window->timers().isEnabled("Timer1"));
    EXPECT_FALSE(rig.window->timers().isEnabled("Timer3"));
    expectPortControlsOpen();
    EXPECT_FALSE(portIsFree(peer));
    EXPECT_TRUE(rig.dialogs.shown.empty());

    QCoreApplication::processEvents();
    EXPECT_EQ(writesSeenByEvent, 18);
}

// The receiver needs a pause between start-up texts: each write begins at
// least the pause after the one before (the sleep may run longer, never shorter),
// and the peer gets the texts intact and in order.
TEST_F(ReceiverConnection, StartupTextsArePacedByTheCommandPause) {
    const int pauseMs = 25;
    rig.station().link.commandPauseMs = pauseMs;
    rig.click("BTNOpenCom");
    ASSERT_EQ(device.writeStartsNs.size(), std::size(kStartup));
    for (size_t i = 1; i < device.writeStartsNs.size(); ++i)
        EXPECT_GE(device.writeStartsNs[i] - device.writeStartsNs[i - 1], pauseMs * 1000000LL) << "before text " << i;
    ASSERT_TRUE(peer.waitForBytes(startupBytes().size()));
    EXPECT_EQ(peer.received(), startupBytes());
}

TEST_F(ReceiverConnection, TuneCommandHandedToTheClosedPortIsNotWrittenAgainAfterOpening) {
    auto& t = rig.station().tuning;
    auto tune = [&] {
        SplitFrequency(t);
        SendTuneCommand(rig.station());
    };
    t.tuneMHz = 433.92;
    t.modeCode = "05";
    t.filterCode = "01";
    tune(); // port closed: dropped, but counts as written
    EXPECT_TRUE(device.writeSizes.empty());

    rig.click("BTNOpenCom");
    ASSERT_EQ(device.writeSizes.size(), 18u);
    t.modeCode = "05";
    t.filterCode = "01";
    tune();
    EXPECT_EQ(device.writeSizes.size(), 18u);
    t.filterCode = "02";
    tune();
    const QByteArray expected = startupBytes() + "K00433920000050200\r\n";
    ASSERT_TRUE(peer.waitForBytes(expected.size()));
    EXPECT_EQ(peer.received(), expected);
}

TEST_F(ReceiverConnection, ClosingWritesTheClosingTextLastAndReleasesThePort) {
    rig.click("BTNOpenCom");
    rig.click("BTNCloseCom");
    const QByteArray expected = startupBytes() + "J4800J4800H100\r\n";
    ASSERT_TRUE(peer.waitForBytes(expected.size()));
    EXPECT_EQ(peer.received(), expected);
    expectPortControlsClosed();
    EXPECT_TRUE(portIsFree(peer));

    // Nothing more reaches the receiver while closed; opening again starts over.
    rig.station().serialPort.SendText("H101\r\n");
    peer.clearReceived();
    rig.click("BTNOpenCom");
    ASSERT_TRUE(peer.waitForBytes(startupBytes().size()));
    EXPECT_EQ(peer.received(), startupBytes());
    expectPortControlsOpen();
}

TEST_F(ReceiverConnection, EscapeClosesThePortOnlyWhileItIsOpen) {
    rig.window->show();
    rig.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));

    QTest::keyClick(rig.window.get(), Qt::Key_Escape); // closed: nothing to close
    EXPECT_TRUE(device.writeSizes.empty());

    rig.click("BTNOpenCom");
    QTest::keyClick(rig.window.get(), Qt::Key_Escape);
    const QByteArray expected = startupBytes() + "J4800J4800H100\r\n";
    ASSERT_TRUE(peer.waitForBytes(expected.size()));
    EXPECT_EQ(peer.received(), expected);
    expectPortControlsClosed();
}

TEST_F(ReceiverConnection, PortThatCannotBeOpenedLeavesEverythingAsItWas) {
    struct Case {
        QString port;
        QString settings;
        QString firstMessage;
        MessageIcon firstIcon;
    };
    const Case cases[] = {
        {"COM250:", "38400,n,8,1",
         "Com Port COM250: not available. Use Serial settings (on the main menu) to setup your ports.",
         MessageIcon::Warning},
        {peer.portPath(), "fast", "Unable to build Comm DCB fast Error: " + QString::number(kUnsupportedSettingError),
         MessageIcon::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        rig.dialogs.shown.clear();
        rig.get<QLineEdit>("txt(0)")->setText(c.port);
        rig.get<QLineEdit>("txt(1)")->setText(c.settings);
        rig.click("BTNOpenCom");
        ASSERT_EQ(rig.dialogs.shown.size(), 2u);
        EXPECT_EQ(rig.dialogs.shown[0].text, c.firstMessage);
        EXPECT_EQ(rig.dialogs.shown[0].icon, c.firstIcon);
        EXPECT_EQ(rig.dialogs.shown[1].text, c.port + " Not available!");
        for (const auto& m : rig.dialogs.shown) EXPECT_EQ(m.title, rig.station().caption);
        expectPortControlsClosed();
        EXPECT_TRUE(device.writeSizes.empty());
        EXPECT_TRUE(portIsFree(peer));
    }
    // Corrected, it opens.
    usePeer(peer);
    rig.get<QLineEdit>("txt(1)")->setText("38400,n,8,1");
    rig.click("BTNOpenCom");
    ASSERT_TRUE(peer.waitForBytes(startupBytes().size()));
    EXPECT_EQ(peer.received(), startupBytes());
}

TEST_F(ReceiverConnection, IndicatorTurnsRedWhenTheReceiverAnswers) {
    // A receiver that answers the first request only.
    peer.setAnswer([](const QByteArray& chunk) { return chunk.contains("H1?.") ? QByteArray("H1 1\r") : QByteArray(); });
    rig.click("BTNOpenCom");
    ASSERT_TRUE(peer.waitForBytes(startupBytes().size())); // the answer went out before the last text came in
    EXPECT_EQ(indicator(), kYellow);

    EXPECT_GE(pollsUntilRed(), 1);
    for (const QColor& expected : {kWhite, kGrey, kWhite}) {
        rig.fire("TMRComm");
        EXPECT_EQ(indicator(), expected);
    }
    peer.send("?");
    EXPECT_GE(pollsUntilRed(), 1);

    // After closing the indicator keeps its colour.
    rig.click("BTNCloseCom");
    EXPECT_EQ(indicator(), kRed);
}

// The poll runs on the window's thread every second while the receiver almost
// never speaks: a tick must not wait for it, neither in the read nor in the
// flush. A wait of any length puts the thread to sleep, which the system
// counts; some sleeps have other causes, so the best of several ticks counts.
// A tick that waited for the read's timeout would sleep in every one.
TEST_F(ReceiverConnection, PollWithASilentReceiverReturnsAtOnce) {
    rig.click("BTNOpenCom");
    ASSERT_TRUE(peer.waitForBytes(startupBytes().size()));
    long fewest = 1000;
    const int flushesBefore = device.flushes;
    for (int i = 0; i < 10; ++i) {
        const QColor before = indicator();
        const long sleepsBefore = threadSleeps();
        rig.fire("TMRComm");
        fewest = std::min(fewest, threadSleeps() - sleepsBefore);
        EXPECT_EQ(indicator(), before == kWhite ? kGrey : kWhite);
    }
    EXPECT_EQ(fewest, 0);
    EXPECT_EQ(device.flushes - flushesBefore, 10) << "the port is flushed at every tick";
}

// The far end of a real pseudo-terminal hangs up: the next write fails with a
// device error, and the station marks the line lost and retries, saying
// nothing in a message box.
TEST_F(ReceiverConnection, ReceiverGoneWhileOpenIsNoticedWithoutAMessageBox) {
    rig.click("BTNOpenCom");
    ASSERT_TRUE(peer.waitForBytes(startupBytes().size()));
    peer.hangUp();

    auto& t = rig.station().tuning;
    t.tuneMHz = 145.5;
    SplitFrequency(t);
    SendTuneCommand(rig.station());
    // The hang-up reaches this end a moment later; the reply poll's reads find it too.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (!rig.station().operation.lineLost) {
                t.tuneMHz += 0.01;
                SplitFrequency(t);
                SendTuneCommand(rig.station());
                rig.fire("TMRComm");
            }
            return rig.station().operation.lineLost;
        },
        5000));
    EXPECT_TRUE(rig.window->windowTitle().endsWith(" — нет связи с приёмником"));
    EXPECT_TRUE(rig.window->timers().isEnabled("tmrRelink"));
    EXPECT_TRUE(rig.dialogs.shown.empty());

    rig.click("BTNCloseCom");
    expectPortControlsClosed();

    // The receiver comes back on another line: opening works as before.
    PtyPeer next;
    usePeer(next);
    rig.click("BTNOpenCom");
    ASSERT_TRUE(next.waitForBytes(startupBytes().size()));
    EXPECT_EQ(next.received(), startupBytes());
    expectPortControlsOpen();
}

// Steps of opening failing on a device that can be told to refuse each one.
TEST(ReceiverConnectionSteps, EachFailedStepShowsItsMessageAndClosesTheHandle) {
    struct Case {
        int openError, timeoutsError, lineError;
        const char* settings;
        const char* message;
        MessageIcon icon;
        int closes;
    };
    const Case cases[] = {
        {2, 0, 0, "38400,n,8,1",
         "Com Port COM3: not available. Use Serial settings (on the main menu) to setup your ports.",
         MessageIcon::Warning, 0},
        {0, 13, 0, "38400,n,8,1", "Unable to set timeouts for port COM3: Error: 13", MessageIcon::None, 1},
        {0, 0, 0, "38400,q,8,1", "Unable to build Comm DCB 38400,q,8,1 Error: 7", MessageIcon::None, 1},
        {0, 0, 4, "38400,n,8,1", "Unable to set Comm DCB 38400,n,8,1 Error: 4", MessageIcon::None, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        WindowRig rig;
        rig.serial.openError = c.openError;
        rig.serial.timeoutsError = c.timeoutsError;
        rig.serial.lineError = c.lineError;
        rig.get<QLineEdit>("txt(1)")->setText(c.settings);
        rig.click("BTNOpenCom");
        EXPECT_EQ(rig.serial.openedPath, "/dev/ttyS2");
        ASSERT_EQ(rig.dialogs.messageTexts(), QStringList({c.message, "COM3: Not available!"}));
        EXPECT_EQ(rig.dialogs.shown[0].icon, c.icon);
        EXPECT_EQ(rig.serial.closes, c.closes);
        EXPECT_FALSE(rig.serial.isOpen());
        EXPECT_TRUE(rig.serial.writes.isEmpty());
        EXPECT_TRUE(rig.controls().find("BTNOpenCom")->isEnabled());
    }
}

// A port the system refuses this user (EACCES; a busy port is refused too, but
// by its lock, and keeps the usual warning): the message says so and names the
// device's group and the command that joins it.
TEST(ReceiverConnectionSteps, RefusedPortNamesItsGroupAndTheFix) {
    const struct {
        OpenDenial denial;
        const char* message;
    } cases[] = {
        {{true, "dialout"},
         "Нет прав на порт COM3: (/dev/ttyS2).\nУстройство принадлежит группе dialout. Добавьте себя в неё "
         "командой\n    sudo usermod -aG dialout $USER\nи войдите в систему заново."},
        {{true, "uucp"},
         "Нет прав на порт COM3: (/dev/ttyS2).\nУстройство принадлежит группе uucp. Добавьте себя в неё "
         "командой\n    sudo usermod -aG uucp $USER\nи войдите в систему заново."},
        {{true, "root"}, "Нет прав на порт COM3: (/dev/ttyS2).\nОткрыть его может только root."},
        {{false, "dialout"},
         "Com Port COM3: not available. Use Serial settings (on the main menu) to setup your ports."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        WindowRig rig;
        rig.serial.openError = 2; // QSerialPort::PermissionError
        rig.serial.denial = c.denial;
        rig.click("BTNOpenCom");
        ASSERT_EQ(rig.dialogs.messageTexts(), QStringList({QString::fromUtf8(c.message), "COM3: Not available!"}));
        EXPECT_EQ(rig.dialogs.shown[0].icon, MessageIcon::Warning);
        EXPECT_FALSE(rig.serial.isOpen());
        EXPECT_TRUE(rig.controls().find("BTNOpenCom")->isEnabled());
    }
}

} // namespace
} // namespace zorvan::test
