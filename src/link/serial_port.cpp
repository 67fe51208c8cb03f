#include "link/serial_port.h"

namespace zorvan {

// Placeholder until the receiver link lands.
int SerialPort::SendText(const QString&) { return 0; }

} // namespace zorvan
