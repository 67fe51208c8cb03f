#pragma once

#include "platform/control_declaration.h"

namespace zorvan {

// The window's controls, one table per panel. Together, in this order, they
// make the whole window: top-level elements first, in stacking order (top first).
ControlTable windowFrameControls();    // tab strip, top row, spectrum, the four panels
ControlTable startPageControls();      // Frame4
ControlTable recorderPanelControls();  // Frame5
ControlTable channelPanelControls();   // Frame3
ControlTable receiverPanelControls();  // Frame1

ControlTable allWindowControls();

} // namespace zorvan
