#pragma once

#include <QtGlobal>

// The sound server lost and back. When the monitoring stream ends by itself,
// or brings no sound for about a second without saying why, the caption says so, a running recording is closed with what it holds (and
// reported once), the sweep, the seek and the channel scan wait, and a fresh
// stream is opened every 2 s while monitoring is wanted. The first sound of a
// reopened stream ends the retries and the waiting scans go on.
namespace zorvan {

struct Station;

inline constexpr int kSoundRetryIntervalMs = 2000;
// How often the monitoring stream's sound is looked for, and how long it may
// bring none before it counts as lost: once it has brought sound, and before
// its first (a fresh stream on a busy server is slow to start).
inline constexpr int kSoundWatchIntervalMs = 100;
inline constexpr qint64 kSoundStallMs = 1000;
inline constexpr qint64 kFirstSoundStallMs = 5000;

// Takes the monitoring stream's end and first sound (once, at wiring).
void wireSoundRecovery(Station& station);
// The monitoring stream is gone: pause, close a recording, start the retries.
void MarkSoundLost(Station& station);
// The seek, the sweep and the channel scan wait for the sound.
void WaitForSound(Station& station);
// One retry (every 2 s while lost): a fresh monitoring stream, opened quietly.
void RetrySound(Station& station);
// Every 100 ms: a running monitoring stream that has brought nothing for too
// long (on the station's clock) is given up as if it had ended by itself.
void WatchSoundFlow(Station& station);
// Sound came in on a monitoring stream: a lost sound is back.
void SoundBack(Station& station);

} // namespace zorvan
