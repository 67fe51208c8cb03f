/*
 * Joins the five panel tables, window frame first, keeping the order of rows within each and so
 * the stacking.
 */
#include "app/control_tables.h"

namespace zorvan {

ControlTable allWindowControls() {
    ControlTable all;
    for (auto part : {windowFrameControls, startPageControls, recorderPanelControls, channelPanelControls,
                      receiverPanelControls}) {
        ControlTable t = part();
        all.insert(all.end(), t.begin(), t.end());
    }
    return all;
}

} // namespace zorvan
