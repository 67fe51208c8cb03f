#pragma once

#include "platform/picture_box.h"

#include <QColor>
#include <QString>
#include <array>
#include <vector>

namespace zorvan {

// One text of the status display.
struct StatusItem {
    double x = 0, y = 0, size = 0;
    QString text;
    QColor color;
    bool operator==(const StatusItem&) const = default;
};

// State of the receiver panel's own controls: keypad, levels, antenna, seek.
struct PanelState {
    // The seek's own tunes (HeardLevels ids) whose sound is not judged yet,
    // oldest first, and the tune it started on.
    std::vector<qint64> seekTunes;
    qint64 seekStartTune = 0;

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

    // What the tick-driven pictures show now, so an unchanged tick draws nothing.
    DrawnContent<std::vector<StatusItem>> statusDrawn; // Picture3
    DrawnContent<int> levelBarDrawn;                   // Picture4: top of the bar, in pixels
    DrawnContent<double> tuningMarkDrawn;              // Picture6: where the mark is, in twips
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
