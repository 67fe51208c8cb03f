#pragma once

namespace zorvan {

struct Station;

// Connects the link controls' events and timer ticks to their handlers.
void wireLink(Station& station);

} // namespace zorvan
