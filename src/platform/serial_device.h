#pragma once

#include <QByteArray>
#include <QString>

namespace zorvan {

// Line settings of a serial port, parsed from a mode string such as "38400,n,8,1".
struct LineSettings {
    int baud = 38400;
    char parity = 'n'; // n, e, o, m, s
    int dataBits = 8;  // 5..8
    double stopBits = 1; // 1, 1.5, 2
};

// One serial device: the hardware edge of the receiver link. Error numbers are
// whatever the platform reports (QSerialPort::SerialPortError values here).
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // Opens `path` for reading and writing, exclusively.
    virtual bool open(const QString& path, int& error) = 0;
    virtual bool applyLineSettings(const LineSettings& settings, int& error) = 0;
    // Writes all bytes or gives up after `timeoutMs`; the number written, -1 on error.
    virtual qint64 write(const QByteArray& bytes, int timeoutMs) = 0;
    // Up to `maxBytes`: waits `firstByteMs` for the first byte, then stops when
    // `interByteMs` pass without a further byte. Empty when nothing came.
    virtual QByteArray read(int maxBytes, int firstByteMs, int interByteMs) = 0;
    virtual void flush() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace zorvan

#include <memory>

namespace zorvan {
// The real serial device of this machine (QSerialPort).
std::unique_ptr<SerialDevice> makeSystemSerialDevice();
} // namespace zorvan
