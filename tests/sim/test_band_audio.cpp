// The band of stations and the line output, the audio checked by an
// independent measure (a single-bin DFT and zero crossings), not by the synth.
#include "sim/audio_synth.h"
#include "sim/band.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace zorvan::sim {
namespace {

// Magnitude of the component at `hz` (single-bin DFT), as a peak amplitude.
double componentAt(const std::vector<std::int16_t>& mono, int rate, double hz) {
    // Correlating with a cosine and a sine together makes the result independent of the tone's
    // phase, so a render that starts mid-cycle measures the same as one that starts at zero.
    double re = 0, im = 0;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        re += mono[i] * std::cos(2 * M_PI * hz * double(i) / rate);
        im -= mono[i] * std::sin(2 * M_PI * hz * double(i) / rate);
    }
    // Over whole cycles a sine of amplitude A correlates to A x N / 2, and the factor 2 / N turns
    // that back into A. The samples must not be empty, as the division would then be 0 / 0.
    return 2 * std::hypot(re, im) / double(mono.size());
}

int peakOf(const std::vector<std::int16_t>& v) {
    int p = 0;
    // Widening to int before taking the magnitude lets a sample of -32768 count as 32768, which 16
    // bits can't hold.
    for (auto s : v) p = std::max(p, std::abs(int(s)));
    return p;
}

double crossingsPerSecond(const std::vector<std::int16_t>& v, int rate) {
    int n = 0;
    // Zero counts as positive, so a sample that lands exactly on zero can't be counted as two
    // crossings. A pure tone crosses twice per cycle: 1000 Hz gives about 2000 per second.
    for (std::size_t i = 1; i < v.size(); ++i) n += (v[i - 1] < 0) != (v[i] < 0);
    return n * double(rate) / double(v.size());
}

ReceiverState tunedTo(double mhz, const char* filter, int squelch) {
    ReceiverState s;
    s.powerOn = true;
    // Decimal MHz values such as 118.1 have no exact binary form, so the product is rounded to the
    // nearest hertz; cutting it off could land 1 Hz low.
    s.frequencyHz = std::llround(mhz * 1e6);
    s.modeCode = "05";
    s.filterCode = filter;
    s.squelch = squelch;
    return s;
}

std::vector<std::int16_t> render(AudioSynth& synth, const ReceiverState& s, const Band& band, int frames,
                                 int channels = 1) {
    // The count is per channel, and the buffer holds interleaved samples. The channels argument
    // has to match the one the synth was built with, because synth.render is told only the number
    // of frames.
    std::vector<std::int16_t> out(std::size_t(frames * channels));
    synth.render(s, band, out.data(), frames);
    return out;
}

TEST(Band, FileLinesAreReadAndABadLineIsNamed) {
    Band band;
    std::string error;
    // The good text mixes a comment, an empty line, leading blanks, a CRLF and a bare LF. The
    // asserts here and on the size stop the test before band[1] is read from a shorter vector.
    ASSERT_TRUE(parseBand("# comment\n\n  145.5 NFM 180 1000 0 0\r\n433.5000 NFM 9 1500.5 2 3\n", band, error)) << error;
    ASSERT_EQ(band.size(), 2u);
    EXPECT_EQ(band[0].frequencyHz, 145500000);
    EXPECT_EQ(band[1].frequencyHz, 433500000);
    EXPECT_EQ(band[1].strength, 9);
    EXPECT_DOUBLE_EQ(band[1].toneHz, 1500.5);
    EXPECT_DOUBLE_EQ(band[1].offSeconds, 3);

    const struct {
        const char* text;
        const char* where;
    } bad[] = {
        {"145,5 NFM 180 1000 0 0\n", "line 1"},         // a comma is not the file's decimal point
        {"145.5 NFM 256 1000 0 0\n", "line 1"},         // strength above 255
        {"145.5 NFM -1 1000 0 0\n", "line 1"},          // below 0
        {"145.5 NFM 100 1000 0\n", "line 1"},           // a field missing
        {"145.5 NFM 100 1000 0 0 9\n", "line 1"},       // one too many
        {"#\n145.5 NFM 100 0 0 0\n", "line 2"},         // no tone
        {"145.5 NFM 100 1000 0 0\n0 AM 1 1 0 0\n", "line 2"}, // no frequency
        {"145.5 NFM 100 1000 0 5\n", "line 1"},         // pauses but never transmits
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        // Each case starts from a new copy of the two good stations, so damage done by one bad
        // text can't carry over into the next.
        Band kept = band;
        EXPECT_FALSE(parseBand(c.text, kept, error));
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_EQ(kept.size(), 2u) << "a bad file leaves the band as it was";
    }
}

