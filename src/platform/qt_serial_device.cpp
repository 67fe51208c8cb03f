#include "platform/serial_device.h"

#include <QDeadlineTimer>
#include <QSerialPort>

namespace zorvan {

static_assert(kUnsupportedSettingError == QSerialPort::UnsupportedOperationError);

namespace {

// The serial device on QSerialPort: lock file and exclusive open, blocking
// waits bounded by the timeouts set on the port.
class QtSerialDevice : public SerialDevice {
public:
    bool open(const QString& path, int& error) override {
        port_.close();
        port_.clearError();
        port_.setPortName(path);
        if (!port_.open(QIODevice::ReadWrite)) {
            error = port_.error();
            return false;
        }
        return true;
    }

    bool setTimeouts(const SerialTimeouts& timeouts, int& error) override {
        if (!port_.isOpen()) {
            error = QSerialPort::NotOpenError;
            return false;
        }
        timeouts_ = timeouts;
        return true;
    }

    bool applyLineSettings(const LineSettings& s, int& error) override {
        port_.clearError();
        // A terminal has one stop-bit switch: two stop bits, or one and a half at
        // five data bits. QSerialPort would accept 1.5 otherwise and keep one.
        if (s.stopBits == 1.5 && s.dataBits != 5) {
            error = QSerialPort::UnsupportedOperationError;
            return false;
        }
        const bool ok = port_.setBaudRate(s.baud) && port_.setDataBits(QSerialPort::DataBits(s.dataBits)) &&
                        port_.setParity(parityOf(s.parity)) && port_.setStopBits(stopBitsOf(s.stopBits)) &&
                        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!ok) error = port_.error() != QSerialPort::NoError ? port_.error() : QSerialPort::UnsupportedOperationError;
        return ok;
    }

    qint64 write(const QByteArray& bytes) override {
        if (!port_.isOpen()) return -1;
        if (bytes.isEmpty()) return 0;
        port_.clearError();
        const qint64 pendingBefore = port_.bytesToWrite();
        if (port_.write(bytes) != bytes.size()) return -1;
        QDeadlineTimer deadline(timeouts_.writeConstantMs + qint64(bytes.size()) * timeouts_.writePerByteMs);
        while (port_.bytesToWrite() > 0 && !deadline.hasExpired()) {
            if (!port_.waitForBytesWritten(int(deadline.remainingTime())) && port_.error() != QSerialPort::NoError &&
                port_.error() != QSerialPort::TimeoutError)
                break;
        }
        const qint64 left = port_.bytesToWrite();
        if (left > 0) port_.clear(QSerialPort::Output); // a write that timed out is not finished later
        if (port_.error() != QSerialPort::NoError && port_.error() != QSerialPort::TimeoutError) return -1;
        return std::max<qint64>(0, bytes.size() - std::max<qint64>(0, left - pendingBefore));
    }

    QByteArray read(int maxBytes) override {
        QByteArray got;
        if (!port_.isOpen() || maxBytes <= 0) return got;
        port_.clearError();
        QDeadlineTimer total(timeouts_.readTotalMs);
        QDeadlineTimer wait(timeouts_.readFirstByteMs);
        while (got.size() < maxBytes) {
            if (port_.bytesAvailable() == 0) {
                const qint64 ms = std::min(total.remainingTime(), wait.remainingTime());
                if (ms <= 0) break;
                if (!port_.waitForReadyRead(int(ms))) {
                    // A device gone away reports at once; stop rather than spin.
                    if (port_.error() != QSerialPort::NoError && port_.error() != QSerialPort::TimeoutError) break;
                    continue;
                }
            }
            const QByteArray part = port_.read(maxBytes - got.size());
            if (part.isEmpty()) continue;
            got += part;
            wait.setRemainingTime(timeouts_.readInterByteMs);
        }
        return got;
    }

    void flush() override {
        if (!port_.isOpen()) return;
        QDeadlineTimer deadline(timeouts_.writeConstantMs + port_.bytesToWrite() * timeouts_.writePerByteMs);
        while (port_.bytesToWrite() > 0 && !deadline.hasExpired())
            if (!port_.waitForBytesWritten(int(deadline.remainingTime()))) break;
        port_.flush();
    }

    void close() override {
        port_.close();
        port_.clearError();
    }

    bool isOpen() const override { return port_.isOpen(); }

private:
    static QSerialPort::Parity parityOf(char p) {
        switch (p) {
        case 'e': return QSerialPort::EvenParity;
        case 'o': return QSerialPort::OddParity;
        case 'm': return QSerialPort::MarkParity;
        case 's': return QSerialPort::SpaceParity;
        default: return QSerialPort::NoParity;
        }
    }
    static QSerialPort::StopBits stopBitsOf(double s) { return s == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop; }

    QSerialPort port_;
    SerialTimeouts timeouts_;
};

} // namespace

std::unique_ptr<SerialDevice> makeSystemSerialDevice() { return std::make_unique<QtSerialDevice>(); }

} // namespace zorvan
