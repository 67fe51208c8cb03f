#pragma once

namespace zorvan {

struct Station;

// Loading of the main window, before it is first shown.
void startUp(Station& station);
// Closing of the main window.
void shutDown(Station& station);

} // namespace zorvan
