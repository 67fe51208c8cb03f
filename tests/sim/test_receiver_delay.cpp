// The simulated receiver's own delay and the one clock of the demo's streams:
// the history of its state, the delayed line output sample by sample, and the
// demo's capture streams as the station receives them.
#include "sim/demo_devices.h"
#include "sim/receiver_delay.h"
#include "sim/sim_receiver.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace zorvan::sim {
namespace {

ReceiverState tunedTo(long long hz) {
    ReceiverState s;
    s.powerOn = true;
    s.frequencyHz = hz;
    s.modeCode = "05";
    s.filterCode = "02";
    s.squelch = 1;
    return s;
}

// The index of the first sample louder than `threshold`; -1 when none is.
long long firstLoud(const std::vector<std::int16_t>& v, int threshold = 1000) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (std::abs(int(v[i])) > threshold) return (long long)i;
    return -1;
}

TEST(StateHistory, TellsTheStateInEffectAtEachMoment) {
    StateHistory h(tunedTo(100));
    h.record(1.0, tunedTo(200));
    h.record(2.0, tunedTo(300));
    h.record(1.5, tunedTo(400)); // a time going back counts as the latest
    const std::pair<double, long long> cases[] = {{-5, 100},  {0.999, 100}, {1.0, 200},
                                                  {1.9, 200}, {2.0, 400},   {9, 400}};
    for (const auto& [t, hz] : cases) {
        SCOPED_TRACE(t);
        EXPECT_EQ(h.at(t).frequencyHz, hz);
    }
    EXPECT_EQ(h.nextChangeAfter(0), 1.0);
    EXPECT_EQ(h.nextChangeAfter(1.0), 2.0);
    EXPECT_TRUE(std::isinf(h.nextChangeAfter(2.0)));

    h.forgetBefore(1.5);
    EXPECT_EQ(h.size(), 2u);
    EXPECT_EQ(h.at(1.2).frequencyHz, 200) << "the state in effect at the cut stays";
    h.forgetBefore(100);
    EXPECT_EQ(h.size(), 1u);
    EXPECT_EQ(h.at(0).frequencyHz, 400);
}

