#pragma once

#include <QString>

namespace zorvan {

class SerialDevice;

// The serial channel to the receiver (one per program).
class SerialPort {
public:
    explicit SerialPort(SerialDevice* device) : device_(device) {}

private:
    SerialDevice* device_;
};

} // namespace zorvan
