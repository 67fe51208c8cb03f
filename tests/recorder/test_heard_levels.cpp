// What was heard on which tune: the stretch each tune is judged by, with the
// receiver's delay and its spread.
#include "recorder/heard_levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorvan {
namespace {

constexpr int kRate = 44000; // 44 frames a millisecond

// Sound from `fromMs` to `untilMs` at `peak` (0 elsewhere), a millisecond a chunk.
void hear(HeardLevels& h, int fromMs, int untilMs, qint16 peak) {
    std::vector<qint16> ms(44);
    for (int t = fromMs; t < untilMs; ++t) {
        for (std::size_t i = 0; i < ms.size(); ++i) ms[i] = qint16(i % 2 ? -peak : peak);
        h.captured(ms.data(), 44, 1, kRate, t);
    }
}

// Tunes written at 0, 30, 60 and 90 ms to a receiver of 8 ms give or take 5:
// the second tune's sound comes 4 ms later than usual, so the first tune's
// (loud) sound runs on into where the second's would be. The second tune is
// judged without that: it heard nothing.
TEST(HeardLevels, TheSpreadKeepsANeighboursLateSoundOut) {
    HeardLevels h;
    h.setReceiverDelayMs(8, 10);
    const HeardLevels::Id a = h.tuned(145.0, 0);
    const HeardLevels::Id b = h.tuned(145.01, 30);
    h.tuned(145.02, 60);
    h.tuned(145.03, 90);
    hear(h, 0, 8, 0);
    hear(h, 8, 30 + 12, 20000); // the first tune's sound, until the second's comes, 12 ms on
    hear(h, 42, 120, 0);
    EXPECT_EQ(h.heard(a).peak, 20000);
    EXPECT_EQ(h.heard(b).peak, 0) << "the first tune's sound was taken for the second's";
    EXPECT_TRUE(h.heard(b).complete);
}

// A tune cut short (written 5 ms before the next, as a late tick followed by
// one on time) would keep nothing once the spread is left out at both ends:
// it is judged by all of its stretch, and its neighbours keep theirs.
TEST(HeardLevels, ATuneCutShortIsJudgedByAllOfItsStretch) {
    HeardLevels h;
    h.setReceiverDelayMs(8, 10);
    const HeardLevels::Id a = h.tuned(145.0, 0);
    const HeardLevels::Id b = h.tuned(145.01, 30);
    const HeardLevels::Id c = h.tuned(145.02, 35);
    h.tuned(145.03, 65);
    hear(h, 0, 38, 0);
    hear(h, 38, 43, 20000); // the short tune's sound, at the usual delay
    hear(h, 43, 100, 0);
    EXPECT_EQ(h.heard(b).peak, 20000);
    EXPECT_NEAR(h.heard(b).heardMs, 5, 1);
    EXPECT_EQ(h.heard(a).peak, 0);
    EXPECT_EQ(h.heard(c).peak, 0);
    EXPECT_GT(h.heard(c).heardMs, 10);
}

} // namespace
} // namespace zorvan
