#include "app/control_tables.h"

namespace zorvan {

using K = ControlKind;

ControlTable receiverPanelControls() {
    return {};
}

} // namespace zorvan
