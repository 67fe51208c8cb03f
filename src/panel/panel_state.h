#pragma once

#include <QString>
#include <array>

namespace zorvan {

// State of the receiver panel's own controls: keypad, levels, antenna, seek.
struct PanelState {
    // Keypad
    int keypadFraction = 0;
    int keypadIntCount = 0;
    int keypadFracCount = 0;
    std::array<int, 5> keypadIntDigits{};  // [1..4]
    std::array<int, 4> keypadFracDigits{}; // [1..3]
    double keypadMHz = 0;

    // Volume, squelch, antenna
    int volumeLevel = 0;
    QString volumeCommand;
    double squelchLevel = 0;
    QString squelchCommand;
    QString squelchPercentText;
    int antennaState = 0; // 0 on, 1 off
    QString antennaCommand;

    // Automatic recording of the seek loop
    double autoRecordThreshold = 0;
    double autoRecordEndTime = 0;
};

} // namespace zorvan
