#pragma once

#include "recorder/heard_levels.h"

#include <QString>
#include <array>

namespace zorvan {

struct Station;
struct TuningState;

// Sets the four digit groups of the tune command from tuneMHz in whole hertz.
void SplitFrequency(TuningState& tuning);
// Builds the tune command and writes it when it differs from the last one written.
// Frequencies outside 0 <= f < 10 000 MHz build and write nothing: their command
// would carry a minus sign or an extra digit the receiver cannot take.
void SendTuneCommand(Station& station);
// Notes in the station's HeardLevels that what the receiver hears changes now
// (a tune, or a squelch or antenna change of a range load) at tuneMHz; the id.
HeardLevels::Id NoteTuneWritten(Station& station);
// prefix + the level as two upper-case hexadecimal digits ("J41" 255 -> "J41FF").
// Levels outside 0..255 are held to the nearest end so the text keeps two digits.
QString BuildLevelCommand(const QString& prefix, int level);

inline constexpr char kLineEnd[] = "\r\n";

// The texts written right after the port opens, in order, each followed by CR LF.
// The full stops belong to the texts.
inline constexpr std::array<const char*, 18> kStartupTexts = {
    "H101",  "H1?.",  "G105",  "J4000.", "J41FF.", "J6000.", "J61FF.", "G2?.",
    "G4?.",  "GE?.",  "GD?.",  "GA0?.",  "GA1?.",  "GA2?.",  "GF?.",   "G301.",
    "K00000001000020400J4101J5000J4200J4000",
    "K00000001000020400",
};
// The codes the start-up sequence leaves the tuning state in (set before its last text).
inline constexpr char kStartupModeCode[] = "02";
inline constexpr char kStartupFilterCode[] = "04";
// Written before the port closes, followed by CR LF.
inline constexpr char kClosingText[] = "J4800J4800H100";

inline constexpr char kVolumeLevelPrefix[] = "J40";
inline constexpr char kSquelchLevelPrefix[] = "J41";
inline constexpr char kVolumeToZero[] = "J4000";
inline constexpr char kAntennaOn[] = "J4701";  // followed by CR LF
inline constexpr char kAntennaOff[] = "J4700"; // followed by CR LF

// The shown name of a mode or filter code; the empty text for an unknown code.
QString ModeName(const QString& modeCode);
QString FilterName(const QString& filterCode);

} // namespace zorvan
