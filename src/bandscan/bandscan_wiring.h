#pragma once

namespace zorvan {

struct Station;

// Connects the bandscan controls' events and timer ticks to their handlers.
void wireBandscan(Station& station);

} // namespace zorvan
