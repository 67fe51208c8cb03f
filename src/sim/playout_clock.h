#pragma once

#include "platform/earliest_over_windows.h"

namespace zorvan::sim {

// The moment each frame a player writes into a sound server stands for, so
// that the simulator's sound follows its receiver's state at a steady delay
// however the server asks for it. Frames play without gaps, so frame n plays
// n frame times after frame 0; a frame may only carry what was known when it
// was written. Frame 0's moment is therefore taken from the write that ran
// furthest ahead of the count: every frame then stands for a moment no later
// than its write, and all of them lie equally far before they play.
//
// A server that asks for its sound in bursts (PipeWire's PulseAudio server
// asks for about 10.7 ms every 10.7 ms) would otherwise put the state of one
// moment into a whole burst, and a retune would be heard anywhere within that
// burst's length.
//
// The furthest write ahead is looked for over the last second or so only: the
// clock follows a sink whose clock drifts from the machine's, and a sink that
// stopped taking sound for a while (a server that ran dry), after which the
// frames play later than the count says. A write that comes far behind the
// count (a new stream on PulseAudio waits up to a second or two before it
// plays) starts the clock again at once.
class PlayoutClock {
  public:
    explicit PlayoutClock(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 44100) {}

    // `frames` more frames are written at `atSeconds`; the moment the first
    // of them stands for.
    double writing(long long frames, double atSeconds);

    // The furthest write ahead is looked for over two windows of this length.
    static constexpr double kWindowSeconds = 0.5;
    // A write this far behind the count starts the clock again: longer than
    // any burst a server asks for (PipeWire's largest, 8192 frames, is 0.17 s
    // at 48 kHz).
    static constexpr double kGapSeconds = 0.25;

  private:
    double secondsOf(long long frames) const { return double(frames) / rate_; }

    int rate_;
    long long position_ = 0; // frames written so far, this clock's
    EarliestOverWindows<double> zero_{kWindowSeconds}; // frame 0's moment by the writes
};

} // namespace zorvan::sim
