#pragma once

#include "sim/band.h"
#include "sim/receiver_state.h"

#include <cstdint>

namespace zorvan::sim {

// Peak sample of a station of full strength (255).
inline constexpr double kFullStrengthAmplitude = 32000;
// Peak of the hiss heard with the squelch fully open on an empty frequency:
// well under what the station's level measure takes for a signal.
inline constexpr int kNoisePeak = 120;

// Sample amplitude of a station heard at `strength` (0..255).
double amplitudeOf(int strength);

// The receiver's line output: the heard station's tone while the squelch is
// open (its strength above the squelch level), silence while it is closed,
// low noise with the squelch at 0, silence while the receiver is off. The
// volume does not change the line output. Each render reads the state as it is
// then, so a retune is heard from the next rendered sample on.
class AudioSynth {
public:
    // `startSeconds`: the simulator's time of the first sample rendered.
    AudioSynth(int sampleRate, int channels, double startSeconds = 0);

    // Renders `frames` frames of interleaved signed 16-bit samples into `out`.
    void render(const ReceiverState& state, const Band& band, std::int16_t* out, int frames);
    // The simulator's time of the next sample.
    double seconds() const { return startSeconds_ + double(framesDone_) / sampleRate_; }
    // The next sample is that of `seconds` (after frames dropped, or on a clock
    // shared with other streams); the tone goes on without a jump.
    void moveTo(double seconds) {
        startSeconds_ = seconds;
        framesDone_ = 0;
    }

private:
    int sampleRate_;
    int channels_;
    double startSeconds_;
    long long framesDone_ = 0;
    double phase_ = 0;           // of the tone, in cycles
    std::uint32_t noiseState_ = 22222;
};

} // namespace zorvan::sim