TEST(Band, MissingFileIsAnError) {
    Band band = defaultBand();
    std::string error;
    EXPECT_FALSE(loadBandFile("/nonexistent/band.txt", band, error));
    EXPECT_NE(error.find("/nonexistent/band.txt"), std::string::npos);
    EXPECT_EQ(band.size(), defaultBand().size());
}

TEST(Band, DefaultBandCoversTheFourBandsWithSteadyIntermittentAndWeakStations) {
    const Band band = defaultBand();
    auto anyIn = [&](double lo, double hi) {
        return std::any_of(band.begin(), band.end(), [&](const BandStation& s) {
            return s.frequencyHz >= lo * 1e6 && s.frequencyHz <= hi * 1e6;
        });
    };
    EXPECT_TRUE(anyIn(87.5, 108));   // broadcast FM
    EXPECT_TRUE(anyIn(118, 137));    // air band
    EXPECT_TRUE(anyIn(145.4, 145.6)); // 2 m around 145.5
    EXPECT_TRUE(anyIn(430, 440));    // 70 cm
    EXPECT_TRUE(std::any_of(band.begin(), band.end(), [](auto& s) { return s.offSeconds == 0; }));
    EXPECT_TRUE(std::any_of(band.begin(), band.end(), [](auto& s) { return s.offSeconds > 0; }));
    EXPECT_TRUE(std::any_of(band.begin(), band.end(), [](auto& s) { return s.strength > 0 && s.strength < 128; }));
}

TEST(Band, OnOffPatternStartsAndStopsTransmissions) {
    const BandStation s{.frequencyHz = 1, .strength = 100, .toneHz = 1000, .onSeconds = 2, .offSeconds = 3};
    // The period is 2 + 3 = 5 s, and each boundary belongs to the phase that begins there: 2 is
    // already off, 5 is on again. 7.5 wraps to 2.5, inside the pause.
    const std::pair<double, bool> cases[] = {{0, true}, {1.99, true}, {2, false}, {4.99, false}, {5, true}, {7.5, false}};
    for (const auto& [t, on] : cases) {
        SCOPED_TRACE(t);
        EXPECT_EQ(s.transmitting(t), on);
    }
}

TEST(Band, StationIsHeardWithinHalfTheFilterAndWeakerWithTheAntennaOff) {
    const Band band = {{.frequencyHz = 145500000, .strength = 180, .toneHz = 1000},
                       {.frequencyHz = 145520000, .strength = 90, .toneHz = 700}};
    // The strengths expected here fit a raised cosine over the offset divided by the half width.
    // At 10 kHz of 25 kHz that is (1 + cos(0.4 pi)) / 2 = 0.6545, and 180 x 0.6545 = 117.8,
    // rounded to 118; a straight slope would give 108. With the antenna off, the loss is
    // subtracted from the strength, not multiplied in.
    const struct {
        long long tuned, half;
        bool antenna;
        int strength; // 0: nothing heard
        double tone;
    } cases[] = {
        {145500000, 1500, true, 180, 1000},
        {145499250, 1500, true, 90, 1000},  // half-way to the filter's edge: half the strength
        {145500750, 1500, true, 90, 1000},  // the same above
        {145498500, 1500, true, 0, 0},      // at the edge nothing passes
        {145498499, 1500, true, 0, 0},      // outside
        {145510000, 25000, true, 118, 1000}, // both inside, each 10 kHz off: the stronger (180 x 0.65)
        {145519000, 25000, true, 90, 700},  // next to the weaker one: it wins over the far stronger one
        {145520000, 3000, true, 90, 700},
        {145500000, 1500, false, 180 - kAntennaOffLoss, 1000},
        {145520000, 3000, false, 90 - kAntennaOffLoss, 700},
        {145400000, 25000, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tuned);
        const Reception r = receive(band, c.tuned, c.half, c.antenna, 0);
        // A null station means nothing was heard and is compared as strength 0. The tone is looked
        // at only in rows that expect a station.
        EXPECT_EQ(r.station ? r.strength : 0, c.strength);
        if (c.strength) {
            EXPECT_EQ(r.station->toneHz, c.tone);
        }
    }
}

