#include "app/control_tables.h"

namespace zorvan {

using K = ControlKind;

ControlTable channelPanelControls() {
    return {};
}

} // namespace zorvan
