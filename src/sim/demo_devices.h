#pragma once

#include "platform/audio_input.h"
#include "platform/serial_device.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>

namespace zorvan::sim {

class SimReceiver;
class StateHistory;

// What the port name box shows in the demo: every name opens the simulated receiver.
inline constexpr char kDemoPortName[] = "SIM:";

// The serial device of the demo: whatever path is opened, the bytes go to the
// simulated receiver and its answers come back.
class SimSerialDevice : public SerialDevice {
public:
    explicit SimSerialDevice(SimReceiver& receiver) : receiver_(receiver) {}
    bool open(const QString& path, int& error) override;
    bool setTimeouts(const SerialTimeouts&, int&) override { return open_; }
    bool applyLineSettings(const LineSettings&, int&) override { return open_; }
    qint64 write(const QByteArray& bytes) override;
    QByteArray read(int maxBytes) override;
    void flush() override {}
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

private:
    SimReceiver& receiver_;
    bool open_ = false;
};

// From a retune to its sound, as `zorvan --measure-delay` finds it on the
// simulator's path through PulseAudio; the station's default receiver delay
// is the same figure, so the demo is right out of the box. `--demo-delay MS`
// gives the demo a slower receiver, to be measured with `--demo --measure-delay`.
inline constexpr int kDemoReceiverDelayMs = 8;

// The sound card of the demo: capture streams that deliver the simulated
// receiver's line output in real time, a few milliseconds at a time, each
// sample `delayMs` after the receiver put it out. Every stream runs on one
// simulator clock, so the meter and a recording hear the same moment of an
// intermittent station. It follows the receiver's commands through its
// command hook.
class SimAudioInput : public AudioInput {
public:
    explicit SimAudioInput(SimReceiver& receiver, int delayMs = kDemoReceiverDelayMs);
    std::unique_ptr<AudioStream> open(const AudioFormat& format, Sink sink, QString& errorText) override;

private:
    SimReceiver& receiver_;
    int delayMs_;
    QElapsedTimer sinceStart_;              // the simulator's clock
    std::shared_ptr<StateHistory> history_; // what the receiver was set to, on that clock
};

} // namespace zorvan::sim
