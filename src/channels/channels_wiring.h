#pragma once

namespace zorvan {

struct Station;

// Connects the channels controls' events and timer ticks to their handlers.
void wireChannels(Station& station);

} // namespace zorvan
