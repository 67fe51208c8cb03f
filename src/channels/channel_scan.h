#pragma once

#include <QString>

namespace zorvan {

struct Station;

// "пуск" (extended = false) and "расширенное сканирование" (extended = true).
void StartChannelScan(Station& station, bool extended);
// "стоп".
void StopChannelScan(Station& station);
// Text4 changed: a recording that fails into the new folder is reported again.
void ScanFolderChanged(Station& station);
// The receiver's line went away: a running recording is closed and the scan's
// steps wait until ResumeChannelScan, which goes on from the same channel.
void PauseChannelScan(Station& station);
void ResumeChannelScan(Station& station);
// One tick of Timer5: level test, recording, tuning, time limit; hands over to Timer11.
void ChannelScanStep(Station& station);
// One tick of Timer11: shows the frequency and hands back to Timer5.
void ChannelScanResume(Station& station);

// Name of a scan recording: folder, M "," K "__" date "__" time ".wav".
QString ScanRecordingName(const QString& folder, const QString& date, const QString& time, double mhz);
// The extended sweep step of a filter code; 0 when the code has none.
double SweepStepMHz(int filter);

} // namespace zorvan
