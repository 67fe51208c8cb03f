#pragma once

#include "platform/serial_device.h"

#include <QString>
#include <optional>

namespace zorvan {

// The device path of a port name as the operator types it: "COMn" or "COMn:"
// is /dev/ttyS(n-1), a text starting with "/" is a path already, and any other
// name is looked up under /dev/.
QString devicePathForPortName(const QString& portName);

// The line settings of a mode string "baud,parity,data bits,stop bits"
// ("38400,n,8,1"): parity n, e, o, m or s, data bits 5 to 8, stop bits 1, 1.5
// or 2, blanks allowed around the commas. Nothing for any other text.
std::optional<LineSettings> parseModeString(const QString& text);

} // namespace zorvan
