#pragma once

#include "platform/timer_table.h"

namespace zorvan {

// The window's timers that code switches or asks, each found once when the
// station is made: a tick switches or asks its timer without a look-up by name.
struct StationTimers {
    TimerHandle replies;       // TMRComm: the receiver's replies are read
    TimerHandle recorderTick;  // tmrTimer: the recorder's meters and the tune command
    TimerHandle redraw;        // Timer1: the spectrum's frame redrawn (once)
    TimerHandle replay;        // Timer10: the result table replayed into the spectrum
    TimerHandle seek;          // Timer2: the receiver panel's seek loop
    TimerHandle sweepStep;     // Timer3: one step of the band sweep
    TimerHandle levelBar;      // Timer4: the receiver panel's level bar
    TimerHandle channelStep;   // Timer5: one step of the channel scan
    TimerHandle idle;          // Timer6: switched off by the panel switches, on by nothing
    TimerHandle hold;          // Timer7: the sweep holding on a station
    TimerHandle endOfScan;     // Timer8: the end of a band sweep (once)
    TimerHandle autoStop;      // Timer9: the auto-stop step (once)
    TimerHandle channelResume; // Timer11: the channel scan goes on after a channel
    TimerHandle relink;        // tmrRelink: the receiver's line tried again
    TimerHandle soundRetry;    // tmrSoundRetry: the sound tried again
    TimerHandle soundWatch;    // tmrSoundWatch: the sound's flow watched
};

} // namespace zorvan
