#pragma once

#include <QString>

namespace zorvan {

struct Station;
struct TuningState;

// Sets the four digit groups of the tune command from tuneMHz in whole hertz.
void SplitFrequency(TuningState& tuning);
// Builds the tune command and writes it when it differs from the last one written.
void SendTuneCommand(Station& station);
// prefix + the level as two upper-case hexadecimal digits ("J41" 255 -> "J41FF").
QString BuildLevelCommand(const QString& prefix, int level);

} // namespace zorvan
