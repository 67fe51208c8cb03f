#pragma once

#include "sim/audio_synth.h"
#include "sim/band.h"
#include "sim/sim_receiver.h"

#include <QByteArray>
#include <deque>
#include <vector>

namespace zorvan::soak {

// How the receiver's output follows its commands.
struct ReceiverTiming {
    int delayMs = 8;  // from a command's write to its sound, on average
    int jitterMs = 6; // each command's delay lies within delay ± jitter/2
    int tailMs = 0;   // the squelch tail: a sound that stops goes on this long …
    int decayMs = 0;  // … then fades out over this long
};

// The simulated receiver as a real one behaves at its line output: each
// command takes effect after its own delay (with jitter), and a sound that
// stops (a retune away, a station going off the air) falls away with the
// receiver's squelch tail and decay. It also knows the truth the soak checks
// the station against: which station was heard when, and how loud.
class FairReceiver {
public:
    FairReceiver(sim::Band band, ReceiverTiming timing, unsigned seed);

    sim::SimReceiver& receiver() { return receiver_; }
    const sim::SimReceiver& receiver() const { return receiver_; }
    const sim::Band& band() const { return receiver_.band(); }
    const ReceiverTiming& timing() const { return timing_; }

    // Bytes the station wrote at `nowMs`; each command in them takes effect after its own delay.
    void write(const QByteArray& bytes, double nowMs);

    // What the line output carries in the millisecond from `ms`.
    struct Output {
        int stationIndex = -1; // into band(), −1: nothing
        double amplitude = 0;  // peak sample
        double toneHz = 0;
    };
    Output outputAt(long long ms);

    // The receiver state in effect at the output at `ms`.
    const sim::ReceiverState& stateAt(double ms) const;
    // The strength station `index` reaches at a tuning in a state, at `seconds` of the band's time.
    static int strengthAt(const sim::BandStation& s, const sim::ReceiverState& state, long long tunedHz);

    // Renders `frames` frames starting at millisecond `fromMs` as 16-bit
    // (or 8-bit) interleaved PCM; `phase` carries the tone between calls.
    void render(long long fromMs, long long untilMs, int sampleRate, int channels, int bits, double& phase,
                std::vector<char>& out);

private:
    struct Effect {
        double fromMs;
        sim::ReceiverState state;
    };
    Output immediateAt(long long ms) const;
    void commandApplied(const sim::ReceiverState& state);

    sim::SimReceiver receiver_;
    ReceiverTiming timing_;
    unsigned rng_;
    double writtenAtMs_ = 0;
    std::deque<Effect> effects_;
    // The envelope of the tail: the last loud moment and what was heard then.
    long long computedUntil_ = -1;
    std::deque<Output> outputs_; // one per millisecond, the newest last
    long long outputsFrom_ = 0;  // the millisecond of outputs_.front()
    Output hold_;
    long long holdFromMs_ = 0;
};

} // namespace zorvan::soak
