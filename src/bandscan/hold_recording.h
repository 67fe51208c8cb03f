#pragma once

#include <QString>

namespace zorvan {

struct Station;

// The recording of a hold: started when the hold begins, stopped when it ends.
// False when the recording could not start (the capture module has said why).
// While the operator records with "запись" the hold has no file of its own:
// true, and the signal log says so.
bool StartHoldRecording(Station& station);
// Stops the hold's own recording (never the operator's) and clears the hold.
void StopHoldRecording(Station& station);

// File name of a hold recording: folder, M "," K "__" date "__" time ".wav".
QString HoldRecordingName(const QString& folder, double frequencyMHz, const QString& date, const QString& time);

} // namespace zorvan
