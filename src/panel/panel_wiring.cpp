#include "panel/panel_wiring.h"

#include "station/station.h"

namespace zorvan {

void wirePanel(Station&) {}

} // namespace zorvan
