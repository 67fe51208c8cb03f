#pragma once

#include <QString>

namespace zorvan {

struct Station;

// One tick of Timer2: measure, seek, tune, mark, keypad read-outs, automatic
// recording, redraw. True when it moved something the recorder's and the
// level bar's ticks go on to show: a seek or anything else that decides by the
// sound was running, a tune was written, the level monitoring was started. At
// rest it only shows again what is shown.
bool SeekTick(Station& station);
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
