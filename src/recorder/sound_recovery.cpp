#include "recorder/sound_recovery.h"

#include "link/seek_state.h"
#include "link/link_recovery.h"
#include "link/link_state.h"
#include "link/tuning_state.h"
#include "platform/clock.h"
#include "recorder/heard_levels.h"
#include "recorder/recorder_state.h"
#include "recorder/wave_in.h"
#include "station/panel_state.h"
#include "station/station.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace zorvan {

namespace {

const QString kSoundRetryTimer = QStringLiteral("tmrSoundRetry");
const QString kSoundWatchTimer = QStringLiteral("tmrSoundWatch");
constexpr int kSilentRetriesBeforeReopen = 5;
// Looks further apart than this mean the user-interface thread was busy: the
// sound that came meanwhile may still be queued, so the wait starts again.
constexpr qint64 kWatchGapMs = 500;

// The seek waits where its first step without sound was: that step is taken
// again when the sound is back.
void pauseSeek(Station& st) {
    TuningState& t = st.tuning;
    RecorderState& r = st.recorder;
    if (t.seekDirection == 0) return;
    r.pausedSeekDirection = t.seekDirection;
    t.seekDirection = 0;
    NoteSeek(st);
    auto& unheard = st.panel.seekTunes;
    if (!unheard.empty()) {
        if (const HeardLevels::Tune* first = st.heardLevels.tune(unheard.front()))
            t.tuneMHz = first->mhz + (r.pausedSeekDirection == 1 ? -t.tuneStepMHz : t.tuneStepMHz);
        unheard.clear();
    }
    st.panel.seekStartTune = 0;
}

// Monitoring no longer wanted (the sweep stopped it): nothing waits for sound.
void endSoundRetries(Station& st) {
    st.operation.soundLost = false;
    st.recorder.pausedSeekDirection = 0;
    st.timer.soundRetry.setEnabled(false);
    ShowStatusCaption(st);
}

} // namespace

void wireSoundRecovery(Station& st) {
    Station* s = &st;
    st.timers.setHandler(kSoundRetryTimer, [s] { RetrySound(*s); });
    st.timers.setHandler(kSoundWatchTimer, [s] { WatchSoundFlow(*s); });
    // Handled once the stream's report has returned: the retries replace the
    // stream that is reporting.
    QObject* context = st.window ? static_cast<QObject*>(st.window) : QCoreApplication::instance();
    st.waveIn.onMonitorLost = [s, context = QPointer<QObject>(context)] {
        if (context) QTimer::singleShot(0, context, [s] { MarkSoundLost(*s); });
    };
    st.waveIn.onMonitorHeard = [s] { SoundBack(*s); };
}

void MarkSoundLost(Station& st) {
    RecorderState& r = st.recorder;
    if (!r.monitoringActive) return;
    // A recording on the same input has lost its sound too.
    st.waveIn.StopLostRecording();
    WaitForSound(st);
    if (st.operation.soundLost) return;
    st.operation.soundLost = true;
    r.silentRetries = 0;
    st.timer.soundRetry.setEnabled(true);
    ShowStatusCaption(st);
}

void WaitForSound(Station& st) {
    pauseSeek(st);
    if (st.link.pauseScans) st.link.pauseScans();
}

void RetrySound(Station& st) {
    RecorderState& r = st.recorder;
    if (!st.operation.soundLost) {
        st.timer.soundRetry.setEnabled(false);
        return;
    }
    if (!r.monitoringActive) {
        endSoundRetries(st);
        return;
    }
    // A stream whose server died never captures again: a fresh one replaces
    // it. A reopened stream can take a few seconds before its first sound on a
    // busy server; only one that stays silent for long is given up.
    if (st.waveIn.monitorOpen() && !st.waveIn.monitorLost() && ++r.silentRetries < kSilentRetriesBeforeReopen)
        return;
    r.silentRetries = 0;
    st.waveIn.StopMonitoring();
    QString quiet;
    st.waveIn.StartMonitoring(&quiet);
}

void WatchSoundFlow(Station& st) {
    RecorderState& r = st.recorder;
    WaveIn& in = st.waveIn;
    const qint64 now = st.services.clock->monotonicMs();
    // A lost sound is the retries' to watch; a stream that was never started
    // (or stopped on purpose) brings nothing and is not lost.
    const bool watched = r.monitoringActive && !st.operation.soundLost && in.monitorOpen() && in.monitorRunning() &&
                         !in.monitorLost();
    const qint64 chunks = in.monitorChunks();
    if (!watched || chunks != r.watchedChunks || now - r.soundWatchedMs > kWatchGapMs) {
        r.watchedChunks = chunks;
        r.soundSeenMs = now;
    }
    r.soundWatchedMs = now;
    if (!watched) return;
    const qint64 limit = chunks > 0 ? kSoundStallMs : kFirstSoundStallMs;
    if (now - r.soundSeenMs < limit) return;
    r.watchedChunks = -1;
    in.GiveUpStalledMonitoring(); // told through onMonitorLost, as a stream that ended
}

void SoundBack(Station& st) {
    RecorderState& r = st.recorder;
    if (!st.operation.soundLost) return;
    st.operation.soundLost = false;
    st.timer.soundRetry.setEnabled(false);
    ShowStatusCaption(st);
    if (r.pausedSeekDirection != 0 && st.tuning.seekDirection == 0)
        st.tuning.seekDirection = r.pausedSeekDirection;
    NoteSeek(st);
    r.pausedSeekDirection = 0;
    if (st.link.resumeScans) st.link.resumeScans();
}

} // namespace zorvan
