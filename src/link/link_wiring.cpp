#include "link/link_wiring.h"

#include "station/station.h"

namespace zorvan {

void wireLink(Station&) {}

} // namespace zorvan
