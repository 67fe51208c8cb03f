// Faults on real parts: the receiver's pseudo-terminal goes away mid-seek, the
// sound server stops under a running capture. The station must keep working.
#include "e2e/sim_rig.h"
#include "station/station.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

TEST(Faults, ReceiverLineGoesAwayMidSeekAndTheStationNoticesIt) {
    RxSim sim({}, RxSim::Audio::None);
    ASSERT_TRUE(sim.why().isEmpty()) << sim.why().toStdString();
    RealPartsRig r(RealPartsRig::Capture::Fake); // silence: the seek never stops by itself
    r.openPort(sim.device());
    ASSERT_TRUE(sim.waitForLine("tune 1000 02 04"));
    r.tuneFromKeypad("200");
    r.op.press("Command18");
    r.op.press("Command33"); // 10 kHz
    r.op.press("Command2");  // seek up, on its real timer
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.lastTunedHz() >= 200050000; }, 20000)) << "the seek reached the receiver";

    sim.kill();
    // The next write into the dead line fails with a device error: the seek
    // stops, the caption says why, the station retries without a message box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.rig.station().link.lost; }, 10000))
        << "the lost line was not noticed; at " << r.rig.station().tuning.tuneMHz;
    EXPECT_EQ(r.rig.station().tuning.seekDirection, 0);
    EXPECT_TRUE(r.rig.window->windowTitle().endsWith(" — нет связи с приёмником"));
    EXPECT_TRUE(r.rig.dialogs.shown.empty());
    r.rig.fire("tmrRelink"); // a retry on a name that is gone fails quietly
    EXPECT_TRUE(r.rig.station().link.lost);
    EXPECT_TRUE(r.rig.dialogs.shown.empty());

    r.op.press("BTNCloseCom"); // ends the retries
    EXPECT_FALSE(r.rig.station().link.lost);
    EXPECT_FALSE(r.rig.window->windowTitle().contains("нет связи"));
    EXPECT_TRUE(r.rig.controls().find("BTNOpenCom")->isEnabled());
    EXPECT_FALSE(r.rig.controls().find("BTNCloseCom")->isEnabled());

    // The device is gone: opening it again says so, and nothing else changes.
    r.op.press("BTNOpenCom");
    const QStringList messages = r.rig.dialogs.messageTexts();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), sim.device() + " Not available!");
    EXPECT_TRUE(r.rig.controls().find("BTNOpenCom")->isEnabled());

    // A new receiver on a new line is taken as usual.
    RxSim second({}, RxSim::Audio::None);
    ASSERT_TRUE(second.why().isEmpty());
    r.openPort(second.device());
    EXPECT_TRUE(second.waitForLine("tune 1000 02 04"));
}

TEST(Faults, SoundServerStopsAndTheLevelReadsZero) {
    PrivateSoundServer server;
    if (!server.why().isEmpty()) GTEST_SKIP() << "needs PulseAudio: " << server.why().toStdString();
    RxSim sim;
    ASSERT_TRUE(sim.why().isEmpty()) << sim.why().toStdString();
    RealPartsRig r;
    r.openPort(sim.device());
    ASSERT_TRUE(sim.waitForLine("tune 1000 02 04"));
    r.tuneFromKeypad("101.7"); // broadcast FM, always on
    r.op.press("Command17");   // WFM
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.rig.station().recorder.signalLevel > 1000; }, 20000))
        << "the station is heard first; level " << r.rig.station().recorder.signalLevel;

    server.kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.leftBarWidth() == 0 && r.rig.station().recorder.signalLevel == 0; }, 20000))
        << "bar " << r.leftBarWidth() << " level " << r.rig.station().recorder.signalLevel;

    // Everything else goes on: the seek loop ticks, the receiver is still tuned.
    r.rig.window->timers().setEnabled("Timer2", true);
    r.op.press("Command33");
    r.op.press("Command23"); // one step up
    EXPECT_TRUE(sim.waitForLine("tune 101710000 06 04"));
    QTest::qWait(200);
    EXPECT_EQ(r.rig.station().recorder.signalLevel, 0);
}

} // namespace
} // namespace zorvan::test
