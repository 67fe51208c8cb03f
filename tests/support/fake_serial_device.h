#pragma once

#include "platform/serial_device.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QStringList>
#include <memory>
#include <vector>

namespace zorvan::test {

// A serial device that records every write call; reads return what the test
// queued. Each step of opening can be made to fail with an error number.
class FakeSerialDevice : public SerialDevice {
public:
    bool open(const QString& path, int& error) override {
        openedPath = path;
        ++opens;
        lost_ = false;
        if (openError || unplugged) {
            error = openError ? openError : 1; // QSerialPort::DeviceNotFoundError
            return false;
        }
        open_ = true;
        return true;
    }
    bool setTimeouts(const SerialTimeouts& t, int& error) override {
        timeouts = t;
        error = timeoutsError;
        return timeoutsError == 0;
    }
    bool applyLineSettings(const LineSettings& s, int& error) override {
        lineSettings = s;
        error = lineError;
        return lineError == 0;
    }
    qint64 write(const QByteArray& bytes) override {
        if (!open_) return -1;
        if (unplugged) {
            lost_ = true; // EIO from a line that hung up
            return -1;
        }
        writes << bytes;
        return bytes.size();
    }
    QByteArray read(int maxBytes) override {
        if (open_ && unplugged) lost_ = true;
        if (!open_ || replies.isEmpty()) return {};
        QByteArray r = replies.takeFirst();
        if (r.size() > maxBytes) {
            replies.prepend(r.mid(maxBytes));
            r.truncate(maxBytes);
        }
        return r;
    }
    void flush() override { ++flushes; }
    void close() override {
        if (open_) ++closes;
        open_ = false;
        lost_ = false;
    }
    bool isOpen() const override { return open_; }
    bool lineLost() const override { return lost_; }
    OpenDenial openDenial() const override { return open_ ? OpenDenial{} : denial; }

    QByteArray written() const { return writes.join(); }

    int openError = 0;     // non-zero: open fails with it
    int timeoutsError = 0; // non-zero: setting the timeouts fails with it
    int lineError = 0;     // non-zero: applying the line settings fails with it
    // With openError: the system refused this user the device (EACCES), which
    // belongs to denial.group.
    OpenDenial denial;
    // The device is gone (adapter pulled, peer ended): writes and reads fail
    // with a device error, opening fails, until it is false again.
    bool unplugged = false;

    QString openedPath;
    int opens = 0;
    int closes = 0;
    int flushes = 0;
    SerialTimeouts timeouts;
    LineSettings lineSettings;
    QByteArrayList writes;
    QByteArrayList replies;

private:
    bool open_ = false;
    bool lost_ = false;
};

// The real serial device of this machine with its write calls and flushes
// counted, so the pieces a text is split into can be told apart on a byte stream.
class RecordingSerialDevice : public SerialDevice {
public:
    bool open(const QString& path, int& error) override { return real->open(path, error); }
    bool setTimeouts(const SerialTimeouts& t, int& error) override { return real->setTimeouts(t, error); }
    bool applyLineSettings(const LineSettings& s, int& error) override { return real->applyLineSettings(s, error); }
    qint64 write(const QByteArray& bytes) override {
        writeSizes.push_back(bytes.size());
        writeStartsNs.push_back(sinceCreated.nsecsElapsed());
        return real->write(bytes);
    }
    QByteArray read(int maxBytes) override { return real->read(maxBytes); }
    void flush() override {
        ++flushes;
        real->flush();
    }
    void close() override { real->close(); }
    bool isOpen() const override { return real->isOpen(); }
    bool lineLost() const override { return real->lineLost(); }
    OpenDenial openDenial() const override { return real->openDenial(); }

    std::unique_ptr<SerialDevice> real = makeSystemSerialDevice();
    std::vector<qsizetype> writeSizes;
    // When each write call began, in nanoseconds since the device was made.
    std::vector<qint64> writeStartsNs;
    QElapsedTimer sinceCreated = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    int flushes = 0;
};

} // namespace zorvan::test
