#pragma once

namespace zorvan {

struct Station;

// The tab strip and the two mode buttons of the receiver panel.
void wirePanelSwitching(Station& station);

// The four switches.
void ShowManualControlTab(Station& station);  // tab 1
void ShowChannelScanTab(Station& station);    // tab 2
void ReceiverControlMode(Station& station);   // Command95
void RangeScanMode(Station& station);         // Command96

} // namespace zorvan
