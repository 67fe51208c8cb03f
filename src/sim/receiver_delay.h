#pragma once

#include "sim/audio_synth.h"
#include "sim/band.h"
#include "sim/receiver_state.h"

#include <cstdint>
#include <deque>
#include <utility>

namespace zorvan::sim {

// What the receiver was set to over time, on the simulator's clock (seconds).
class StateHistory {
  public:
    explicit StateHistory(ReceiverState initial = {});
    // The receiver holds `state` from `seconds` on. Times never go back; an
    // earlier one is taken as the latest recorded.
    void record(double seconds, const ReceiverState& state);
    // The state in effect at `seconds` (the first one before anything was recorded).
    const ReceiverState& at(double seconds) const;
    // When the state next changes after `seconds`; infinity when it does not.
    double nextChangeAfter(double seconds) const;
    // Drops what was over before `seconds` (the state then in effect stays).
    void forgetBefore(double seconds);
    std::size_t size() const { return entries_.size(); }

  private:
    std::deque<std::pair<double, ReceiverState>> entries_;
};

// The receiver's line output as it reaches the sound card: a real receiver and
// its audio path take a while from a retune to its sound, so the sample of
// time t carries what the receiver put out at t − delay, from the state then
// and the stations then on the air.
class DelayedLineOutput {
  public:
    DelayedLineOutput(int sampleRate, int channels, double delaySeconds);
    // Renders `frames` frames, the first at simulator time `startSeconds`, of
    // interleaved signed 16-bit samples into `out`. A change of state within
    // them is heard from its own sample on.
    void render(const StateHistory& history, const Band& band, double startSeconds, std::int16_t* out,
                int frames);
    double delaySeconds() const { return delay_; }

  private:
    int sampleRate_;
    int channels_;
    double delay_;
    AudioSynth synth_;
};

} // namespace zorvan::sim
