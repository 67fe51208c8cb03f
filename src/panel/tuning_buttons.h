#pragma once

#include <QString>
#include <array>

namespace zorvan {

struct Station;
struct ReceiverMode;

// One demodulation mode's button; the mode's default filter and the filter
// buttons it leaves usable are the receiver's (link/receiver_modes.h).
struct ModeChoice {
    const char* button;
    const char* modeCode;
};
const std::array<ModeChoice, 6>& ModeChoices();
// Filter buttons in filter-code order ("00" .. "04").
const std::array<const char*, 5>& FilterButtons();

void ChooseMode(Station& station, const ReceiverMode& mode);
// A mode with a filter it allows, in one tune command.
void ChooseModeAndFilter(Station& station, const ReceiverMode& mode, const QString& filterCode);
void ChooseFilter(Station& station, const QString& filterCode);

// Upper "<<<" / ">>>": one step; +1 / -1 kHz per direction.
void StepFrequency(Station& station, int direction);
// Step-size buttons: change the step (MHz), never below 0.
void ChangeStep(Station& station, double deltaMHz);
// "<<>>".
void StopSeek(Station& station);
// Lower "<<<" / ">>>": direction 2 down, 1 up; the seek loop does the rest.
void StartSeek(Station& station, int direction);

} // namespace zorvan
