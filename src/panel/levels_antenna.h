#pragma once

#include <QString>

namespace zorvan {

struct Station;

// The bars run from -255 (top) to 0 (bottom); the level is minus the value.
void VolumeBarChanged(Station& station, int barValue);
void SquelchBarChanged(Station& station, int barValue);
// The button under the volume bar.
void VolumeToZero(Station& station);
// The squelch in percent, truncated to one decimal, as shown after "ШП".
QString SquelchPercentText(int squelchLevel);

// Receiver panel pair (Command98 off, Command84 on): sends the antenna command.
void ReceiverAntenna(Station& station, bool on);
// Pair beside the band-scan plan (Command99 off, Command100 on): the choice for
// new ranges only, nothing is sent.
void PlanAntenna(Station& station, bool on);

// The antenna-off command, CR LF included.
QString AntennaOffCommand();
QString AntennaOnCommand();

} // namespace zorvan
