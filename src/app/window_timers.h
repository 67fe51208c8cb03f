#pragma once

#include "platform/timer_table.h"
#include "station/station_timers.h"

namespace zorvan {

// The window's timers (the form's thirteen and the station's own four) with their intervals and first states.
void addWindowTimers(TimerTable& timers);
// Those of them code switches or asks, found once after they are added.
StationTimers FindStationTimers(TimerTable& timers);

} // namespace zorvan
