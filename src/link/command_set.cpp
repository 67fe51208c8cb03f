#include "link/command_set.h"

#include "station/station.h"

namespace zorvan {

// Placeholders until the receiver link lands.
void SplitFrequency(TuningState&) {}
void SendTuneCommand(Station&) {}
QString BuildLevelCommand(const QString& prefix, int) { return prefix; }

} // namespace zorvan