// A station has a centre: tuned across it in small steps, what is heard rises
// to the station's frequency and falls beyond it, the same on both sides, so
// the level-weighted centre of the steps is the station's frequency.
TEST(Band, StrengthFallsOffTowardTheFiltersEdgeOnBothSides) {
    const Band band = {{.frequencyHz = 145500000, .strength = 200, .toneHz = 1000}};
    for (const long long half : {3000LL, 7500LL, 25000LL, 115000LL}) {
        SCOPED_TRACE(half);
        double weighted = 0, total = 0;
        int last = 0;
        // Every half width divides by 10 without remainder, so the loop takes 21 evenly spaced
        // points, including both edges and the exact centre. A width that didn't divide would lose
        // that symmetry and shift the weighted centre.
        for (long long off = -half; off <= half; off += half / 10) {
            const int s = receive(band, 145500000 + off, half, true, 0).strength;
            // Strengths are whole numbers, so neighbouring steps may be equal; the comparison
            // therefore allows ties. At the centre the value is still on the rising side.
            if (off <= 0) EXPECT_GE(s, last) << off;
            else EXPECT_LE(s, last) << off;
            EXPECT_EQ(s, receive(band, 145500000 - off, half, true, 0).strength) << off;
            // Strength acts as the weight of each frequency. Because mirrored steps have equal
            // weights, their offsets cancel and the quotient comes back to the station's
            // frequency.
            weighted += double(145500000 + off) * s;
            total += s;
            last = s;
        }
        EXPECT_EQ(receive(band, 145500000, half, true, 0).strength, 200);
        EXPECT_LT(receive(band, 145500000 + half * 3 / 4, half, true, 0).strength, 200 / 2);
        EXPECT_NEAR(weighted / total, 145500000.0, 1.0);
    }
}

TEST(LineOutput, OpenSquelchCarriesTheTonesAtTheirStrength) {
    const Band band = defaultBand();
    const struct {
        double mhz;
        const char* filter;
        double tone;
        int strength;
    } cases[] = {{145.5, "03", 1000, 180}, {101.7, "04", 440, 220}, {433.5, "02", 1500, 140}, {145.75, "01", 750, 60}};
    const int rate = 44100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mhz);
        AudioSynth synth(rate, 2);
        // Squelch 1 is low enough for every station here to open it, yet unlike 0 it adds no hiss,
        // so the measurements below see the tone alone.
        const auto stereo = render(synth, tunedTo(c.mhz, c.filter, 1), band, rate / 2, 2);
        std::vector<std::int16_t> left, right;
        for (std::size_t i = 0; i < stereo.size(); i += 2) {
            left.push_back(stereo[i]);
            right.push_back(stereo[i + 1]);
        }
        EXPECT_EQ(left, right);
        // Strength 255 would map to a peak of 32000, just under the 16-bit limit. Strength 180
        // gives 32000 x 180 / 255 = 22588.
        const double expected = 32000.0 * c.strength / 255;
        EXPECT_NEAR(componentAt(left, rate, c.tone), expected, expected * 0.02);
        EXPECT_NEAR(peakOf(left), expected, expected * 0.01);
        EXPECT_NEAR(crossingsPerSecond(left, rate), 2 * c.tone, 2 * c.tone * 0.02);
        EXPECT_LT(componentAt(left, rate, c.tone * 1.5), expected * 0.02) << "one tone, not a mixture";
    }
}

