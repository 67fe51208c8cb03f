// Peak -> decibels -> bar width -> signal level, on both scales.
#include "recorder/level_meter.h"

#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

constexpr double kScale = 3135;

TEST(LevelFormulas, WorkedValuesOnTheDecibelScale) {
    struct Case {
        double peak;
        double dB;    // -1000: not checked
        int width;
        double level; // at gain 1
    };
    // The widths fit (dB + 100) * 3135 / 90 with the fraction dropped: -13.862 dB gives 86.138 *
    // 34.833 = 3000.47, so 3000. Peak 221 is about -99.98 dB, whose 0.69 drops to 0, and quieter
    // peaks stay at 0 instead of going negative.
    const Case cases[] = {
        {32767, 0, 3483, 4218.063},
        {16384, -13.862, 3000, 3129.31},
        {3277, -46.05, 1879, 1227.607},
        {365, -89.946, 350, 42.593},
        {221, -1000, 0, 0},
        {1, -1000, 0, 0},
        {0, -120, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak);
        if (c.dB > -1000) {
            EXPECT_NEAR(ToDecibels(c.peak), c.dB, 0.001);
        }
        const int width = PeakBarWidth(c.peak, true, kScale);
        EXPECT_EQ(width, c.width);
        double gained = 0, level = 0;
        SignalLevelFromWidth(1, width, gained, level);
        // The levels fit gained squared / 3480, cut rather than rounded to three decimals: width
        // 1879 gives 2066.9 * 2066.9 / 3480 = 1227.6079, expected as 1227.607. The tight tolerance
        // tells the two apart.
        EXPECT_NEAR(level, c.level, 1e-9);
        EXPECT_DOUBLE_EQ(gained, width * 1.1);
    }
}

TEST(LevelFormulas, LinearScale) {
    struct Case {
        double peak;
        int width;
    };
    // Peaks 10 and 11 pin the truncation: 10 / 32767 * 3135 = 0.957 gives 0, while 11 gives 1.052
    // and so 1.
    const Case cases[] = {{0, 0}, {16384, 1567}, {32767, 3135}, {10, 0}, {11, 1}};
    for (const Case& c : cases) EXPECT_EQ(PeakBarWidth(c.peak, false, kScale), c.width) << c.peak;
}

TEST(LevelFormulas, DecibelsUseTheNaturalLogarithm) {
    // 20 x ln(0.1) = -46.05, where a base-10 logarithm would give -20.
    EXPECT_NEAR(ToDecibels(3276.7), -46.0517, 1e-4);
    // This is the 0 dB reference, which makes 3276.7 exactly a tenth of it.
    EXPECT_EQ(FullScale(), 32767);
}

TEST(LevelFormulas, GainScalesTheLevelAndZeroGainReadsAsOne) {
    struct Case {
        double gain;
        int width;
        double gained, level;
    };
    const Case cases[] = {
        {0, 3000, 3300, 3129.31},
        {1, 3000, 3300, 3129.31},
        {2, 1000, 2200, 1390.804},
        {-1, 1000, 0, 0}, // a negative gained level counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        // Starting from -1 proves both outputs are written even where 0 is expected.
        double gained = -1, level = -1;
        SignalLevelFromWidth(c.gain, c.width, gained, level);
        EXPECT_DOUBLE_EQ(gained, c.gained);
        EXPECT_NEAR(level, c.level, 1e-9);
    }
}

} // namespace
} // namespace zorvan::test
