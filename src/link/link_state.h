#pragma once

#include <QString>
#include <functional>

namespace zorvan {

// Pause after each start-up text but the last, so the receiver has acted on one
// text before the next arrives. 17 pauses hold the window for about 5 s.
inline constexpr int kCommandPauseMs = 300;

// State of the receiver connection.
struct LinkState {
    int commandPauseMs = kCommandPauseMs; // tests shorten it

    // The line to the receiver went away (the station's operation state says
    // so); the retries open these.
    QString lostPortName, lostPortSettings; // what the retries open
    // Set at wiring by the shell: what pauses and resumes the scans (also while
    // the sound is lost; they go on once both are back).
    std::function<void()> pauseScans, resumeScans, dropPausedScans;
};

} // namespace zorvan
