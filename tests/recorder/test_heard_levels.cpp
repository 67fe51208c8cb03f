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

// A block whose middle lies before the end of a tune's stretch, but whose
// last part lies past it, may already carry the next tune's earliest sound: it
// is not the tune's. Tunes at 0 and 30 ms, 8 ms give or take 3: the first
// tune's stretch ends at 35 ms, where the second's sound may begin, and a
// chunk of 1.5 ms captured from 34 ms brings that sound in its last half.
TEST(HeardLevels, ABlockReachingIntoTheNextTunesEarliestSoundIsNotTheTunesOwn) {
    HeardLevels h;
    h.setReceiverDelayMs(8, 7);
    const HeardLevels::Id a = h.tuned(145.0, 0);
    h.tuned(145.01, 30);
    ASSERT_EQ(h.effectUntilMs(a), 35);
    hear(h, 0, 34, 0);
    std::vector<qint16> straddling(66, 0); // 34 .. 35.5 ms
    for (std::size_t i = 44; i < straddling.size(); ++i) straddling[i] = qint16(i % 2 ? -20000 : 20000);
    h.captured(straddling.data(), int(straddling.size()), 1, kRate, 34);
    std::vector<qint16> loud(44);
    for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = qint16(i % 2 ? -20000 : 20000);
    for (int t = 36; t < 70; ++t) h.captured(loud.data(), 44, 1, kRate, t);
    EXPECT_EQ(h.heard(a).peak, 0) << "the next tune's early sound was taken for this tune's";
    EXPECT_TRUE(h.heard(a).complete);
    EXPECT_GT(h.heard(a).heardMs, 0);
}

// A tune cut short (written 12 ms before the next, as a late tick followed by
// one on time) would keep less than the least judged once the spread is left
// out at both ends: it keeps the start the margin for its own late sound
// would leave out, but never the next tune's early sound, however loud.
TEST(HeardLevels, ATuneCutShortKeepsItsOwnSoundButNotTheNextTunesEarlySound) {
    const struct {
        const char* name;
        int nextTuneEarlyMs; // how early the next tune's loud sound comes
        double shortPeak;
    } cases[] = {{"the next tune's sound on time", 0, 20000}, {"the next tune's sound early", 5, 20000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeardLevels h;
        h.setReceiverDelayMs(8, 10);
        ASSERT_GT(h.leastDwellMs(), 12);
        const HeardLevels::Id a = h.tuned(145.0, 0);
        const HeardLevels::Id b = h.tuned(145.01, 30);
        const HeardLevels::Id c2 = h.tuned(145.02, 42);
        h.tuned(145.03, 72);
        const int nextFrom = 42 + 8 - c.nextTuneEarlyMs;
        hear(h, 0, 38, 0);
        hear(h, 38, 43, 20000); // the short tune's sound, at the usual delay
        hear(h, 43, nextFrom, 0);
        hear(h, nextFrom, 90, 30000); // the next tune's, louder
        EXPECT_EQ(h.heard(b).peak, c.shortPeak);
        EXPECT_EQ(h.heard(a).peak, 0);
        EXPECT_EQ(h.heard(c2).peak, 30000);
    }
}

// A receiver whose squelch tail outlasts a retune (fall 40 ms against a delay
// of 8): a loud station's tail runs 32 ms into the next tune's stretch. With
// the fall known it is left out and the next tune is judged by its own sound;
// without, the tail is taken for it. A tune cut short whose whole stretch lies
// in the fall hears nothing rather than the tail; its neighbour after it keeps
// what the fall leaves of its stretch.
TEST(HeardLevels, ThePreviousTunesFallIsLeftOut) {
    const struct {
        const char* name;
        int fallMs;
        double nextPeak;
    } cases[] = {{"fall known", 40, 3000}, {"fall not known", 0, 20000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeardLevels h;
        h.setReceiverDelayMs(8, 10);
        h.setReceiverFallMs(c.fallMs);
        const HeardLevels::Id loud = h.tuned(145.0, 0);
        const HeardLevels::Id next = h.tuned(145.01, 100);
        h.tuned(145.02, 200);
        hear(h, 0, 8, 0);
        hear(h, 8, 140, 20000);   // the station, and its tail 40 ms after the next write
        hear(h, 140, 208, 3000);  // the next tune's own, quieter station
        hear(h, 208, 260, 0);
        EXPECT_EQ(h.heard(loud).peak, 20000);
        EXPECT_EQ(h.heard(next).peak, c.nextPeak);
        EXPECT_TRUE(h.heard(next).complete);
    }

    HeardLevels h;
    h.setReceiverDelayMs(8, 10);
    h.setReceiverFallMs(40);
    h.tuned(145.0, 0);
    const HeardLevels::Id shortOne = h.tuned(145.01, 30);
    const HeardLevels::Id after = h.tuned(145.02, 35);
    h.tuned(145.03, 100);
    hear(h, 0, 8, 0);
    hear(h, 8, 70, 20000); // the station's tail, 40 ms after the short tune's write
    hear(h, 70, 130, 0);
    EXPECT_FALSE(h.heard(shortOne).any());
    EXPECT_TRUE(h.heard(shortOne).complete);
    EXPECT_EQ(h.heard(after).peak, 0);
    EXPECT_GT(h.heard(after).heardMs, 15);
}

// The fall is read back from the sound: the end of the station's last loud
// block after the write of the tune that left it.
TEST(HeardLevels, FallIsTheEndOfTheLastLoudSoundAfterTheWrite) {
    HeardLevels h;
    h.tuned(145.0, 0);
    const HeardLevels::Id off = h.tuned(145.1, 100);
    hear(h, 0, 150, 20000);
    hear(h, 150, 300, 50);
    EXPECT_NEAR(h.fallAfterMs(off, 2000, 300), 50, 2);
    EXPECT_EQ(h.fallAfterMs(off, 30000, 300), -1) << "nothing that loud";
    hear(h, 300, 320, 20000); // a later station, after the measured stretch
    EXPECT_NEAR(h.fallAfterMs(off, 2000, 300), 50, 2);
}

} // namespace
} // namespace zorvan
