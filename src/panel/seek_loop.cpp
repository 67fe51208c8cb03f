#include "panel/seek_loop.h"

#include "link/command_set.h"
#include "link/seek_state.h"
#include "link/tuning_state.h"
#include "panel/frequency_entry.h"
#include "panel/status_display.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "recorder/heard_levels.h"
#include "recorder/heard_now.h"
#include "recorder/level_meter.h"
#include "recorder/recorder_state.h"
#include "recorder/recording_control.h"
#include "recorder/sound_pace.h"
#include "recorder/wave_in.h"
#include "station/panel_state.h"
#include "station/station.h"
#include "station/view_state.h"

#include <algorithm>
#include <utility>

namespace zorvan {

namespace {

// Hold times are counted in units of 0.00001 day (0.864 s).
constexpr double kHoldUnitDays = 0.00001;
// A seek step's sound is in after this much of it (or when the next step took effect).
constexpr qint64 kSeekStepSoundMs = 30;

constexpr double kSeekStopPercent = 30;
// How much of the latest sound decides whether a seek starts on a signal.
constexpr qint64 kSeekStartJudgedMs = 80;
// The most a working capture's sound lags behind the clock.
constexpr qint64 kCaptureLagAllowanceMs = 400;

// A signal stops the seek: above 1 / gain, or above 30 % of the scale however low the gain.
bool heardAboveNothing(Station& st, const HeardLevels::Heard& h) {
    const double gain = st.view.levelGain == 0 ? 1 : st.view.levelGain;
    if (!h.any()) return false;
    const double level = LevelOfPeak(st, h.peak);
    return level > 1 / gain || LevelPercent(level) > kSeekStopPercent;
}

// Stops the seek on the first of its steps whose sound was heard, and goes
// back there; steps whose sound is not in yet wait for later ticks.
void stopOnHeardStep(Station& st) {
    TuningState& t = st.tuning;
    auto& tunes = st.panel.seekTunes;
    const HeardLevels& heard = st.heardLevels;
    std::size_t decided = 0;
    for (; decided < tunes.size() && heard.soundIsIn(tunes[decided], kSeekStepSoundMs); ++decided) {
        const HeardLevels::Tune* tune = heard.tune(tunes[decided]);
        // A signal on a locked-out frequency does not stop the seek.
        if (tune && heardAboveNothing(st, heard.heard(tunes[decided])) &&
            !LockedOutHere(st.hooks, st, tune->mhz)) {
            t.seekDirection = 0;
            NoteSeek(st);
            t.tuneMHz = tune->mhz;
            tunes.clear();
            return;
        }
    }
    tunes.erase(tunes.begin(), tunes.begin() + std::ptrdiff_t(decided));
}

// A seek asked for on a signal does not move: the frequency it starts on is
// judged by its own latest sound (when some has come in), not by a
// transmission that ended seconds ago.
void stayOnHeardStart(Station& st) {
    const HeardLevels::Id start = std::exchange(st.panel.seekStartTune, 0);
    // Sound older than the capture's usual lag says nothing of now: a capture
    // that brought nothing lately still holds the sound of before.
    const qint64 latestFromMs =
        std::max(qint64(st.heardLevels.capturedUntilMs()) - kSeekStartJudgedMs,
                 st.services.clock->monotonicMs() - kSeekStartJudgedMs - kCaptureLagAllowanceMs);
    if (start != 0 && heardAboveNothing(st, st.heardLevels.heard(start, latestFromMs)) &&
        !LockedOutHere(st.hooks, st, st.tuning.tuneMHz)) {
        st.tuning.seekDirection = 0;
        NoteSeek(st);
    }
}

void startAutoRecording(Station& st) {
    EnableRecording(st);
    const DateTimeTexts at = st.services.clock->dateAndTime();
    QString name = AutoRecordingName(st.recorder.audioFolder, at.date, at.time, st.tuning.tuneMHz);
    // The output is always WAV.
    name.replace(QStringLiteral(".mp3"), QStringLiteral(".wav"));
    if (StartRecordingFile(st, st.recorder.audioFolder, name, OutputModeIndex(st))) {
        st.recorder.autoRecordActive = 1;
        return;
    }
    DisableRecording(st);
    st.recorder.autoRecordFailed = true;
}

// The automatic recording of the receiver panel: starts when the level passes
// the threshold of Text10, ends after the hold of Text7 since the last loud tick.
void runAutoRecording(Station& st, long long levelPercent) {
    RecorderState& rec = st.recorder;
    if (rec.autoRecordEnabled != 1) return;
    st.panel.autoRecordThreshold = leadingNumber(controlText(st.controls.get<QWidget>("Text10")));
    if (levelPercent > st.panel.autoRecordThreshold && rec.autoRecordActive == 0 && !rec.autoRecordFailed &&
        !st.waveIn.recordingActive())
        startAutoRecording(st);
    if (rec.autoRecordActive != 1) return;

    // The day count keeps growing across midnight, so a hold that runs past
    // 00:00:00 still ends on time instead of a day later.
    const double now = st.services.clock->dayNumber();
    if (levelPercent > st.panel.autoRecordThreshold) {
        const double units = parseLocaleNumber(controlText(st.controls.get<QWidget>("Text7"))).value_or(0);
        st.panel.autoRecordEndTime = now + kHoldUnitDays * units;
    }
    if (st.panel.autoRecordEndTime < now) StopAutoRecording(st);
}

} // namespace

void StopAutoRecording(Station& st) {
    DisableRecording(st);
    st.waveIn.SetMessageHook(false);
    st.waveIn.StopRecording();
    st.waveIn.SetMessageHook(true);
    st.recorder.autoRecordActive = 0;
}

long long LevelPercent(double signalLevel) { return floorInt(100 * signalLevel / 3800); }

QString AutoRecordingName(const QString& folder, const QString& date, const QString& time, double tuneMHz) {
    long long mhz = 0, khz = 0;
    FrequencyDigits(tuneMHz, mhz, khz);
    return joinPath(folder, date + QStringLiteral("__") + time + QStringLiteral("__") + QString::number(mhz) +
                                QLatin1Char(',') + QString::number(khz) + QStringLiteral(".wav"));
}

bool SeekTick(Station& st) {
    TuningState& t = st.tuning;
    const bool busy = SoundWantedPromptly(st);
    const HeardLevels::Id tunedBefore = st.heardLevels.latest();
    const bool monitoring = st.recorder.monitoringActive;

    UpdateSignalLevel(st);
    // Checked before stepping: a heard step stops the seek and is tuned back to.
    if (t.seekDirection != 0) stayOnHeardStart(st);
    if (t.seekDirection != 0) stopOnHeardStep(st);
    const bool stepping = t.seekDirection == 1 || t.seekDirection == 2;
    if (t.seekDirection == 1) t.tuneMHz += t.tuneStepMHz;
    if (t.seekDirection == 2) t.tuneMHz -= t.tuneStepMHz;
    t.tuneMHz = roundToKHz(t.tuneMHz);
    t.tuneMHz = KeepInTuningRange(t.tuneMHz);

    SplitFrequency(t);
    const HeardLevels::Id before = st.heardLevels.latest();
    SendTuneCommand(st);
    if (stepping && st.heardLevels.latest() != before) st.panel.seekTunes.push_back(st.heardLevels.latest());

    // What is heard now, minimized or not: the meter's measure stands still while minimized.
    const long long levelPercent = LevelPercent(HeardSignalLevelNow(st));
    st.timer.recorderTick.setEnabled(true);
    DrawTuningMark(st);
    EnsureLevelMonitoring(st);
    st.timer.recorderTick.setEnabled(true);
    ComposeKeypadFrequency(st);

    runAutoRecording(st, levelPercent);

    t.tuneMHz = roundToKHz(t.tuneMHz);
    DrawStatusPanel(st);
    ShowTunedFrequency(st);
    if (st.hooks.seekTicked) st.hooks.seekTicked(st);
    return busy || SoundWantedPromptly(st) || st.heardLevels.latest() != tunedBefore ||
           st.recorder.monitoringActive != monitoring;
}

void DrawTuningMark(Station& st) {
    auto* p = st.controls.get<PictureBox>("Picture6");
    const QColor red(0xFF, 0x00, 0x00);
    const double x = st.view.viewScale * (st.tuning.tuneMHz - st.view.viewLeftMHz);
    // Drawn on every seek tick; the same pixel needs no new picture.
    if (st.panel.tuningMarkDrawn.shows(p, x)) return;
    p->clear();
    p->point(x, 0, red);
    double fromX = x, fromY = 0;
    auto lineTo = [&](double toX, double toY) {
        p->line(fromX, fromY, toX, toY, red);
        fromX = toX;
        fromY = toY;
    };
    lineTo(x, 400);
    for (int i = 1; i <= 6; ++i) {
        lineTo(x + i, 0);
        lineTo(x + i, 400);
    }
    p->point(x + 6, 400, red);
    st.panel.tuningMarkDrawn.drew(p, x);
}

void DrawLevelBar(Station& st) {
    auto* p = st.controls.get<PictureBox>("Picture4");
    const double top = 6500 - 2 * st.recorder.signalLevel;
    // Runs every millisecond: only a bar that moved by a pixel is drawn again.
    if (st.panel.levelBarDrawn.shows(p, p->toPixelY(top))) return;
    p->clear();
    p->filledBox(1, 6500, 350, top, QColor(0x00, 0xFF, 0x00));
    st.panel.levelBarDrawn.drew(p, p->toPixelY(top));
}

} // namespace zorvan
