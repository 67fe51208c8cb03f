/*
 * Turns the receiver's state into samples: each render asks the band what is heard, then mixes
 * tone and hiss, or leaves silence. Phase, noise state and frame count carry over between calls,
 * so consecutive blocks join without a click.
 */
#include "sim/audio_synth.h"

#include <algorithm>
#include <cmath>

namespace zorvan::sim {

double amplitudeOf(int strength) { return kFullStrengthAmplitude * std::clamp(strength, 0, 255) / 255.0; }

AudioSynth::AudioSynth(int sampleRate, int channels, double startSeconds)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100), channels_(channels > 0 ? channels : 1),
      startSeconds_(startSeconds) {}

void AudioSynth::render(const ReceiverState& state, const Band& band, std::int16_t* out, int frames) {
    // Taken once, at the time of the block's first sample: a station that starts or stops midway
    // is noticed at the next call.
    const Reception heard = receive(band, state.frequencyHz, halfBandwidthHz(state.filterCode), state.antennaOn, seconds());
    const bool on = state.powerOn;
    const bool toneOpen = on && heard.station && heard.strength > state.squelch;
    const bool hiss = on && state.squelch == 0;
    const double amplitude = toneOpen ? amplitudeOf(heard.strength) : 0;
    const double step = toneOpen ? heard.station->toneHz / sampleRate_ : 0;

    for (int i = 0; i < frames; ++i) {
        double v = 0;
        if (toneOpen) {
            v = amplitude * std::sin(2 * M_PI * phase_);
            phase_ += step;
            if (phase_ >= 1) phase_ -= 1;
        }
        if (hiss) {
            noiseState_ = noiseState_ * 1664525u + 1013904223u;
            // The upper 16 bits modulo 241 give 0..240; less 120, the hiss spans -120..120.
            v += double(int(noiseState_ >> 16) % (2 * kNoisePeak + 1) - kNoisePeak);
        }
        const auto sample = std::int16_t(std::lround(std::clamp(v, -32767.0, 32767.0)));
        for (int c = 0; c < channels_; ++c) out[i * channels_ + c] = sample;
    }
    framesDone_ += frames;
}

} // namespace zorvan::sim