// A retune is heard `delay` after it was made, to the sample, however the
// output is cut into deliveries; a station's on/off pattern is heard as late.
TEST(DelayedLineOutput, RetuneIsHeardTheDelayLaterToTheSample) {
    const Band band = {
        {.frequencyHz = 145500000, .strength = 200, .toneHz = 1000},
        {.frequencyHz = 118100000, .strength = 200, .toneHz = 880, .onSeconds = 1, .offSeconds = 1}};
    const int rate = 8000;
    const struct {
        double delay;
        std::vector<int> pieces; // frames per delivery
    } cases[] = {{0.08, {4000}}, {0.08, {40, 1000, 7, 2953}}, {0, {4000}}, {0.25, {333, 3667}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        StateHistory h(tunedTo(150000000)); // nothing there
        h.record(1.0, tunedTo(145500000));
        DelayedLineOutput out(rate, 1, c.delay);
        std::vector<std::int16_t> all;
        double t = 0.9;
        for (const int n : c.pieces) {
            std::vector<std::int16_t> piece(std::size_t(n), 0);
            out.render(h, band, t, piece.data(), n);
            all.insert(all.end(), piece.begin(), piece.end());
            t += double(n) / rate;
        }
        const long long expected = std::llround((1.0 + c.delay - 0.9) * rate);
        // The tone starts at phase 0: its second sample (45° at 1000 Hz, 8 kHz) is loud.
        EXPECT_NEAR(double(firstLoud(all)), double(expected), 1.0);
    }

    // The intermittent station goes off at 1 s of the air's time: heard off at
    // 1 s + delay. (Rendered in 5 ms deliveries as the demo does; a station's
    // pattern is looked at once a delivery.)
    StateHistory h(tunedTo(118100000));
    DelayedLineOutput out(rate, 1, 0.1);
    std::vector<std::int16_t> v(std::size_t(rate), 0);
    for (int at = 0; at < rate; at += 40)
        out.render(h, band, 0.5 + double(at) / rate, v.data() + at, 40); // 0.5 .. 1.5 s
    const std::size_t off = std::size_t((1.0 + 0.1 - 0.5) * rate);
    int before = 0, after = 0;
    for (std::size_t i = off - 200; i < off - 4; ++i)
        before = std::max(before, std::abs(int(v[i])));
    for (std::size_t i = off + 4; i < off + 200; ++i)
        after = std::max(after, std::abs(int(v[i])));
    EXPECT_GT(before, 20000);
    EXPECT_EQ(after, 0);
}

// The demo's capture streams, as the station's meter and a recording get them.
struct Capture {
    explicit Capture(SimAudioInput& input) {
        QString error;
        stream = input.open(
            AudioFormat{1, 8000, 16}, [this](const char* data, qsizetype n, qint64) { take(data, n); }, error);
    }
    void take(const char* data, qsizetype n) {
        int peak = 0;
        for (qsizetype i = 0; i + 1 < n; i += 2) {
            const qint16 v = qint16(quint8(data[i]) | (quint8(data[i + 1]) << 8));
            peak = std::max(peak, std::abs(int(v)));
        }
        chunks.push_back({clock.elapsed(), peak});
    }
    // When (ms on the test's clock) the sound went from silence to the station, as delivered.
    std::vector<qint64> onsets() const {
        std::vector<qint64> at;
        for (std::size_t i = 1; i < chunks.size(); ++i)
            if (chunks[i - 1].second < 1000 && chunks[i].second >= 1000) at.push_back(chunks[i].first);
        return at;
    }
    static inline QElapsedTimer clock;
    std::unique_ptr<AudioStream> stream;
    std::vector<std::pair<qint64, int>> chunks; // arrival time, peak
};

// A meter stream that dropped sound while the window's thread was held (half a
// period of the station's pattern here), and a recording started afterwards,
// hear the station come on at the same moments, not in turn.
TEST(DemoStreams, EveryStreamHearsTheSameMomentOfAnIntermittentStation) {
    SimReceiver receiver(
        {{.frequencyHz = 118100000, .strength = 200, .toneHz = 880, .onSeconds = 0.5, .offSeconds = 0.5}});
    SimAudioInput input(receiver, 0);
    const std::string tune = "H101\r\nJ4101\r\nK00118100000020200\r\n";
    receiver.write(tune.data(), tune.size());
    Capture::clock.start();
    Capture meter(input);
    ASSERT_TRUE(meter.stream);
    meter.stream->start();
    QTest::qWait(300);
    QThread::msleep(700); // the thread held: the meter's backlog overflows, 500 ms are dropped
    Capture recording(input);
    recording.stream->start();
    QTest::qWait(2500);
    const auto a = meter.onsets(), b = recording.onsets();
    ASSERT_GE(b.size(), 2u) << "the station came on and off in the recording";
    for (const qint64 t : b) {
        qint64 nearest = 1'000'000;
        for (const qint64 u : a)
            nearest = std::min(nearest, std::abs(u - t));
        EXPECT_LT(nearest, 100) << "the recording heard the station come on at " << t
                                << " ms; the meter not within 100 ms of it";
    }
}

// The demo's sound card hears a retune no earlier than the receiver's delay.
TEST(DemoStreams, RetuneReachesTheSoundCardAfterTheReceiversDelay) {
    SimReceiver receiver({{.frequencyHz = 145500000, .strength = 200, .toneHz = 1000}});
    SimAudioInput input(receiver, 150);
    const std::string on = "H101\r\nJ4101\r\nK00145000000050200\r\n";
    receiver.write(on.data(), on.size());
    Capture::clock.start();
    Capture meter(input);
    meter.stream->start();
    QTest::qWait(300);
    const std::string tune = "K00145500000050200\r\n";
    const qint64 tunedAt = Capture::clock.elapsed();
    receiver.write(tune.data(), tune.size());
    QTest::qWait(600);
    const auto onsets = meter.onsets();
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_GE(onsets[0] - tunedAt, 149) << "no earlier than the delay (the clocks count whole milliseconds)";
}

} // namespace
} // namespace zorvan::sim
