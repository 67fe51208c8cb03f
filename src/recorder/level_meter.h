#pragma once

namespace zorvan {

struct Station;

// The largest 16-bit sample magnitude, the 0 dB point of the meter.
double FullScale();
// 20 x ln(peak / 32767) (natural logarithm); -120 for a peak of 0.
double ToDecibels(double peak);
// Width in twips of a level bar for a linear peak (0..32767) on either scale,
// in a meter of `scaleWidth` twips.
int PeakBarWidth(double peak, bool decibelScale, double scaleWidth);
// gainedLevel and signalLevel from a left-bar width and a gain (0 read as 1).
void SignalLevelFromWidth(double levelGain, int widthTwips, double& gainedLevel, double& signalLevel);

// Peaks of 22 stereo frames of the monitoring buffer handed back before the
// latest one; false when there is no reading.
bool GetCurPeak(Station& station, double& left, double& right, bool inDecibels);
// Sizes the two level bars from linear peaks.
void SetPeakmeter(Station& station, double left, double right);

// The signal level a peak of heard sound (0..32767) stands for: the width the
// left bar would have for it on the meter's scale, then the level of that width.
double LevelOfPeak(const Station& station, double peak);

// gainedLevel and signalLevel from the width of the left level bar.
void UpdateSignalLevel(Station& station);
// Starts the monitoring stream when it is not running and puts the meter on decibels.
void EnsureLevelMonitoring(Station& station);
// One tick of tmrTimer: mark texts, tune command, signal measure, level bars,
// recording state, error text.
void RecorderTick(Station& station);

} // namespace zorvan
