#pragma once

namespace zorvan {

struct Station;

// How long after the last thing that wanted prompt sound the capture turns
// batched: an operator stepping through frequencies by hand keeps it prompt.
inline constexpr int kPromptSoundRestMs = 2000;

// Something decides by the monitoring sound now or soon: a sweep or its hold,
// a seek, a channel scan, a recording or an armed automatic recording.
bool SoundWantedPromptly(const Station& station);
// A tune was written (every operation's first step is one): the capture
// turns prompt at once, before any sound of that tune is judged.
void PromptSoundNow(Station& station);
// On the recorder's tick: prompt while wanted, batched once nothing has
// wanted it for kPromptSoundRestMs.
void KeepSoundPace(Station& station);

} // namespace zorvan
