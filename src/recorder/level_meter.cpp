#include "recorder/level_meter.h"

#include "link/command_set.h"
#include "link/tuning_state.h"
#include "platform/controls.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "recorder/recorder_state.h"
#include "recorder/recording_control.h"
#include "recorder/sound_pace.h"
#include "recorder/sound_recovery.h"
#include "recorder/wave_in.h"
#include "station/station.h"
#include "station/view_state.h"

#include <cmath>
#include <cstring>

namespace zorvan {

namespace {

constexpr int kPeakFrames = 22;
constexpr double kDecibelFloor = -100;
constexpr double kDecibelSpan = 90;

} // namespace

double FullScale() { return 32767; }

double ToDecibels(double peak) {
    if (peak == 0) return -120;
    return 20 * std::log(peak / FullScale());
}

// On decibels the width is (dB + 100) * scaleWidth / 90. With scaleWidth 900, a peak of 1000 is
// about -69.8 dB and gives 302 twips; full scale is 0 dB and gives 1000.
int PeakBarWidth(double peak, bool decibelScale, double scaleWidth) {
    if (decibelScale) {
        double db = ToDecibels(peak);
        // Without this floor fabs would turn the negative distance around and a silent peak (-120)
        // would draw a bar. Peaks below about 221 (32767 / e^5) end here with width 0.
        if (db < kDecibelFloor) db = kDecibelFloor;
        return int(intDiv(roundHalfEven(std::fabs(db + 100) * scaleWidth), 90));
    }
    return int(intDiv(roundHalfEven(peak * scaleWidth), 32767));
}

void SignalLevelFromWidth(double levelGain, int widthTwips, double& gainedLevel, double& signalLevel) {
    if (levelGain == 0) levelGain = 1;
    // A width of 1000 at gain 1 gives a gained level of 1100 and a signal level of 347.701, cut to
    // three decimals.
    gainedLevel = levelGain * (widthTwips * 1.1);
    // Squaring would turn a negative gained level into a positive signal.
    if (gainedLevel < 0) gainedLevel = 0;
    signalLevel = 0.001 * double(floorInt(1000 * gainedLevel * gainedLevel / 3480));
}

bool GetCurPeak(Station& station, double& left, double& right, bool inDecibels) {
    RecorderState& r = station.recorder;
    const int last = station.waveIn.lastMonitorBuffer();
    // Until the last buffer differs from the remembered index, an index of 0 means nothing has
    // come round yet.
    if (!r.peakStarted) {
        if (r.peakIndex != last) r.peakStarted = true;
        else if (r.peakIndex == 0) return false;
    }
    // Steps back one place in a ring of three: after buffer 0 comes 2, after 2 comes 1.
    r.peakIndex = last == 0 ? 2 : last - 1;
    if (r.peakIndex > 2) return false;
    const char* data = station.waveIn.monitorBuffer(r.peakIndex);
    if (!data) return false;

    qint16 samples[kPeakFrames * 2];
    std::memcpy(samples, data, sizeof samples);
    left = 0;
    right = 0;
    for (int i = 0; i < kPeakFrames * 2; ++i) {
        // -32768 has no 16-bit magnitude and leaves the maximum as it is.
        if (samples[i] == -32768) continue;
        const double m = std::abs(int(samples[i]));
        double& peak = (i % 2 == 0) ? left : right;
        if (m > peak) peak = m;
    }
    if (inDecibels) {
        left = ToDecibels(left);
        right = ToDecibels(right);
    }
    return true;
}

void SetPeakmeter(Station& station, double left, double right) {
    const Controls& c = station.controls;
    const double scale = c.get<PictureBox>(QStringLiteral("picPeak"))->scaleWidth();
    const bool db = station.recorder.decibelScale;
    c.get<PictureBox>(QStringLiteral("picPeakLeft"))->setWidthTwips(PeakBarWidth(left, db, scale));
    c.get<PictureBox>(QStringLiteral("picPeakRight"))->setWidthTwips(PeakBarWidth(right, db, scale));
}

double LevelOfPeak(const Station& station, double peak) {
    const double scale = station.controls.get<PictureBox>(QStringLiteral("picPeak"))->scaleWidth();
    const int width = PeakBarWidth(peak, station.recorder.decibelScale, scale);
    double gained = 0, level = 0;
    SignalLevelFromWidth(station.view.levelGain, width, gained, level);
    return level;
}

void UpdateSignalLevel(Station& station) {
    double& gain = station.view.levelGain;
    if (gain == 0) gain = 1;
    const int width = station.controls.get<PictureBox>(QStringLiteral("picPeakLeft"))->widthTwips();
    // RecorderTick calls this before it resizes the bars, so the level belongs to the width left
    // by an earlier tick.
    SignalLevelFromWidth(gain, width, station.recorder.gainedLevel, station.recorder.signalLevel);
}

void EnsureLevelMonitoring(Station& station) {
    RecorderState& r = station.recorder;
    if (!r.monitoringActive) {
        r.monitoringActive = true;
        station.timer.recorderTick.setEnabled(true);
        // With the sound already known to be away the retries say it, not a box.
        QString quiet;
        if (!station.waveIn.StartMonitoring(station.operation.soundLost ? &quiet : nullptr)) MarkSoundLost(station);
    } else if (station.operation.soundLost) {
        WaitForSound(station); // a scan or seek begun while the sound is away waits too
    }
    r.decibelScale = true;
}

void RecorderTick(Station& station) {
    const Controls& c = station.controls;
    const float mark = station.view.markMHz;
    setControlText(c.find(QStringLiteral("Text14")), generalNumber(double(floorInt(mark))));
    if (mark > 0) setControlText(c.find(QStringLiteral("Text5")), generalSingle(mark));

    SplitFrequency(station.tuning);
    SendTuneCommand(station);

    UpdateSignalLevel(station);
    ReportRecordingFailure(station);
    KeepSoundPace(station);

    // Hidden or minimized: the bars and the signal measure keep their last values.
    QWidget* w = station.window;
    if (!w || !w->isVisible() || w->isMinimized()) return;

    if (!station.waveIn.recordingActive() && station.recorder.recordState) DisableRecording(station);

    double left = 0, right = 0;
    if (station.waveIn.monitorRunning() && station.recorder.monitoringActive &&
        GetCurPeak(station, left, right, false))
        SetPeakmeter(station, left, right);

    if (!station.waveIn.lastErrorText.trimmed().isEmpty()) station.waveIn.lastErrorText.clear();
}

} // namespace zorvan
