// The receiver delay measured on the real window, with the fake sound card
// and clock standing in for the receiver's output.
#include "app/delay_measurement.h"
#include "recorder/level_meter.h"
#include "support/receiver_sound.h"

#include <gtest/gtest.h>

#include <vector>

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

// Whatever the receiver's delay, its squelch tail and however late the sound
// server hands the sound over, the rises are the receiver's delay and the
// falls its delay and tail (the sound changes on a 10 ms chunk, so up to one
// chunk later), and the result spans them.
TEST(DelayMeasurement, FindsTheReceiversDelayAndFallWhateverTheServersLag) {
    const struct {
        int delayMs, lagMs, tailMs;
    } cases[] = {{0, 5, 0}, {40, 25, 0}, {150, 120, 0}, {40, 25, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delayMs << " lag " << c.lagMs << " tail " << c.tailMs);
        WindowRig rig;
        ReceiverSound sound(rig, oneStation(145.2, 20000), c.delayMs, c.lagMs);
        sound.tailMs = c.tailMs;
        const DelayResult r = measure(rig, sound, onAndOff(145.2, 145.35));
        ASSERT_TRUE(r.ok) << r.why.toStdString();
        ASSERT_EQ(r.risesMs.size(), 8u);
        ASSERT_EQ(r.fallsMs.size(), 8u);
        for (double rise : r.risesMs) {
            EXPECT_GE(rise, c.delayMs);
            EXPECT_LT(rise, c.delayMs + ReceiverSound::kChunkMs);
        }
        for (double fall : r.fallsMs) {
            EXPECT_GE(fall, c.delayMs + c.tailMs);
            EXPECT_LE(fall, c.delayMs + c.tailMs + ReceiverSound::kChunkMs);
        }
        EXPECT_GE(r.delayMs - r.spreadMs / 2, c.delayMs - 1);
        EXPECT_LE(r.delayMs + r.spreadMs / 2, c.delayMs + ReceiverSound::kChunkMs + HeardLevels::kBlockMs);
        EXPECT_GE(r.fallMs, c.delayMs + c.tailMs);
        EXPECT_LE(r.fallMs, c.delayMs + c.tailMs + ReceiverSound::kChunkMs);
        // The tunes went out to the receiver in the mode and filter asked for (NFM, 15 kHz).
        EXPECT_TRUE(rig.serial.written().contains("K00145200000050200")) << rig.serial.written().toStdString();
    }
}

// Late rounds (a busy machine: the station's sound came 320 ms late) are
// judged by the median: one is left out; with more than one round in three
// late, more rounds are taken until they agree; rounds that still disagree
// after the most rounds keep nothing and say why.
TEST(DelayMeasurement, LateRoundsAreLeftOutOrTheMeasurementSaysTheyDisagree) {
    const struct {
        const char* name;
        std::vector<int> lateRounds; // 1-based
        bool ok;
        std::size_t rounds;
        std::size_t outliers;
        const char* why;
    } cases[] = {
        {"one late round", {3}, true, 8, 1, ""},
        {"three late in eight: one more round", {2, 4, 6}, true, 9, 3, ""},
        {"nine late in twenty-four", {2, 4, 6, 9, 11, 14, 17, 20, 23}, false, 24, 9, "замеры расходятся"},
        {"every other round late", {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}, false, 24, 24, "замеры расходятся"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        ReceiverSound sound(rig, oneStation(145.2, 20000), 40, 25);
        // The measurement tunes off, then on and off each round.
        const HeardLevels::Id first = rig.station().heardLevels.latest() + 1;
        for (int round : c.lateRounds) sound.lateMs[first + 2 * round - 1] = 320;
        const DelayResult r = measure(rig, sound, onAndOff(145.2, 145.35));
        ASSERT_TRUE(r.done);
        ASSERT_EQ(r.ok, c.ok) << r.why.toStdString();
        EXPECT_EQ(r.risesMs.size(), c.rounds);
        EXPECT_EQ(r.rises.outliersMs.size(), c.outliers);
        EXPECT_TRUE(r.why.contains(QString::fromUtf8(c.why))) << r.why.toStdString();
        if (!c.ok) continue;
        EXPECT_GE(r.delayMs - r.spreadMs / 2, 39);
        EXPECT_LE(r.delayMs + r.spreadMs / 2, 40 + ReceiverSound::kChunkMs + HeardLevels::kBlockMs);
        EXPECT_LE(r.fallMs, 40 + ReceiverSound::kChunkMs);
    }
}

// The rule by itself: the median judges, a round further than 10 ms from it
// is an outlier, more than one in three of them is disagreement.
TEST(DelayMeasurement, RoundsAreJudgedByTheirMedian) {
    const RoundsJudged loaded = JudgeRounds({362, 8, 10, 8, 7, 11, 9, 7});
    EXPECT_DOUBLE_EQ(loaded.medianMs, 8.5);
    EXPECT_EQ(loaded.outliersMs, std::vector<double>{362});
    EXPECT_FALSE(loaded.disagree());
    EXPECT_FALSE(JudgeRounds({8, 300, 9, 310, 8, 10, 9, 7, 11}).disagree()) << "three in nine";
    EXPECT_TRUE(JudgeRounds({8, 300, 9, 310, 8, 320, 10, 9}).disagree()) << "three in eight";
    EXPECT_TRUE(JudgeRounds({80, 120, 95, 110, 85, 100, 115, 90}).disagree()) << "scattered wider than a sweep step";
}

// The rounds start only once the capture brings sound: a stream slow to start
// is waited for, and nothing is tuned meanwhile.
TEST(DelayMeasurement, WaitsForTheCaptureToBringSound) {
    WindowRig rig;
    ReceiverSound sound(rig, oneStation(145.2, 20000), 40, 25);
    openPortAndListen(rig);
    DelayMeasurement m(rig.station(), onAndOff(145.2, 145.35));
    const HeardLevels::Id before = rig.station().heardLevels.latest();
    for (int ms = 0; ms < 2500; ms += 7) {
        ASSERT_TRUE(m.step());
        rig.clock.advanceMs(7);
    }
    EXPECT_EQ(rig.station().heardLevels.latest(), before) << "tuned before any sound came";
    sound.fedUntilMs = rig.clock.monotonicMs(); // the stream's first sound
    for (int i = 0; i < 20000 && m.step(); ++i) sound.advance(7);
    ASSERT_TRUE(m.result().ok) << m.result().why.toStdString();
    EXPECT_EQ(m.result().risesMs.size(), 8u);
    EXPECT_EQ(m.result().failedRounds, 0);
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
