#include "platform/serial_device.h"

namespace zorvan {

std::unique_ptr<SerialDevice> makeSystemSerialDevice() { return nullptr; }

} // namespace zorvan
