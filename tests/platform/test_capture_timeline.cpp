#include "platform/capture_timeline.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zorvan;

namespace {
constexpr int kRate = 44100;
constexpr qint64 kChunkFrames = 441; // 10 ms
constexpr qint64 kChunkUs = 10000;
} // namespace

// Chunks handed over at a steady pace 20 ms after capture, some of them late
// by up to 40 ms: every chunk's time is where it lies in the stream, the
// earliest hand-over less what it held, whatever the lateness.
TEST(CaptureTimeline, LateHandOversDoNotMoveTheTimeline) {
    CaptureTimeline timeline(kRate);
    const qint64 capturedAt0 = 5000000;
    const std::vector<qint64> lateUs = {3000, 0, 40000, 12000, 0, 0, 25000, 1000, 0, 39000, 0, 7000};
    for (int round = 0; round < 20; ++round)
        for (std::size_t i = 0; i < lateUs.size(); ++i) {
            const qint64 n = qint64(round * lateUs.size() + i);
            const qint64 captured = capturedAt0 + n * kChunkUs;
            // Handed over once the chunk is complete, 20 ms on, plus its lateness.
            const qint64 at = captured + kChunkUs + 20000 + lateUs[i];
            const qint64 first = timeline.handedOver(kChunkFrames, at);
            if (n < 2) continue; // the first chunk alone cannot know it was not late
            // The constant 20 ms is the stream's and stays in; lateness never shows.
            EXPECT_EQ(first, captured + 20000) << "chunk " << n;
        }
}

// The sound card's clock runs 0.1 % slow against the machine's, so chunks
// come ever later for their position: the timeline follows, lagging at most
// the drift of its two windows (a minimum over the whole stream would lag
// 10 ms after these 10 s).
TEST(CaptureTimeline, FollowsASoundCardClockThatDrifts) {
    CaptureTimeline timeline(kRate);
    constexpr double kSlow = 1.001;
    qint64 last = 0, at = 0;
    for (qint64 n = 0; n < 1000; ++n) {
        at = qint64(double(n + 1) * kChunkUs * kSlow) + 15000;
        last = timeline.handedOver(kChunkFrames, at);
    }
    const qint64 lastCapturedPlusConstant = at - qint64(kChunkUs * kSlow);
    EXPECT_LE(lastCapturedPlusConstant - last, 2 * CaptureTimeline::kWindowUs / 1000);
    EXPECT_GE(lastCapturedPlusConstant - last, 0);
}

// A new stream begins a timeline of its own: an earlier stream's hand-overs
// say nothing about it.
TEST(CaptureTimeline, ANewTimelineStartsFromItsOwnHandOvers) {
    CaptureTimeline timeline(kRate);
    timeline.handedOver(kChunkFrames, 1000000);
    timeline = CaptureTimeline(kRate);
    EXPECT_EQ(timeline.handedOver(kChunkFrames, 9000000), 9000000 - kChunkUs);
}
