#include "recorder/recorder_wiring.h"

#include "station/station.h"

namespace zorvan {

void wireRecorder(Station&) {}

} // namespace zorvan
