// A monitoring stream that dies under the meter: the level must fall to zero
// rather than repeat the last sound it heard.
#include "recorder/capture_rig.h"
#include "recorder/level_meter.h"

#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

TEST(CaptureFailure, MeterReadsSilenceOnceTheMonitoringStreamDies) {
    CaptureRig rig;
    rig.wave.StartMonitoring();
    ASSERT_TRUE(rig.wave.monitorRunning());
    for (int i = 0; i < 5; ++i) { // the ring comes round past buffer 0
        rig.feedMonitor(stereoBuffer({{16384, -9000}}, 12000));
        CaptureRig::deliver();
    }
    double left = 0, right = 0;
    ASSERT_TRUE(GetCurPeak(rig.station, left, right, false));
    EXPECT_EQ(left, 16384);
    EXPECT_EQ(right, 12000);

    rig.audio.stream(2)->fail();
    ASSERT_TRUE(GetCurPeak(rig.station, left, right, false));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);

    // A stream stopped on purpose keeps what it captured: only a failure silences it.
    rig.wave.StopMonitoring();
    rig.wave.StartMonitoring();
    for (int i = 0; i < 5; ++i) { // the ring comes round past buffer 0
        rig.feedMonitor(stereoBuffer({}, 7000));
        CaptureRig::deliver();
    }
    rig.audio.stream(2)->stop();
    ASSERT_TRUE(GetCurPeak(rig.station, left, right, false));
    EXPECT_EQ(left, 7000);
}

} // namespace
} // namespace zorvan::test
