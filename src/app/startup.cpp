#include "app/startup.h"

#include "station/station.h"

namespace zorvan {

void startUp(Station&) {}

void shutDown(Station&) {}

} // namespace zorvan
