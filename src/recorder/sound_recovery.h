#pragma once

// The sound server lost and back. When the monitoring stream ends by itself
// the caption says so, a running recording is closed with what it holds (and
// reported once), the sweep, the seek and the channel scan wait, and a fresh
// stream is opened every 2 s while monitoring is wanted. The first sound of a
// reopened stream ends the retries and the waiting scans go on.
namespace zorvan {

struct Station;

inline constexpr int kSoundRetryIntervalMs = 2000;

// Takes the monitoring stream's end and first sound (once, at wiring).
void wireSoundRecovery(Station& station);
// The monitoring stream is gone: pause, close a recording, start the retries.
void MarkSoundLost(Station& station);
// The seek, the sweep and the channel scan wait for the sound.
void WaitForSound(Station& station);
// One retry (every 2 s while lost): a fresh monitoring stream, opened quietly.
void RetrySound(Station& station);
// Sound came in on a monitoring stream: a lost sound is back.
void SoundBack(Station& station);

} // namespace zorvan
