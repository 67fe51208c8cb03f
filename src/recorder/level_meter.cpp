#include "recorder/level_meter.h"

#include "station/station.h"

namespace zorvan {

// Placeholders until the sound recorder lands.
void UpdateSignalLevel(Station&) {}
void EnsureLevelMonitoring(Station&) {}

} // namespace zorvan
