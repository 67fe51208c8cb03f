#pragma once

namespace zorvan {

struct Station;

// The signal level of what the receiver puts out now, from the heard levels:
// the peak of the latest sound of the tune in effect, on the meter's scale.
// It does not depend on the window being shown (the meter's bars and its
// signal measure stand still while it is minimized). Nothing is heard while
// the sound is lost or the capture has brought nothing lately.
double HeardSignalLevelNow(const Station& station);

} // namespace zorvan
