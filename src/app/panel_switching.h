#pragma once

namespace zorvan {

struct Station;

// The tab strip and the two mode buttons of the receiver panel.
void wirePanelSwitching(Station& station);

} // namespace zorvan
