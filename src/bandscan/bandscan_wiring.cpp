#include "bandscan/bandscan_wiring.h"

#include "station/station.h"

namespace zorvan {

void wireBandscan(Station&) {}

} // namespace zorvan
