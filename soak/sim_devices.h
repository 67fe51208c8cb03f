#pragma once

#include "platform/audio_input.h"
#include "platform/serial_device.h"
#include "platform/virtual_time.h"
#include "soak/fair_receiver.h"

#include <functional>
#include <random>
#include <vector>

namespace zorvan::soak {

// The receiver's serial line on virtual time. `lineDown` is an unplugged
// adapter: writes fail, the device reports the line lost, opens fail.
class SoakSerialDevice : public SerialDevice {
public:
    SoakSerialDevice(FairReceiver& receiver, VirtualTime& time) : receiver_(receiver), time_(time) {}
    bool open(const QString& path, int& error) override;
    bool setTimeouts(const SerialTimeouts&, int&) override { return open_; }
    bool applyLineSettings(const LineSettings&, int&) override { return open_; }
    qint64 write(const QByteArray& bytes) override;
    QByteArray read(int maxBytes) override;
    void flush() override {}
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool lineLost() const override { return lost_; }

    void setLineDown(bool down) { down_ = down; }
    // The process that had the port open is gone: the system closes it.
    void processGone() {
        open_ = false;
        lost_ = false;
    }
    // Every write, for the trace.
    std::function<void(const QByteArray&)> onWrite;

private:
    FairReceiver& receiver_;
    VirtualTime& time_;
    bool open_ = false;
    bool down_ = false;
    bool lost_ = false;
};

// The sound card hands over every 2 to kMaxHandOverGapMs ms what was captured
// until 1 to kMaxHandOverLagMs ms before.
inline constexpr int kMaxHandOverGapMs = 12;
inline constexpr int kMaxHandOverLagMs = 20;

// The sound card on virtual time: each open stream hands over the receiver's
// line output in chunks of varying size, each some milliseconds after it was
// captured, as a sound server does; batched when the station asks for it.
// Faults: the server unreachable (opens fail), a stream that fails, a stream
// that stalls without saying so.
class SoakSoundCard : public AudioInput {
public:
    SoakSoundCard(FairReceiver& receiver, VirtualTime& time, unsigned seed);
    ~SoakSoundCard() override;
    std::unique_ptr<AudioStream> open(const AudioFormat& format, Sink sink, QString& errorText) override;

    class Stream;
    void setUnreachable(bool on) { unreachable_ = on; }
    // The running stream with that channel count (2: monitoring), or null.
    Stream* stream(int channels) const;
    void failStream(Stream* s);
    void stallStream(Stream* s, bool stalled);
    // The process that had the streams is gone: the server drops them without
    // a word to anyone, and nothing of them runs again.
    void processGone();

private:
    friend class Stream;
    FairReceiver& receiver_;
    VirtualTime& time_;
    std::mt19937 rng_;
    bool unreachable_ = false;
    std::vector<Stream*> streams_;
};

} // namespace zorvan::soak
