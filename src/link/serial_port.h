#pragma once

#include "platform/serial_device.h"

#include <QString>
#include <functional>

namespace zorvan {

class Dialogs;

// The serial channel to the receiver (one per program). Text goes out and comes
// back unchanged, one byte per character; nothing is framed or parsed here.
class SerialPort {
public:
    explicit SerialPort(SerialDevice* device) : device_(device) {}

    // Longest text written in one call; longer texts go out in pieces of this size.
    static constexpr int kMaxChunk = 255;
    // A read takes what has already arrived and never waits: the receiver speaks
    // only when asked, so a waiting read would hold the window once a second for
    // nothing. A write of n bytes gives up after 10 + n ms.
    static constexpr SerialTimeouts kTimeouts{.readFirstByteMs = 0,
                                              .readInterByteMs = 0,
                                              .readTotalMs = 0,
                                              .writeConstantMs = 10,
                                              .writePerByteMs = 1};

    // Opens and configures the port; on failure shows why (titled `title`),
    // leaves the port closed and returns false.
    bool OpenPort(const QString& portName, const QString& settings, Dialogs& dialogs, const QString& title);
    // Writes a text; the bytes the last write call reports (0 for a split text
    // or an error). Dropped silently while the port is closed.
    int SendText(const QString& text);
    // What has arrived (up to 255 bytes), without waiting; empty when nothing
    // has (the port is flushed then).
    QString ReadText();
    // Hands buffered output on to the line without waiting for it to be sent.
    void FlushPort();
    void ClosePort();
    bool isOpen() const { return device_ && device_->isOpen(); }
    // Called once when a write or read finds the device gone (see
    // SerialDevice::lineLost), again only after the port was opened anew.
    void onLineLost(std::function<void()> f) { lineLost_ = std::move(f); }

private:
    void checkLine();

    SerialDevice* device_;
    std::function<void()> lineLost_;
    bool lostReported_ = false;
};

} // namespace zorvan
