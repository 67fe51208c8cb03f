#include "activity/activity_feed.h"

#include "activity/activity_state.h"
#include "activity/lockouts.h"
#include "bandscan/sweep_engine.h"
#include "bandscan/sweep_state.h"
#include "channels/channel_state.h"
#include "link/receiver_modes.h"
#include "link/tuning_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "recorder/heard_levels.h"
#include "recorder/level_meter.h"
#include "recorder/recorder_state.h"
#include "recorder/wave_in.h"
#include "station/panel_state.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QFileInfo>
#include <QTimer>

namespace zorvan {

namespace {

// The channel scan's test: the level must pass 5 / levelGain.
constexpr double kChannelSignalFactor = 5;

double gain(const Station& st) {
    return st.view.levelGain == 0 ? 1 : st.view.levelGain;
}

QString runningRecording(const Station& st) {
    return st.waveIn.recordingActive() ? st.waveIn.recordPath() : QString();
}

// An observation with the receiver's settings and the clock's time filled in.
ActivityObservation observation(const Station& st, ActivitySource source, double f, double level,
                                double threshold) {
    ActivityObservation o;
    o.time = st.services.clock->now();
    o.source = source;
    o.frequencyMHz = f;
    o.level = level;
    o.threshold = threshold;
    o.modeCode = st.tuning.modeCode;
    o.filterCode = st.tuning.filterCode;
    o.squelch = st.panel.squelchLevel;
    return o;
}

const ChannelRecord* scanEntry(const Station& st) {
    const ChannelScanState& s = st.channels.scan;
    if (s.scanIndex < 1 || s.scanIndex > s.scanListCount) return nullptr;
    return &s.scanList[std::size_t(s.scanIndex - 1)];
}

void reportFileError(Station& st, const QString& reason) {
    if (st.activity.fileErrorShown) return;
    st.activity.fileErrorShown = true;
    const QString text = QStringLiteral("Журнал активности не записывается в папку\n") + ActivityFolder(st) +
                         QLatin1Char('\n') + reason + QStringLiteral("\nСтанция продолжает работу.");
    // Shown after the tick that found it, so no timer runs inside the box's loop
    // on half-done state.
    Dialogs* dialogs = st.services.dialogs;
    const QString caption = st.caption;
    QTimer::singleShot(0, st.window,
                       [dialogs, text, caption] { dialogs->message(text, MessageIcon::Warning, caption); });
}

// The level of the sound that came in since the last look, on the tune in
// effect now (a hold's or the receiver panel's), and that tune's frequency in
// `f`. A locked-out frequency hears nothing.
double freshLevel(Station& st, double& f) {
    const HeardLevels& heard = st.heardLevels;
    const HeardLevels::Id id = heard.latest();
    const HeardLevels::Tune* t = heard.tune(id);
    f = t ? t->mhz : st.tuning.tuneMHz;
    const HeardLevels::Heard h = heard.heard(id, st.activity.heardFromMs);
    st.activity.heardFromMs = qint64(heard.capturedUntilMs());
    return h.any() && !IsLockedOut(st, f) ? LevelOfPeak(st, h.peak) : 0;
}

} // namespace

bool IsLockedOut(const Station& st, double f) {
    const ReceiverFilter* filter = FilterOfCode(st.tuning.filterCode);
    return LockedOutIn(st.activity.lockouts, f, filter ? double(filter->hertz) / 1e6 : 0);
}

bool ChannelLockedOut(const Station& st) { return IsLockedOut(st, st.channels.scan.tunedMHz); }

void FeedSweepStep(Station& st, double f, double level) {
    const double step = st.plan.activeRange.stepMHz;
    // The engine has already silenced a locked-out frequency; its pass markers
    // are stored apart and never come here, so a level above theirs is a loud station.
    // The steps stepped past a station the sweep went back to are decided
    // while it confirms or holds there: a quiet one is no edge of the
    // transmission the hold goes on with, and a loud one is another.
    const SweepState& s = st.sweep;
    const bool steppedPast = s.confirmTune != 0 || s.holdState != 0;
    if (level <= s.thresholdLevel && steppedPast) return;
    // Nor is the quiet step a range tunes past its end, where the next range
    // may come up to the same station again.
    const PlanState& plan = st.plan;
    const int range = plan.currentRange;
    if (level <= s.thresholdLevel && range >= 1 && range <= plan.planCount &&
        f > plan.scanPlan[std::size_t(range)].endMHz + 1e-6)
        return;
    ActivityObservation o = observation(st, ActivitySource::Sweep, f, level, s.thresholdLevel);
    o.stepMHz = step;
    o.pass = st.sweep.passCount;
    o.steppedPast = steppedPast;
    ObserveActivity(st, o);
}

void FeedHold(Station& st) {
    const double step = st.plan.activeRange.stepMHz;
    double f = 0;
    const double level = freshLevel(st, f);
    ActivityObservation o = observation(st, ActivitySource::Hold, f, level, st.sweep.thresholdLevel);
    o.stepMHz = step;
    o.pass = st.sweep.passCount;
    o.file = runningRecording(st);
    ObserveActivity(st, o);
}

void FeedSeek(Station& st) {
    // The sweep and the channel scan feed their own.
    if (ScanGoingOn(st.operation)) return;
    ActivityState& a = st.activity;
    const bool seeking = st.tuning.seekDirection != 0;
    // A seek that stopped on this tick tuned to what it found: what is heard
    // on that tune is the seek's find.
    const HeardLevels::Id latest = st.heardLevels.latest();
    if (!seeking && a.seekWasRunning) a.seekFoundTune = latest;
    a.seekWasRunning = seeking;
    const ActivitySource source =
        seeking || (latest != 0 && latest == a.seekFoundTune) ? ActivitySource::Seek : ActivitySource::Manual;
    double f = 0;
    const double level = freshLevel(st, f);
    ActivityObservation o = observation(st, source, f, level, 1 / gain(st));
    o.file = runningRecording(st);
    ObserveActivity(st, o);
}

void FeedChannelScan(Station& st, double heardLevel) {
    const ChannelRecord* e = scanEntry(st);
    const double level = ChannelLockedOut(st) ? 0 : heardLevel;
    ActivityObservation o = observation(st, ActivitySource::Channel, st.channels.scan.tunedMHz, level,
                                        kChannelSignalFactor / gain(st));
    o.channel = e ? e->number : -1;
    o.file = runningRecording(st);
    ObserveActivity(st, o);
}

void ObserveActivity(Station& st, const ActivityObservation& o) {
    if (!st.activity.loggingOn) return;
    if (const auto ended = st.activity.recorder.observe(o)) KeepRecord(st, *ended);
}

void FinishActivity(Station& st) {
    while (const auto ended = st.activity.recorder.finish()) KeepRecord(st, *ended);
}

void FinishQuietActivity(Station& st) {
    const QDateTime now = st.services.clock->now();
    while (const auto ended = st.activity.recorder.finishIfQuiet(now)) KeepRecord(st, *ended);
}

void KeepRecord(Station& st, const ActivityRecord& record) {
    ActivityState& a = st.activity;
    // A recording stopped before any sound came left no file: none is named.
    ActivityRecord r = record;
    if (!r.file.isEmpty() && !QFileInfo::exists(r.file)) r.file.clear();
    QString error;
    if (!a.file.append(ActivityFolder(st), r, error)) reportFileError(st, error);
    a.recent.push_back(r);
    if (a.recent.size() > kRecentRecords) a.recent.pop_front();
    if (a.recordAdded) a.recordAdded(r);
}

QString ActivityFolder(const Station& st) {
    return st.recorder.audioFolder.isEmpty() ? defaultAudioFolder() : mapFolder(st.recorder.audioFolder);
}

double ChannelFilterWidthMHz(int filter) {
    const ReceiverFilter* f = FilterOfChannel(filter);
    return f ? double(f->hertz) / 1e6 : 0;
}

int ChannelModeOfCode(const QString& code) {
    const ReceiverMode* m = ModeOfCode(code);
    return m ? m->channel : 0;
}

int ChannelFilterOfCode(const QString& code) {
    const ReceiverFilter* f = FilterOfCode(code);
    return f ? f->channel : 0;
}

void WireActivityHooks(Station& st) {
    StationHooks& h = st.hooks;
    h.sweepStepHeard = FeedSweepStep;
    h.holdTicked = FeedHold;
    h.operationStopped = FinishActivity;
    h.seekTicked = FeedSeek;
    h.channelHeard = FeedChannelScan;
    h.lockedOut = IsLockedOut;
    h.channelLockedOut = ChannelLockedOut;
    h.drawLockoutMarks = DrawLockoutMarks;
}

} // namespace zorvan
