#include "recorder/recording_control.h"

#include "station/station.h"

namespace zorvan {

// Placeholders until the sound recorder lands.
void EnableRecording(Station&) {}
void DisableRecording(Station&) {}

} // namespace zorvan
