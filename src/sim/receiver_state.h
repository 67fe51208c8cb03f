#pragma once

#include "sim/command_parser.h"

#include <map>
#include <string>

namespace zorvan::sim {

// What the simulated receiver holds after the commands it was sent.
struct ReceiverState {
    long long frequencyHz = 0;
    std::string modeCode;   // two digits, as in the tune command
    std::string filterCode; // two digits, as in the tune command
    int volume = 0;         // "J40xx"
    int squelch = 0;        // "J41xx"
    bool antennaOn = true;  // "J4701" / "J4700"
    bool powerOn = false;   // "H101" / "H100"
    std::map<std::string, int> registers;        // other "J" registers ("J5000", "J4800", …)
    std::map<std::string, std::string> settings; // "G…" texts by their first two characters
    long long malformed = 0; // pieces of input skipped
};

// Half the IF bandwidth of a filter code in hertz; 0 for a code the receiver does not know.
long long halfBandwidthHz(const std::string& filterCode);

// Applies one command; returns the answer line (with CR LF) for a request,
// the empty text otherwise.
std::string applyCommand(ReceiverState& state, const SimCommand& command);

} // namespace zorvan::sim
