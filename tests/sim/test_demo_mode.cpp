// The demo: the real window with the simulated receiver behind the serial and
// sound interfaces, driven by mouse clicks.
#include "link/command_set.h"
#include "platform/picture_box.h"
#include "sim/demo_devices.h"
#include "sim/sim_receiver.h"
#include "support/operator_input.h"
#include "support/window_rig.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

struct DemoRig {
    sim::SimReceiver receiver;
    sim::SimSerialDevice serial{receiver};
    sim::SimAudioInput audio;
    WindowRig rig{&serial, &audio};
    OperatorInput op{rig.controls()};

    // `receiverDelayMs`: the simulated receiver's delay from a retune to its sound.
    explicit DemoRig(int receiverDelayMs = sim::kDemoReceiverDelayMs) : audio(receiver, receiverDelayMs) {
        rig.station().link.commandPauseMs = 1;
        rig.get<QLineEdit>("txt(0)")->setText(QString::fromLatin1(sim::kDemoPortName));
        rig.window->show();
        op.showReceiverPanel();
    }
    const sim::ReceiverState& rx() const { return receiver.state(); }
    QStringList drawnAt(double x, double y) {
        QStringList out;
        for (const auto& t : rig.get<PictureBox>("Picture3")->texts())
            if (t.x == x && t.y == y) out << t.text;
        return out;
    }
};

TEST(DemoMode, OpenPortStartsTheSimulatedReceiverAndItsAnswersLightTheIndicator) {
    DemoRig d;
    EXPECT_FALSE(d.rx().powerOn);
    d.op.press("BTNOpenCom");
    EXPECT_TRUE(d.rx().powerOn);
    EXPECT_EQ(d.rx().frequencyHz, 1000);
    EXPECT_EQ(d.rx().modeCode, kStartupModeCode);
    EXPECT_EQ(d.rx().filterCode, kStartupFilterCode);
    EXPECT_EQ(d.rx().squelch, 1);
    EXPECT_EQ(d.rx().malformed, 0) << "every byte of the start-up sequence is understood";

    d.rig.fire("TMRComm");
    EXPECT_EQ(d.rig.get<CircleShape>("Pic")->fillColor(), QColor(0xFF, 0, 0)) << "the answers reached the station";
    d.rig.fire("TMRComm");
    EXPECT_EQ(d.rig.get<CircleShape>("Pic")->fillColor(), QColor(0xFF, 0xFF, 0xFF)) << "nothing more came";

    d.op.press("BTNCloseCom");
    EXPECT_FALSE(d.rx().powerOn);
    d.op.press("BTNOpenCom");
    EXPECT_TRUE(d.rx().powerOn) << "the demo port opens again";
}

TEST(DemoMode, KeypadModeFilterAndAntennaReachTheSimulatedReceiver) {
    DemoRig d;
    d.op.press("BTNOpenCom");
    d.op.typeOnKeypad(QStringLiteral("433.5"));
    d.rig.fire("Timer2"); // the keypad read-out follows at the next seek-loop tick
    d.op.press("Command15");
    EXPECT_EQ(d.rx().frequencyHz, 433500000);
    d.op.press("Command18"); // NFM
    EXPECT_EQ(d.rx().modeCode, "05");
    EXPECT_EQ(d.rx().filterCode, "03");
    d.op.press("Command41"); // 6 kHz
    EXPECT_EQ(d.rx().filterCode, "01");
    // The receiver-control switch left "ант вкл" as the one to press.
    d.op.press("Command84");
    d.op.press("Command98"); // antenna off
    EXPECT_FALSE(d.rx().antennaOn);
    d.op.press("Command84");
    EXPECT_TRUE(d.rx().antennaOn);
}

// The demo as it starts: its receiver's delay is the one the station assumes
// by default, and the seek stops on the station however late the level comes.
TEST(DemoMode, SeekUpStopsOnTheStationAndTheDisplayShowsIt) {
    DemoRig d;
    d.op.press("BTNOpenCom");
    d.op.typeOnKeypad(QStringLiteral("145.4"));
    d.rig.fire("Timer2");
    d.op.press("Command15");
    d.op.press("Command18"); // NFM
    d.op.press("Command42"); // 15 kHz: the 50 kHz filter hears the station two steps off
    d.op.press("Command33"); // step +10 kHz
    // Monitoring is under way before the seek starts.
    QTest::qWait(300);
    d.op.press("Command2"); // seek up
    ASSERT_EQ(d.rig.station().tuning.seekDirection, 1);
    // The seek loop runs on its real timer and hears the demo's real-time audio.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.rig.station().tuning.seekDirection == 0; }, 30000))
        << "still seeking at " << d.rx().frequencyHz;
    EXPECT_NEAR(double(d.rx().frequencyHz), 145500000.0, 10000.0) << "stops within one step of the 2 m station";
    const long long khz = d.rx().frequencyHz / 1000 % 1000;
    EXPECT_EQ(d.drawnAt(500, 800), QStringList{"  145 Mгц"});
    EXPECT_EQ(d.drawnAt(3000, 800), QStringList{QStringLiteral("  %1 Кгц").arg(khz)});
}

} // namespace
} // namespace zorvan::test
