#pragma once

namespace zorvan {

class SerialDevice;
class AudioInput;
class Clock;
class Dialogs;
class VirtualTime;

// The hardware edge of the station: real adapters in the program, fakes in tests.
struct Services {
    SerialDevice* serial = nullptr;
    AudioInput* audio = nullptr;
    Clock* clock = nullptr;
    Dialogs* dialogs = nullptr;
    // When set, the window's timers run on this time instead of Qt's event
    // loop (a simulation of the whole station; tests that let timers interleave).
    VirtualTime* virtualTime = nullptr;
};

} // namespace zorvan
