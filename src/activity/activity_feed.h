#pragma once

#include "activity/activity_record.h"

namespace zorvan {

struct Station;

// Whether f is locked out: within half the width of the receiver's filter in
// effect of a locked-out frequency, so that no tuning that still hears the
// locked station acts on it, whatever the step. The one question the sweep,
// the hold, the seek and the channel scan ask before acting on a signal.
bool IsLockedOut(const Station& station, double frequencyMHz);
// The channel scan's question for the frequency it is on (its tune sets the
// channel's filter).
bool ChannelLockedOut(const Station& station);

// One feed per source: what the station heard, with the frequency of the tune
// it was heard on, in the terms of that source. Each is one call in its loop.
void FeedSweepStep(Station& station, double frequencyMHz, double level);
void FeedHold(Station& station);
void FeedSeek(Station& station);
// `level`: what the channel's own sound measured this tick.
void FeedChannelScan(Station& station, double level);

// Hands an observation to the recorder and keeps the record it ends, if any.
void ObserveActivity(Station& station, const ActivityObservation& o);
// Ends the open transmission and keeps it (stop, close).
void FinishActivity(Station& station);
// Keeps the open transmission once nothing can join it any more, whether or
// not anything still observes (a paused sweep, a lost line): its record is
// on disk within the join gap and one tick of the timer.
void FinishQuietActivity(Station& station);
// Timer of FinishQuietActivity.
inline constexpr int kActivityCloseIntervalMs = 500;
// A finished record: into the day's file, the recent list and the window.
void KeepRecord(Station& station, const ActivityRecord& record);

// The folder the activity files go to: the audio folder.
QString ActivityFolder(const Station& station);

// Width in MHz of a channel filter (1..5: 3, 6, 15, 50, 230 kHz); 0 outside.
double ChannelFilterWidthMHz(int filter);
// Channel mode and filter numbers of the receiver codes; 0 when unknown.
int ChannelModeOfCode(const QString& modeCode);
int ChannelFilterOfCode(const QString& filterCode);

// The operations' hooks to the activity log and the lockouts.
void WireActivityHooks(Station& station);

} // namespace zorvan
