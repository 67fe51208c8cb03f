// What the station says it is doing, kept by the operations themselves: the
// real window driven by clicks, with fakes only at the hardware edge.
#include "channels/channel_rig.h"
#include "panel/panel_rig.h"
#include "recorder/capture_rig.h"
#include "station/operation_state.h"
#include "support/manual_recording.h"
#include "support/receiver_sound.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

Operation doing(WindowRig& rig) { return Doing(rig.station().operation); }

// The seek runs while its loop does: another panel holds it, and it goes on
// when the receiver panel is back.
TEST(OperationState, TheSeekRunsWhileTheReceiverPanelRunsItsLoop) {
    PanelRig rig;
    EXPECT_EQ(doing(rig), Operation::Idle);
    rig.click("Command2"); // ">>>"
    EXPECT_EQ(doing(rig), Operation::Seek);
    rig.click("Command96"); // the band-scan panel
    EXPECT_EQ(doing(rig), Operation::Idle);
    rig.click("Command95"); // back to the receiver panel
    EXPECT_EQ(doing(rig), Operation::Seek);
    rig.click("Command45"); // the seek's stop
    EXPECT_EQ(doing(rig), Operation::Idle);
}

// The operator's own recording is what an otherwise idle station does; a lost
// line comes before anything else and goes when the line is back.
TEST(OperationState, TheOperatorsRecordingAndALostLine) {
    PanelRig rig;
    rig.station().link.commandPauseMs = 0;
    rig.get<QLineEdit>("txt(0)")->setText("/dev/ttyUSB0");
    rig.click("BTNOpenCom");
    ASSERT_TRUE(rig.serial.isOpen());
    ASSERT_TRUE(recordByHand(rig, rig.home.path() + "/manual"));
    EXPECT_EQ(doing(rig), Operation::OwnRecording);
    rig.click("Command2");
    EXPECT_EQ(doing(rig), Operation::Seek);

    rig.serial.unplugged = true;
    rig.station().tuning.tuneMHz = 430.1; // a tune command that meets the dead line
    rig.fire("tmrTimer");
    QCoreApplication::processEvents();
    EXPECT_EQ(doing(rig), Operation::LineLost);
    EXPECT_FALSE(rig.station().operation.seeking) << "a lost line ends the seek";

    rig.serial.unplugged = false;
    rig.fire("tmrRelink");
    EXPECT_EQ(doing(rig), Operation::OwnRecording);
    rig.click("Command29"); // the recording's stop
    EXPECT_EQ(doing(rig), Operation::Idle);
}

// A channel scan runs, holds a loud channel, is paused while the sound is
// away (still the scan's, and the lost sound said first) and goes on when it
// is back; "стоп" ends it.
TEST(OperationState, TheChannelScanRunsHoldsAndWaitsForTheSound) {
    ChannelRig rig;
    rig.station().heardLevels.setReceiverDelayMs(0);
    rig.station().heardLevels.setReceiverFallMs(0);
    bool loud = false;
    ReceiverSound sound{rig, [&](double, qint64) { return loud ? 20000 : 0; }, 0, 0};
    rig.addChannel(145.5f, nullptr, nullptr, true);
    rig.addChannel(146.5f, nullptr, nullptr, true);
    rig.press("Command86"); // "пуск"
    EXPECT_EQ(doing(rig), Operation::ChannelScanRunning);

    loud = true;
    for (int i = 0; i < 12 && doing(rig) != Operation::ChannelScanHolding; ++i) {
        sound.advance(20);
        rig.fire("tmrTimer");
        rig.fire("Timer5");
        if (rig.window->timers().isEnabled("Timer11")) rig.fire("Timer11");
    }
    EXPECT_EQ(doing(rig), Operation::ChannelScanHolding);

    ASSERT_NE(rig.audio.stream(2), nullptr);
    rig.audio.stream(2)->fail();
    QCoreApplication::processEvents();
    EXPECT_EQ(doing(rig), Operation::SoundLost);
    EXPECT_EQ(rig.station().operation.channelScan, ChannelScanPhase::Paused);

    rig.fire("tmrSoundRetry");
    ASSERT_NE(rig.audio.stream(2), nullptr);
    rig.audio.feed(2, stereoBuffer({}, 1000));
    EXPECT_EQ(doing(rig), Operation::ChannelScanRunning) << "the pause ended the hold: the scan goes on";

    rig.press("Command87"); // "стоп"
    EXPECT_EQ(doing(rig), Operation::Idle);
}

} // namespace
} // namespace zorvan::test
