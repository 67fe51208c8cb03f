#pragma once

#include <functional>
#include <vector>

namespace zorvan {

struct Station;
class PictureBox;

// A channel's mark on the spectrum's axis.
struct ChannelMark {
    double mhz;
    bool recorded; // a channel whose signal is recorded
};

// What an operation tells, or asks of, a part that sits above it (the activity
// log and its lockouts, the channel list), set by that part at wiring. Unset,
// an operation goes on as if nothing listened: nothing is locked out, no mark drawn.
struct StationHooks {
    // Every step the sweep, the hold, the seek and the channel scan hear.
    std::function<void(Station&, double mhz, double level)> sweepStepHeard;
    std::function<void(Station&)> holdTicked;
    std::function<void(Station&)> seekTicked;
    std::function<void(Station&, double level)> channelHeard;
    // An operation stopped or paused: the activity log ends what it heard.
    std::function<void(Station&)> operationStopped;
    // The lockouts: a frequency, with the receiver's filter in effect around
    // it; the channel the scan is on.
    std::function<bool(const Station&, double mhz)> lockedOut;
    std::function<bool(const Station&)> channelLockedOut;
    // The spectrum's marks: the channels' first, then the lockouts'.
    std::function<std::vector<ChannelMark>(const Station&)> channelMarks;
    std::function<void(Station&, PictureBox&)> drawLockoutMarks;
};

// The lockout questions with nothing wired answered "no".
inline bool LockedOutHere(const StationHooks& h, const Station& st, double mhz) {
    return h.lockedOut && h.lockedOut(st, mhz);
}

inline void OperationStopped(const StationHooks& h, Station& st) {
    if (h.operationStopped) h.operationStopped(st);
}

} // namespace zorvan
