// The receiver's line goes away and comes back: the station notices, pauses,
// retries quietly and restores the receiver's tuning when the device returns.
#include "app/station_hub.h"
#include "link/link_recovery.h"
#include "support/window_rig.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// The plain title: a lost line adds a suffix to it in the window, and both recovery and Close Port
// must bring back exactly this text.
const QString kCaption = QStringLiteral("сканер Zorvan   v7,0 v2.2");

struct LinkRig {
    WindowRig rig;
    Station& st = rig.station();
    LinkRig() {
        st.link.commandPauseMs = 0;
        rig.get<QLineEdit>("txt(0)")->setText("/dev/ttyUSB0");
        rig.click("BTNOpenCom");
        EXPECT_TRUE(rig.serial.isOpen());
    }
    bool on(const char* timer) { return rig.window->timers().isEnabled(timer); }
    bool enabled(const char* name) { return rig.controls().find(name)->isEnabled(); }
    // Tunes somewhere new: the tune command goes out (or fails on a dead line).
    void tuneTo(double mhz) {
        st.tuning.tuneMHz = mhz;
        rig.fire("tmrTimer");
        QCoreApplication::processEvents(); // the loss is taken once the tick has ended
    }
    void loseLine() {
        rig.serial.unplugged = true;
        tuneTo(430.1);
        ASSERT_TRUE(st.operation.lineLost);
    }
};

TEST(LinkRecovery, ALostLineIsShownPausesTheSweepAndRetriesQuietly) {
    LinkRig r;
    r.rig.window->timers().setEnabled("Timer3", true); // a sweep stepping
    r.st.tuning.seekDirection = 1;
    r.loseLine();
    EXPECT_EQ(r.rig.window->windowTitle(), kCaption + " — нет связи с приёмником");
    EXPECT_EQ(r.st.caption, kCaption) << "message boxes keep the plain title";
    EXPECT_FALSE(r.on("Timer3"));
    EXPECT_EQ(r.st.tuning.seekDirection, 0);
    EXPECT_FALSE(r.on("TMRComm"));
    EXPECT_TRUE(r.on("tmrRelink"));
    EXPECT_EQ(r.rig.window->timers().interval("tmrRelink"), 2000);
    EXPECT_TRUE(r.enabled("BTNCloseCom")) << "Close Port ends the retries";
    EXPECT_FALSE(r.rig.serial.isOpen()) << "the dead port is released";

    const int opens = r.rig.serial.opens;
    for (int i = 0; i < 3; ++i) r.rig.fire("tmrRelink");
    EXPECT_EQ(r.rig.serial.opens, opens + 3);
    EXPECT_EQ(r.rig.serial.openedPath, "/dev/ttyUSB0");
    EXPECT_TRUE(r.st.operation.lineLost);
    EXPECT_TRUE(r.rig.dialogs.shown.empty()) << "no message box per try";
}

TEST(LinkRecovery, TheDeviceBackGetsTheStartUpSequenceThenItsTuningAndTheSweepGoesOn) {
    LinkRig r;
    Station& st = r.st;
    st.tuning.modeCode = "05";
    st.tuning.filterCode = "02";
    r.tuneTo(145.5);
    const QByteArray tuneCommand = r.rig.serial.writes.last();
    st.panel.squelchCommand = "J4140";
    st.panel.antennaCommand = "J4700\r\n";
    st.view.levelGain = 3;
    r.rig.window->timers().setEnabled("Timer3", true);
    r.loseLine();
    st.tuning.tuneMHz = 145.5; // where the paused sweep stands

    r.rig.serial.unplugged = false;
    r.rig.serial.writes.clear();
    r.rig.fire("tmrRelink");
    EXPECT_FALSE(st.operation.lineLost);
    const QByteArrayList w = r.rig.serial.writes;
    ASSERT_EQ(w.size(), 18 + 3) << w.join("|").toStdString();
    EXPECT_EQ(w.first(), "H101\r\n");
    EXPECT_EQ(w[17], "K00000001000020400\r\n");
    // The tuning as it was, although this tune command was the last one written before.
    EXPECT_EQ(w[18], tuneCommand);
    EXPECT_EQ(w[19], "J4140");
    EXPECT_EQ(w[20], "J4700\r\n");
    EXPECT_EQ(st.tuning.modeCode, "05");
    EXPECT_EQ(st.tuning.filterCode, "02");
    EXPECT_EQ(st.view.levelGain, 3);
    EXPECT_TRUE(r.on("Timer3")) << "the sweep goes on";
    EXPECT_TRUE(r.on("TMRComm"));
    EXPECT_FALSE(r.on("tmrRelink"));
    EXPECT_EQ(r.rig.window->windowTitle(), kCaption);
    EXPECT_TRUE(r.enabled("BTNCloseCom"));
    EXPECT_FALSE(r.enabled("BTNOpenCom"));
    EXPECT_TRUE(r.rig.dialogs.shown.empty());

    // Lost again later: noticed again.
    r.loseLine();
    EXPECT_FALSE(r.on("Timer3"));
}

TEST(LinkRecovery, ClosePortWhileLostEndsTheRetries) {
    LinkRig r;
    r.rig.window->timers().setEnabled("Timer3", true);
    r.loseLine();
    r.rig.click("BTNCloseCom");
    EXPECT_FALSE(r.st.operation.lineLost);
    EXPECT_FALSE(r.on("tmrRelink"));
    EXPECT_FALSE(r.on("Timer3"));
    EXPECT_EQ(r.rig.window->windowTitle(), kCaption);
    EXPECT_TRUE(r.enabled("BTNOpenCom"));
    EXPECT_FALSE(r.enabled("BTNCloseCom"));
    r.rig.serial.unplugged = false;
    const int opens = r.rig.serial.opens;
    r.rig.fire("tmrRelink");
    EXPECT_EQ(r.rig.serial.opens, opens) << "no retry after Close Port";
    EXPECT_FALSE(r.on("Timer3"));
}

} // namespace
} // namespace zorvan::test
