#pragma once

namespace zorvan {

class SerialDevice;
class AudioInput;
class Clock;
class Dialogs;

// The hardware edge of the station: real adapters in the program, fakes in tests.
struct Services {
    SerialDevice* serial = nullptr;
    AudioInput* audio = nullptr;
    Clock* clock = nullptr;
    Dialogs* dialogs = nullptr;
};

} // namespace zorvan
