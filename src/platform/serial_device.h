#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace zorvan {

// Line settings of a serial port, parsed from a mode string such as "38400,n,8,1".
struct LineSettings {
    int baud = 38400;
    char parity = 'n'; // n, e, o, m, s
    int dataBits = 8;  // 5..8
    double stopBits = 1; // 1, 1.5, 2
};

// How long reads and writes may wait, in milliseconds. A read ends when
// `readFirstByteMs` pass before the first byte, when `readInterByteMs` pass
// without a further byte, or at `readTotalMs` at the latest; with all three 0 it
// takes only the bytes already there and never waits. A write of n bytes gives
// up after writeConstantMs + n x writePerByteMs.
struct SerialTimeouts {
    int readFirstByteMs = 0;
    int readInterByteMs = 0;
    int readTotalMs = 0;
    int writeConstantMs = 0;
    int writePerByteMs = 0;
};

// The error number shown for a mode string that cannot be read: it has no device
// error of its own, so it reports the device's "unsupported setting" error
// (QSerialPort::UnsupportedOperationError).
inline constexpr int kUnsupportedSettingError = 7;

// Why the last open failed when the system refused this user the device
// (EACCES): the group that owns the device, so that the user can be told which
// group to join. `denied` is false for every other failure (missing, busy, locked).
struct OpenDenial {
    bool denied = false;
    QString group; // empty when the owner group is unknown
};

// One serial device: the hardware edge of the receiver link. Error numbers are
// whatever the platform reports (QSerialPort::SerialPortError values here).
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // Opens `path` for reading and writing, exclusively.
    virtual bool open(const QString& path, int& error) = 0;
    virtual bool setTimeouts(const SerialTimeouts& timeouts, int& error) = 0;
    virtual bool applyLineSettings(const LineSettings& settings, int& error) = 0;
    // Writes under the write timeout; the number of bytes written, -1 on error.
    // Bytes not written when the time is up are not sent; bytes counted as
    // written are never dropped afterwards.
    virtual qint64 write(const QByteArray& bytes) = 0;
    // Up to `maxBytes` under the read timeouts; empty when nothing came or on error.
    virtual QByteArray read(int maxBytes) = 0;
    // Hands output still buffered in this process to the line; never waits for
    // it to be transmitted.
    virtual void flush() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // True once a write or read failed with a device error (the line hung up,
    // the adapter was unplugged): the device is gone, not merely silent.
    // Cleared by the next open.
    virtual bool lineLost() const { return false; }
    // After a failed open: whether it failed for lack of permission.
    virtual OpenDenial openDenial() const { return {}; }
};

// The real serial device of this machine (QSerialPort).
std::unique_ptr<SerialDevice> makeSystemSerialDevice();

} // namespace zorvan
