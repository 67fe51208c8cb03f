#pragma once

namespace zorvan {

struct Station;

// Connects the recorder controls' events and timer ticks to their handlers.
void wireRecorder(Station& station);

} // namespace zorvan
