#include "app/panel_switching.h"

#include "station/station.h"

namespace zorvan {

void wirePanelSwitching(Station&) {}

} // namespace zorvan
