#pragma once

#include "platform/earliest_over_windows.h"

#include <QtGlobal>

namespace zorvan {

// Capture times of one stream's frames, from the stream's position: frames
// come in without gaps (a hole is handed over as silence of its length), so
// frame n was captured n frame times after frame 0. Frame 0's time is taken
// from the earliest hand-over seen: a chunk handed over late (the client
// thread scheduled late, a burst after a stall) never moves the timeline.
// The earliest hand-over is looked for over the last few seconds only, so the
// timeline follows the sound card's clock as it drifts from the machine's.
//
// The sound server's own latency figure is not used: on a monitor source it
// was found to be 27 ms off for the first second and a half of a stream and
// then to slide back, while the frames came in at the same pace throughout.
// Whatever constant lies between a frame's capture and its earliest hand-over
// is part of the receiver delay the station measures on this same timeline.
class CaptureTimeline {
  public:
    explicit CaptureTimeline(int sampleRate) : rate_(sampleRate) {}

    // `frames` more frames were handed over at `atUs` (monotonic µs); the
    // capture time of the first of them, in µs.
    qint64 handedOver(qint64 frames, qint64 atUs);

    // The earliest hand-over is looked for over two windows of this length.
    static constexpr qint64 kWindowUs = 2000000;

  private:
    qint64 usOf(qint64 frames) const { return frames * 1000000 / rate_; }

    int rate_;
    qint64 position_ = 0; // frames handed over so far
    EarliestOverWindows<qint64> zeroUs_{kWindowUs}; // frame 0's time by the hand-overs
};

} // namespace zorvan
