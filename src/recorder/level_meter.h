#pragma once

namespace zorvan {

struct Station;

// gainedLevel and signalLevel from the width of the left level bar.
void UpdateSignalLevel(Station& station);
// Starts the monitoring stream when it is not running and puts the meter on decibels.
void EnsureLevelMonitoring(Station& station);

} // namespace zorvan
