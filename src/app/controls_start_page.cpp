#include "app/control_tables.h"

namespace zorvan {

using K = ControlKind;

ControlTable startPageControls() {
    return {};
}

} // namespace zorvan
