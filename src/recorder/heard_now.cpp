#include "recorder/heard_now.h"

#include "platform/clock.h"
#include "recorder/heard_levels.h"
#include "recorder/level_meter.h"
#include "recorder/recorder_state.h"
#include "recorder/wave_in.h"
#include "station/station.h"

namespace zorvan {

namespace {
// How much of the latest sound tells what is heard now.
constexpr qint64 kLatestSoundMs = 80;
// Capture that has brought nothing for this long is not heard from: its last
// sound is not what the receiver puts out now.
constexpr qint64 kStaleCaptureMs = 500;
} // namespace

double HeardSignalLevelNow(const Station& st) {
    const HeardLevels& h = st.heardLevels;
    if (st.operation.soundLost || !st.waveIn.monitorRunning() || st.waveIn.monitorLost()) return 0;
    const qint64 capturedUntil = qint64(h.capturedUntilMs());
    if (st.services.clock && st.services.clock->monotonicMs() - capturedUntil > kStaleCaptureMs) return 0;
    const HeardLevels::Heard heard = h.heard(h.latest(), capturedUntil - kLatestSoundMs);
    return heard.any() ? LevelOfPeak(st, heard.peak) : 0;
}

} // namespace zorvan