TEST(LineOutput, SquelchDecidesBetweenToneSilenceAndHiss) {
    const Band band = defaultBand();
    const int rate = 22050;
    // The squelch opens only when the strength is above it, so strength 60 passes 30 but not 60.
    // Squelch 0 adds hiss with or without a station, and a receiver without power is silent
    // whatever the squelch.
    const struct {
        const char* name;
        double mhz;
        int squelch;
        bool power;
        bool tone;  // the weak 2 m station's 750 Hz
        bool hiss;
    } cases[] = {
        {"weak station under a low squelch", 145.75, 30, true, true, false},
        {"weak station under a mid squelch", 145.75, 128, true, false, false},
        {"squelch equal to the strength stays closed", 145.75, 60, true, false, false},
        {"empty frequency, squelch 1", 150.0, 1, true, false, false},
        {"empty frequency, squelch 0", 150.0, 0, true, false, true},
        {"station with squelch 0", 145.75, 0, true, true, true},
        {"receiver off", 145.75, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiverState s = tunedTo(c.mhz, "01", c.squelch);
        s.powerOn = c.power;
        AudioSynth synth(rate, 1);
        const auto mono = render(synth, s, band, rate / 4);
        const double tone = componentAt(mono, rate, 750);
        if (c.tone) {
            // The weak station's strength of 60 gives a peak of 32000 x 60 / 255 = 7529, so 7000
            // leaves a small margin for measuring over a quarter second.
            EXPECT_GT(tone, 7000);
        } else {
            EXPECT_LT(tone, 50);
            // Without hiss the limit is 0, so a closed squelch must give exact digital silence,
            // not merely a quiet signal.
            EXPECT_LE(peakOf(mono), c.hiss ? kNoisePeak : 0);
        }
        if (c.hiss) {
            EXPECT_GT(peakOf(mono), kNoisePeak / 2);
        }
    }
}

TEST(LineOutput, RetuneIsHeardFromTheNextRenderAndTheToneStaysContinuous) {
    const Band band = defaultBand();
    const int rate = 44100;
    AudioSynth synth(rate, 1);
    ReceiverState s = tunedTo(145.5, "03", 1);
    // At 44100 Hz, 1323 frames hold exactly 30 cycles of 1000 Hz and 45 of 1500 Hz, so neither
    // tone leaks into the other's bin.
    const auto first = render(synth, s, band, 1323); // 30 ms, one sweep step
    s.frequencyHz = 433500000;
    const auto second = render(synth, s, band, 1323);
    s.frequencyHz = 300000000;
    const auto third = render(synth, s, band, 1323);
    EXPECT_GT(componentAt(first, rate, 1000), 20000);
    EXPECT_GT(componentAt(second, rate, 1500), 15000);
    EXPECT_LT(componentAt(second, rate, 1000), 3000);
    EXPECT_EQ(peakOf(third), 0);

    // Two renders of one station join without a jump.
    AudioSynth steady(rate, 1);
    s.frequencyHz = 145500000;
    // Initializers in one declaration run left to right, so a is rendered before b. 1000 frames
    // hold about 22.68 cycles, so a phase restarted at each render would show at the join.
    const auto a = render(steady, s, band, 1000), b = render(steady, s, band, 1000);
    // A sine changes by at most 2 pi f / rate x amplitude per sample: 0.1425 x 22588 = 3218 here.
    // The 5 percent on top allows for rounding.
    const double maxStep = 2 * M_PI * 1000 / rate * 32000.0 * 180 / 255 * 1.05;
    EXPECT_LE(std::abs(int(b[0]) - int(a.back())), maxStep);
}

TEST(LineOutput, IntermittentStationFollowsItsPatternInSampleTime) {
    const Band band = {{.frequencyHz = 118100000, .strength = 120, .toneHz = 880, .onSeconds = 1, .offSeconds = 1}};
    const int rate = 8000;
    AudioSynth synth(rate, 1);
    ReceiverState s = tunedTo(118.1, "02", 1);
    const struct {
        double at;
        bool on;
    } slices[] = {{0, true}, {0.5, true}, {1.0, false}, {1.5, false}, {2.0, true}};
    for (const auto& slice : slices) {
        SCOPED_TRACE(slice.at);
        // The synth's time advances with the frames rendered, not with a clock: each slice of 4000
        // frames at 8000 Hz adds 0.5 s. The slices must therefore stay in order and without gaps.
        ASSERT_NEAR(synth.seconds(), slice.at, 1e-9);
        const auto mono = render(synth, s, band, rate / 2);
        // Strength 120 gives a peak of about 15059, so 10000 clearly separates a transmission from
        // a pause.
        EXPECT_EQ(peakOf(mono) > 10000, slice.on);
    }
}

} // namespace
} // namespace zorvan::sim
