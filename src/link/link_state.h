#pragma once

namespace zorvan {

// Pause after each start-up text but the last, so the receiver has acted on one
// text before the next arrives. 17 pauses hold the window for about 5 s.
inline constexpr int kCommandPauseMs = 300;

// State of the receiver connection.
struct LinkState {
    int commandPauseMs = kCommandPauseMs; // tests shorten it
};

} // namespace zorvan
