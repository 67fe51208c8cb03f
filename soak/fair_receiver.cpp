/*
 * Turns tune and mode commands into the sound a receiver would put out, millisecond by
 * millisecond. Written bytes pass through the simulated receiver, whose command callback queues
 * each resulting state with the time it takes effect. Rendering asks for one output per
 * millisecond, which picks the strongest station under the state then in force and lays the
 * squelch tail over it. Outputs are computed once, in time order, and kept, so a command must be
 * written before the milliseconds it affects are requested.
 */
#include "soak/fair_receiver.h"

#include <algorithm>
#include <cmath>

namespace zorvan::soak {

namespace {
// Milliseconds of line output kept for streams that lag behind.
constexpr long long kOutputHistoryMs = 4000;
} // namespace

FairReceiver::FairReceiver(sim::Band band, ReceiverTiming timing, unsigned seed)
    : receiver_(std::move(band)), timing_(timing), rng_(seed ? seed : 1) {
    // This entry predates every command, so the queue is never empty and a lookup before the first
    // command still finds a state.
    effects_.push_back({-1e18, receiver_.state()});
    receiver_.onCommand([this](const sim::SimCommand&, const sim::ReceiverState& state) { commandApplied(state); });
}

void FairReceiver::write(const QByteArray& bytes, double nowMs) {
    // Set before the bytes go in, because commandApplied takes its time from here.
    writtenAtMs_ = nowMs;
    receiver_.write(bytes.constData(), std::size_t(bytes.size()));
}

void FairReceiver::commandApplied(const sim::ReceiverState& state) {
    const double nowMs = writtenAtMs_;
    rng_ = rng_ * 1103515245u + 12345u;
    // The factor runs from -0.5 to 0.5: with delay 8 and jitter 6, a command lands 5 to 11 ms
    // after its write.
    const double jitter = timing_.jitterMs * (double((rng_ >> 8) % 1001) / 1000.0 - 0.5);
    // A receiver takes its commands in order: none takes effect before the one before it.
    const double at = std::max(effects_.back().fromMs, nowMs + timing_.delayMs + jitter);
    // Old entries are dropped from the front only once their successor is over 5000 ms old, so
    // lookups in the kept history still find their state.
    effects_.push_back({at, state});
    while (effects_.size() > 2 && effects_[1].fromMs < nowMs - kOutputHistoryMs - 1000) effects_.pop_front();
}

const sim::ReceiverState& FairReceiver::stateAt(double ms) const {
    for (auto it = effects_.rbegin(); it != effects_.rend(); ++it)
        if (it->fromMs <= ms) return it->state;
    return effects_.front().state;
}

int FairReceiver::strengthAt(const sim::BandStation& s, const sim::ReceiverState& state, long long tunedHz) {
    const double shape = sim::filterShape(s.frequencyHz - tunedHz, sim::halfBandwidthHz(state.filterCode));
    const int loss = state.antennaOn ? 0 : sim::kAntennaOffLoss;
    return int(std::lround(std::max(0, s.strength - loss) * shape));
}

FairReceiver::Output FairReceiver::immediateAt(long long ms) const {
    const sim::ReceiverState& state = stateAt(double(ms));
    Output o;
    if (!state.powerOn) return o;
    const sim::Band& b = receiver_.band();
    int best = 0;
    for (int i = 0; i < int(b.size()); ++i) {
        if (!b[std::size_t(i)].transmitting(ms / 1000.0)) continue;
        const int s = strengthAt(b[std::size_t(i)], state, state.frequencyHz);
        if (s > best) {
            best = s;
            o.stationIndex = i;
        }
    }
    // The strength must exceed the squelch; equal to it stays silent.
    if (o.stationIndex < 0 || best <= state.squelch) return {};
    o.amplitude = sim::amplitudeOf(best);
    o.toneHz = b[std::size_t(o.stationIndex)].toneHz;
    return o;
}

FairReceiver::Output FairReceiver::outputAt(long long ms) {
    if (computedUntil_ < 0) {
        computedUntil_ = ms - 1;
        outputsFrom_ = ms;
    }
    if (ms < outputsFrom_) return immediateAt(ms); // older than kept: no tail known
    while (computedUntil_ < ms) {
        const long long t = ++computedUntil_;
        const Output now = immediateAt(t);
        // The tail: what was heard last holds for tailMs, then fades over decayMs.
        const long long since = t - holdFromMs_;
        double held = 0;
        if (hold_.stationIndex >= 0 && since <= timing_.tailMs + timing_.decayMs) {
            held = hold_.amplitude;
            // With tail 100, decay 50 and amplitude 10000, 125 ms after the last hold gives 5000.
            if (since > timing_.tailMs && timing_.decayMs > 0)
                held *= 1.0 - double(since - timing_.tailMs) / timing_.decayMs;
        }
        Output out = now;
        // Equality counts, so a steady tone renews its hold every millisecond; a weaker station
        // stays masked until the fade drops to its level.
        if (now.amplitude >= held) {
            hold_ = now;
            holdFromMs_ = t;
        } else {
            out = hold_;
            out.amplitude = held;
        }
        outputs_.push_back(out);
        if (outputs_.size() > std::size_t(kOutputHistoryMs)) {
            outputs_.pop_front();
            // Moves with the pop, since the index below is counted from the front.
            ++outputsFrom_;
        }
    }
    return outputs_[std::size_t(ms - outputsFrom_)];
}

void FairReceiver::render(long long fromMs, long long untilMs, int sampleRate, int channels, int bits,
                          double& phase, std::vector<char>& out) {
    out.clear();
    const int bytesPerSample = bits == 8 ? 1 : 2;
    for (long long ms = fromMs; ms < untilMs; ++ms) {
        // Differencing rounded-down totals loses no frames: at 44100 Hz most milliseconds get 44,
        // the tenth 45, making 441 per 10 ms.
        const long long frames = (ms + 1) * sampleRate / 1000 - ms * sampleRate / 1000;
        const Output o = outputAt(ms);
        const double step = o.toneHz / sampleRate;
        for (long long f = 0; f < frames; ++f) {
            double v = 0;
            if (o.amplitude > 0) {
                v = o.amplitude * std::sin(2 * M_PI * phase);
                phase += step;
                if (phase >= 1) phase -= 1;
            }
            const int sample = int(std::lround(std::clamp(v, -32767.0, 32767.0)));
            for (int c = 0; c < channels; ++c) {
                if (bytesPerSample == 1) {
                    // 8-bit PCM is unsigned, with silence at 128.
                    out.push_back(char((sample >> 8) + 128));
                } else {
                    out.push_back(char(sample & 0xFF));
                    out.push_back(char((sample >> 8) & 0xFF));
                }
            }
        }
    }
}

} // namespace zorvan::soak
