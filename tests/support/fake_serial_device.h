#pragma once

#include "platform/serial_device.h"

#include <QByteArrayList>

namespace zorvan::test {

// A serial device that records every write call; reads return what the test queued.
class FakeSerialDevice : public SerialDevice {
public:
    bool open(const QString& path, int& error) override {
        openedPath = path;
        error = 0;
        open_ = true;
        return true;
    }
    bool applyLineSettings(const LineSettings&, int& error) override {
        error = 0;
        return true;
    }
    qint64 write(const QByteArray& bytes, int) override {
        writes << bytes;
        return bytes.size();
    }
    QByteArray read(int, int, int) override {
        if (replies.isEmpty()) return {};
        return replies.takeFirst();
    }
    void flush() override {}
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

    QByteArray written() const { return writes.join(); }

    QString openedPath;
    QByteArrayList writes;
    QByteArrayList replies;

private:
    bool open_ = false;
};

} // namespace zorvan::test
