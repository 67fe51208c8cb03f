#pragma once

#include "platform/timer_table.h"

namespace zorvan {

// The window's thirteen timers with their intervals and design states.
void addWindowTimers(TimerTable& timers);

} // namespace zorvan
