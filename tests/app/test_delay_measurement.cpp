// The receiver delay measured on the real window, with the fake sound card
// and clock standing in for the receiver's output.
#include "app/delay_measurement.h"
#include "recorder/level_meter.h"
#include "support/receiver_sound.h"

#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Runs a measurement to its end, a step every `paceMs` (not a divisor of the
// 10 ms sound chunks, so the tunes fall at every point of a chunk).
void openPortAndListen(WindowRig& rig) {
    int error = 0;
    rig.serial.open(QStringLiteral("/dev/ttyS2"), error);
    EnsureLevelMonitoring(rig.station());
}

DelayResult measure(WindowRig& rig, ReceiverSound& sound, const DelayRequest& request, int paceMs = 7) {
    openPortAndListen(rig);
    sound.advance(100);
    DelayMeasurement m(rig.station(), request);
    for (int i = 0; i < 20000 && m.step(); ++i) sound.advance(paceMs);
    return m.result();
}

DelayRequest onAndOff(double on, double off) {
    DelayRequest r;
    r.onMHz = on;
    r.offMHz = off;
    return r;
}

// Whatever the receiver's delay and however late the sound server hands the
// sound over, the rises are the receiver's delay (the sound changes on a
// 10 ms chunk, so up to one chunk later), and the result spans them.
TEST(DelayMeasurement, FindsTheReceiversDelayWhateverTheServersLag) {
    const struct {
        int delayMs, lagMs;
    } cases[] = {{0, 5}, {40, 25}, {150, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delayMs << " lag " << c.lagMs);
        WindowRig rig;
        ReceiverSound sound(rig, oneStation(145.2, 20000), c.delayMs, c.lagMs);
        const DelayResult r = measure(rig, sound, onAndOff(145.2, 145.35));
        ASSERT_TRUE(r.ok) << r.why.toStdString();
        ASSERT_EQ(r.risesMs.size(), 8u);
        for (double rise : r.risesMs) {
            EXPECT_GE(rise, c.delayMs);
            EXPECT_LT(rise, c.delayMs + ReceiverSound::kChunkMs);
        }
        EXPECT_GE(r.delayMs - r.spreadMs / 2, c.delayMs - 1);
        EXPECT_LE(r.delayMs + r.spreadMs / 2, c.delayMs + ReceiverSound::kChunkMs + HeardLevels::kBlockMs);
        // The tunes went out to the receiver in the mode and filter asked for (NFM, 15 kHz).
        EXPECT_TRUE(rig.serial.written().contains("K00145200000050200")) << rig.serial.written().toStdString();
    }
}

// Nothing to measure on: no station, one as loud as the quiet side, no sound at all.
TEST(DelayMeasurement, SaysWhyWhenThereIsNothingToMeasure) {
    const struct {
        const char* what;
        std::function<int(double, qint64)> band;
        bool soundFlows;
        const char* why;
    } cases[] = {
        {"no station", oneStation(146.0, 20000), true, "нет устойчивой станции"},
        {"loud everywhere", [](double, qint64) { return 15000; }, true, "нет устойчивой станции"},
        {"no sound", oneStation(145.2, 20000), false, "звук не приходит"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRig rig;
        ReceiverSound sound(rig, c.band, 40, 25);
        openPortAndListen(rig);
        DelayMeasurement m(rig.station(), onAndOff(145.2, 145.35));
        for (int i = 0; i < 20000 && m.step(); ++i) c.soundFlows ? sound.advance(7) : rig.clock.advanceMs(7);
        EXPECT_TRUE(m.result().done);
        EXPECT_FALSE(m.result().ok);
        EXPECT_TRUE(m.result().why.contains(QString::fromUtf8(c.why))) << m.result().why.toStdString();
    }
}

TEST(DelayMeasurement, CommandLineOptions) {
    const struct {
        QStringList args;
        bool ok;
        double on, off;
        const char* mode;
        const char* filter;
    } cases[] = {
        {{"--measure-delay", "145.2"}, true, 145.2, 145.35, "05", "02"},
        {{"--measure-delay", "98.5", "--mode", "wfm"}, true, 98.5, 100.8, "06", "04"},
        {{"--measure-delay", "145.2", "--off", "145.8", "--port", "/dev/ttyUSB0", "--store"}, true, 145.2, 145.8,
         "05", "02"},
        {{"--measure-delay", "abc"}, false, 0, 0, "", ""},
        {{"--measure-delay"}, false, 0, 0, "", ""},
        {{"--measure-delay", "145.2", "--mode", "FM"}, false, 0, 0, "", ""},
        {{"--measure-delay", "145.2", "--off", "145.2"}, false, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        DelayOptions o;
        QString why;
        ASSERT_EQ(ParseDelayOptions(c.args, o, why), c.ok) << why.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(why.isEmpty());
            continue;
        }
        EXPECT_DOUBLE_EQ(o.request.onMHz, c.on);
        EXPECT_NEAR(o.request.offMHz, c.off, 1e-9);
        EXPECT_EQ(o.request.modeCode, QLatin1String(c.mode));
        EXPECT_EQ(o.request.filterCode, QLatin1String(c.filter));
        EXPECT_EQ(o.store, c.args.contains("--store"));
        EXPECT_EQ(o.port, c.args.contains("--port") ? QString("/dev/ttyUSB0") : QString());
    }
}

} // namespace
} // namespace zorvan::test
