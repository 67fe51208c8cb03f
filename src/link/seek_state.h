#pragma once

#include "link/tuning_state.h"
#include "station/station.h"

namespace zorvan {

// Told by whatever starts, stops or pauses the seek, or switches its loop (the
// receiver panel's) on or off: the seek runs while it has a direction and its
// loop runs; one waiting behind another panel or for the sound does not.
inline void NoteSeek(Station& st) {
    st.operation.seeking = st.tuning.seekDirection != 0 && st.timer.seek.isEnabled();
}

} // namespace zorvan
