#include "platform/serial_device.h"
#include "platform/serial_port_list.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace zorvan {

static_assert(kUnsupportedSettingError == QSerialPort::UnsupportedOperationError);

namespace {

// The serial device on QSerialPort: lock file and exclusive open, waits
// bounded by the timeouts set on the port (none for reads with zero timeouts).
class QtSerialDevice : public SerialDevice {
public:
    bool open(const QString& path, int& error) override {
        port_.close();
        port_.clearError();
        lost_ = false;
        denial_ = {};
        port_.setPortName(path);
        if (!port_.open(QIODevice::ReadWrite)) {
            error = port_.error();
            // QSerialPort reports a refused open, a busy device and a held lock
            // file alike; only the device's own permissions tell them apart.
            if (error == QSerialPort::PermissionError) denial_ = accessDenial(path);
            return false;
        }
        // Writes wait in poll() under their timeout, never in write() itself.
        const int fd = int(port_.handle());
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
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

    // Writes straight to the terminal, as much as it takes before the time is
    // up. Bytes it took stay queued in the system and reach the peer in order;
    // the rest of this write is never sent. Nothing goes through QSerialPort's
    // own buffer, so no later write or timeout can drop bytes already counted.
    qint64 write(const QByteArray& bytes) override {
        if (!port_.isOpen()) return -1;
        if (bytes.isEmpty()) return 0;
        const int fd = int(port_.handle());
        QDeadlineTimer deadline(timeouts_.writeConstantMs + qint64(bytes.size()) * timeouts_.writePerByteMs);
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                noteDeviceError(errno);
                return done > 0 ? done : -1;
            }
            const qint64 ms = deadline.remainingTime();
            if (ms <= 0) break;
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, int(ms)) < 0 && errno != EINTR) return done > 0 ? done : -1;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
                lost_ = true;
                return done > 0 ? done : -1;
            }
        }
        return done;
    }

    QByteArray read(int maxBytes) override {
        QByteArray got;
        if (!port_.isOpen() || maxBytes <= 0) return got;
        port_.clearError();
        QDeadlineTimer total(timeouts_.readTotalMs);
        QDeadlineTimer wait(timeouts_.readFirstByteMs);
        while (got.size() < maxBytes) {
            if (port_.bytesAvailable() == 0) {
                const qint64 ms = std::max<qint64>(0, std::min(total.remainingTime(), wait.remainingTime()));
                // With no time left, one look at the line that does not wait:
                // bytes already there are taken, nothing more is waited for.
                if (!port_.waitForReadyRead(int(ms))) {
                    if (ms == 0) break;
                    // A device gone away reports at once; stop rather than spin.
                    if (port_.error() == QSerialPort::ResourceError || port_.error() == QSerialPort::ReadError)
                        lost_ = true;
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

    // Writes go straight to the terminal, so nothing waits in this process; the
    // line is not drained (no tcdrain), so the poll's flush never waits either.
    void flush() override {
        if (port_.isOpen()) port_.flush();
    }

    void close() override {
        port_.close();
        port_.clearError();
        lost_ = false;
    }

    bool isOpen() const override { return port_.isOpen(); }
    // QSerialPort may meet the hang-up first, in its own read notification.
    bool lineLost() const override { return lost_ || port_.error() == QSerialPort::ResourceError; }
    OpenDenial openDenial() const override { return denial_; }

private:
    // Errors that mean the device itself is gone, not a passing refusal.
    void noteDeviceError(int err) {
        if (err == EIO || err == ENXIO || err == ENODEV || err == EPIPE) lost_ = true;
    }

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
    bool lost_ = false;
    OpenDenial denial_;
};

} // namespace

std::unique_ptr<SerialDevice> makeSystemSerialDevice() { return std::make_unique<QtSerialDevice>(); }

} // namespace zorvan
