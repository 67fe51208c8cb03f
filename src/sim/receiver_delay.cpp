/*
 * Keeps a time-ordered record of receiver states and turns it into line output that lags by a
 * fixed delay. The constructor's entry at minus infinity means the record is never empty, which
 * record and the lookups rely on. For each stretch, render takes the delayed time, asks the record
 * for the state then in effect and for the next change, and lets the synthesizer fill the samples
 * up to it.
 */
#include "sim/receiver_delay.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorvan::sim {

StateHistory::StateHistory(ReceiverState initial) {
    entries_.emplace_back(-std::numeric_limits<double>::infinity(), std::move(initial));
}

void StateHistory::record(double seconds, const ReceiverState& state) {
    seconds = std::max(seconds, entries_.back().first);
    if (entries_.back().first == seconds)
        entries_.back().second = state;
    else
        entries_.emplace_back(seconds, state);
}

const ReceiverState& StateHistory::at(double seconds) const {
    // The last entry that began at or before `seconds`.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), seconds,
                               [](double t, const auto& e) { return t < e.first; });
    return it == entries_.begin() ? entries_.front().second : std::prev(it)->second;
}

double StateHistory::nextChangeAfter(double seconds) const {
    auto it = std::upper_bound(entries_.begin(), entries_.end(), seconds,
                               [](double t, const auto& e) { return t < e.first; });
    return it == entries_.end() ? std::numeric_limits<double>::infinity() : it->first;
}

void StateHistory::forgetBefore(double seconds) {
    // The front entry goes only once its successor has begun: with starts at minus infinity, 2 and
    // 5, a limit of 4 leaves 2 and 5.
    while (entries_.size() > 1 && entries_[1].first <= seconds)
        entries_.pop_front();
}

DelayedLineOutput::DelayedLineOutput(int sampleRate, int channels, double delaySeconds)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100), channels_(channels > 0 ? channels : 1),
      delay_(std::max(0.0, delaySeconds)), synth_(sampleRate_, channels_) {}

void DelayedLineOutput::render(const StateHistory& history, const Band& band, double startSeconds,
                               std::int16_t* out, int frames) {
    int done = 0;
    while (done < frames) {
        const double t = startSeconds - delay_ + double(done) / sampleRate_;
        // Up to the sample at which the next change is heard.
        const double change = history.nextChangeAfter(t);
        int n = frames - done;
        // Rounding up ends the stretch before the first sample at or after the change: at 48000 Hz
        // a change 0.51 ms ahead is 24.48 samples away, so 25 keep the old state. The minimum of 1
        // keeps the loop advancing.
        if (std::isfinite(change)) n = int(std::clamp<double>(std::ceil((change - t) * sampleRate_), 1, n));
        synth_.moveTo(t);
        synth_.render(history.at(t), band, out + std::size_t(done) * std::size_t(channels_), n);
        done += n;
    }
}

} // namespace zorvan::sim
