#pragma once

#include "support/operator_input.h"
#include "support/window_rig.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace zorvan::test {

// A sound server of the test's own: null sink "rx" whose monitor, remapped as
// "rxin", is the default source. Nothing else plays into it, and stopping it
// disturbs no other test. PULSE_SERVER points this process (and the simulator
// it starts) at it; it must be up before the first capture device is opened.
// PulseAudio, or with ZORVAN_SOUND_SERVER=pipewire PipeWire with its PulseAudio
// server and WirePlumber under a session bus of their own.
class PrivateSoundServer {
public:
    // `Bare`: no sink and no source at all, as a fresh server of a user's
    // (PipeWire's PulseAudio server keeps a dummy sink of its own).
    enum class Devices { Remapped, Bare };
    explicit PrivateSoundServer(Devices devices = Devices::Remapped);
    ~PrivateSoundServer();
    // Empty when the server runs; otherwise why it does not.
    QString why() const { return why_; }
    // The server goes away (killed with SIGKILL, as a crash would end it).
    void kill();
    // A new server on the same address, with the same devices; false (and
    // why() says so) when it does not come up.
    bool start();
    // Runs pactl on this server; its output (empty when it failed).
    QString pactl(const QStringList& args) const;
    // A 440 Hz tone into "rx" until the server goes away (PulseAudio's own
    // sine module, a looping player on PipeWire); false when it cannot start.
    bool playTone();

private:
    bool startPulseAudio(const QString& socket);
    bool startPipeWire();
    void stopTone();

    QTemporaryDir dir_;
    QProcess server_;
    QProcess tone_;
    QString why_;
    QString address_;
    Devices devices_;
    bool pipeWire_;
};

// zorvan-rxsim as a child process on its own pseudo-terminal, playing into "rx".
class RxSim {
public:
    enum class Audio { Played, None };
    // `bandText`: the band file's content; the default band when empty.
    // `linkPath`: also reachable under this stable name (--link), as a USB
    // adapter keeps its name when it comes back.
    explicit RxSim(const QByteArray& bandText = {}, Audio audio = Audio::Played, const QString& linkPath = {});
    ~RxSim();
    // The pseudo-terminal the station opens; empty when the simulator did not start.
    QString device() const { return device_; }
    QString why() const { return why_; }
    // Every line the simulator printed so far ("tune 145500000 05 03", …).
    QStringList log();
    // Waits until a printed line equals `line`; false when none has after `limitMs`
    // (a guard against hanging, not a measure of speed).
    bool waitForLine(const QString& line, int limitMs = 20000);
    // The frequency of the last tune command the simulator took; -1 before any.
    long long lastTunedHz();
    // The simulator dies: its end of the pseudo-terminal goes with it.
    void kill();

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString device_, why_;
    QStringList lines_;
    QByteArray partial_;
};

// The real main window on the real serial device and the real capture device
// (or the fake one, where a test needs no sound).
struct RealPartsRig {
    enum class Capture { Real, Fake };
    explicit RealPartsRig(Capture capture = Capture::Real);

    std::unique_ptr<SerialDevice> serialDevice = makeSystemSerialDevice();
    std::unique_ptr<AudioInput> audioInput;
    std::unique_ptr<WindowRig> owner;
    WindowRig& rig;
    OperatorInput op{rig.controls()};

    // Puts the device into the port box and presses "Open Port".
    void openPort(const QString& device);
    // Keypad digits, then the keypad's "enter".
    void tuneFromKeypad(const QString& mhz);
    // Types into a text box (one line or several) as the operator does: select
    // all, delete, then the keys.
    void type(const char* box, const QString& text);
    // Picks a combo entry with the arrow keys.
    void choose(const char* combo, int index);
    int leftBarWidth();
    // Waits until the monitoring capture delivers: a new stream on a sound server
    // can take a few seconds before its first buffer, and a seek started earlier
    // would run past a station unheard. False when nothing came after `limitMs`.
    bool waitForCapture(int limitMs = 20000);
};

} // namespace zorvan::test
