#include "recorder/sound_pace.h"

#include "link/tuning_state.h"
#include "platform/clock.h"
#include "recorder/recorder_state.h"
#include "recorder/wave_in.h"
#include "station/station.h"

namespace zorvan {

namespace {

qint64 nowMs(const Station& st) {
    return st.services.clock ? st.services.clock->monotonicMs() : 0;
}

} // namespace

bool SoundWantedPromptly(const Station& st) {
    const StationTimers& t = st.timer;
    return t.sweepStep.isEnabled() || t.hold.isEnabled() || t.channelStep.isEnabled() ||
           t.channelResume.isEnabled() || st.tuning.seekDirection != 0 || st.waveIn.recordingActive() ||
           st.recorder.autoRecordEnabled != 0;
}

void PromptSoundNow(Station& st) {
    st.recorder.promptSoundWantedMs = nowMs(st);
    st.waveIn.setSoundPace(SoundPace::Prompt);
}

void KeepSoundPace(Station& st) {
    if (SoundWantedPromptly(st)) {
        PromptSoundNow(st);
        return;
    }
    if (nowMs(st) - st.recorder.promptSoundWantedMs >= kPromptSoundRestMs)
        st.waveIn.setSoundPace(SoundPace::Batched);
}

} // namespace zorvan
