#pragma once

namespace zorvan {

struct Station;

// Connects the panel controls' events and timer ticks to their handlers.
void wirePanel(Station& station);

} // namespace zorvan
