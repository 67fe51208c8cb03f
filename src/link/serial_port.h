#pragma once

#include <QString>

namespace zorvan {

class SerialDevice;

// The serial channel to the receiver (one per program).
class SerialPort {
public:
    explicit SerialPort(SerialDevice* device) : device_(device) {}

    // Writes a text to the receiver; dropped silently while the port is closed.
    int SendText(const QString& text);

private:
    SerialDevice* device_;
};

} // namespace zorvan
