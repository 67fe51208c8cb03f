#pragma once

#include <QString>

namespace zorvan {

struct Station;

// One tick of Timer2: measure, seek, tune, mark, keypad read-outs, automatic
// recording, redraw.
void SeekTick(Station& station);
// Ends the running automatic recording: the file gets its header and is closed.
void StopAutoRecording(Station& station);
// Red mark of tuneMHz on the strip Picture6 under the spectrum.
void DrawTuningMark(Station& station);
// One tick of Timer4: the green level bar on Picture4.
void DrawLevelBar(Station& station);

// signalLevel in percent of 3800 (may exceed 100).
long long LevelPercent(double signalLevel);
// Name of an automatic recording: folder, date, time, whole MHz and kHz.
QString AutoRecordingName(const QString& folder, const QString& date, const QString& time, double tuneMHz);

} // namespace zorvan
