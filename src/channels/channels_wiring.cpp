#include "channels/channels_wiring.h"

#include "station/station.h"

namespace zorvan {

void wireChannels(Station&) {}

} // namespace zorvan
