#pragma once

#include <QString>

namespace zorvan {

struct Station;
struct ScanRange;

// Mode and filter of a Combo1 entry; false for a text that is no entry.
bool ModeFilterOfEntry(const QString& text, int& mode, float& filter);
// Hold code of a Combo3 entry; false for a text that is no entry.
bool HoldCodeOfEntry(const QString& text, int& holdCode);
// The texts of the plan list for mode, filter, antenna and hold code; empty
// for a value without a name.
QString PlanModeName(int mode);
QString PlanFilterName(float filter);
QString PlanAntennaName(int antenna);
QString PlanHoldName(int holdCode);

// Change handling of the editor boxes and bars.
void StartTextChanged(Station& station);     // Text1
void EndTextChanged(Station& station);       // Text2
void StepTextChanged(Station& station);      // Text3
void SquelchBarMoved(Station& station, int value);   // VScroll3
void ThresholdBarMoved(Station& station, int value); // VScroll7

void AddRange(Station& station);        // "добавить"
void DeleteLastRange(Station& station); // "удалить"
void ClearPlan(Station& station);       // "очистить"
void DrawPlanList(Station& station);

} // namespace zorvan
