#include "app/control_tables.h"

namespace zorvan {

using K = ControlKind;

ControlTable recorderPanelControls() {
    return {};
}

} // namespace zorvan
