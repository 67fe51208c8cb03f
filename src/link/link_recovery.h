#pragma once

// The receiver's line lost and back. A write or read that finds the device
// gone (hung up, unplugged) marks the link lost: the caption says so, the
// running sweep or channel scan pauses, the seek stops, and the port name is
// tried again every 2 s. When it opens, the receiver gets the start-up
// sequence and then the tuning it had, and the paused scan goes on.
namespace zorvan {

struct Station;

inline constexpr int kRelinkIntervalMs = 2000;
// Shown after the caption while the receiver's line is lost.
inline constexpr char kLinkLostCaption[] = " — нет связи с приёмником";

// Takes the port's loss from the serial channel (once per open port).
void wireLinkRecovery(Station& station);
// The line is gone: pause, close the port, start the retries.
void MarkLinkLost(Station& station);
// One retry (every 2 s while lost): open the same port quietly; when it opens,
// start-up sequence, tuning restored, paused scan resumed.
void RetryLink(Station& station);
// "стоп" or Close Port: no more retries; a paused scan is not resumed.
void EndLinkRetries(Station& station);
// The window caption with what is missing (the receiver's line, the sound).
void ShowStatusCaption(Station& station);

} // namespace zorvan
