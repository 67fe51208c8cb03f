#pragma once

#include "remote/rigctl_protocol.h"

#include <functional>

class QScrollBar;

namespace zorvan {
struct Station;
class BoxGate;
}

namespace zorvan::remote {

// The station as a network client sees it: settings go through the panel's
// own procedures (the enter buttons' tune path, the mode and filter buttons,
// the squelch and volume bars), queries read the shared state.
class StationRig : public RigBackend {
public:
    // Resolves the controls and timers it uses once.
    explicit StationRig(Station& station);

    RigReadings read() override;
    int setFrequency(double hz) override;
    int setMode(RigMode mode, long passbandHz) override;
    int setLevel(RigLevel level, double value) override;

    // A sweep, a hold, a channel scan or a seek runs: the receiver is theirs.
    bool busy() const;

private:
    // Why a setting cannot be made now (port closed, busy); kRigOk when it can.
    int refusal() const;
    // Makes a setting with no box opening: a client waits for its answer, and
    // a box's own event loop would run the station and other clients' commands
    // inside this one. What would have been shown goes to the caption and to
    // standard error, and the client is answered with an error.
    int withoutBoxes(const std::function<void()>& setting);

    Station& st_;
    BoxGate* boxGate_; // in front of the station's dialogs; null when it has none
    QScrollBar* volumeBar_;
    QScrollBar* squelchBar_;
};

// The S-meter reading of the signal measure, in dB relative to S9: 10 log10 of
// signalLevel (a power-like measure, the square of the gained meter width)
// with S9 at signalLevel 1000, held within S0 (-54) and S9+60.
int StrengthDb(double signalLevel);
// The passband that sits nearest to `passbandHz` among the filters a mode allows
// (0 the mode's default; -1 keeps `currentFilter` when allowed). A filter code.
const char* FilterFor(RigMode mode, long passbandHz, const char* currentFilter);

} // namespace zorvan::remote
