#pragma once

#include "platform/timer_table.h"
#include "station/station_timers.h"

namespace zorvan {

// The window's thirteen timers with their intervals and design states.
void addWindowTimers(TimerTable& timers);
// Those of them code switches or asks, found once after they are added.
StationTimers FindStationTimers(TimerTable& timers);

} // namespace zorvan
