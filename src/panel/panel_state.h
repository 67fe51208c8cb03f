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

namespace zorvan {

// The receiver panel keeps every frequency it computes within 0.001 to 3300 MHz.
inline constexpr double kLowestTuneMHz = 0.001;
inline constexpr double kHighestTuneMHz = 3300;

inline double KeepInTuningRange(double mhz) {
    if (mhz > kHighestTuneMHz) return kHighestTuneMHz;
    if (mhz < kLowestTuneMHz) return kLowestTuneMHz;
    return mhz;
}

} // namespace zorvan
