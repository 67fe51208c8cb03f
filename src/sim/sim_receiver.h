#pragma once

#include "sim/band.h"
#include "sim/command_parser.h"
#include "sim/receiver_state.h"

#include <functional>
#include <string>

namespace zorvan::sim {

// The simulated receiver: takes the station's bytes, keeps its state and the
// band, and queues the answers it sends back.
class SimReceiver {
public:
    explicit SimReceiver(Band band = defaultBand()) : band_(std::move(band)) {}

    // Bytes from the station.
    void write(const char* data, std::size_t size);
    // Takes up to `maxBytes` of the answers waiting.
    std::string takeAnswers(std::size_t maxBytes);
    bool hasAnswers() const { return !answers_.empty(); }

    const ReceiverState& state() const { return state_; }
    const Band& band() const { return band_; }

    // Called with each command after it was applied (the standalone simulator prints them).
    void onCommand(std::function<void(const SimCommand&, const ReceiverState&)> f) { onCommand_ = std::move(f); }

private:
    CommandParser parser_;
    ReceiverState state_;
    Band band_;
    std::string answers_;
    std::function<void(const SimCommand&, const ReceiverState&)> onCommand_;
};

// One line telling what a command did, for the simulator's log:
// "tune 145500000 05 03", "squelch 1", "antenna off", "power on", "request H1?. -> H101", …
std::string describeCommand(const SimCommand& command, const ReceiverState& after);

} // namespace zorvan::sim
