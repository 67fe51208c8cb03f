#pragma once

#include "bandscan/result_table.h"

#include <QString>

namespace zorvan {

struct Station;

// Row limits of StoreResult: above them the end of scan is switched on.
inline constexpr int kOrdinaryRowLimit = 320000;
inline constexpr int kMarkerRowLimit = 329900;

// Receiver codes of a plan mode (1..6) and filter (1..4); empty outside the table.
QString ModeCodeOfPlan(int mode);
QString FilterCodeOfPlan(float filter);
// The antenna command for a plan antenna value, CR LF included.
QString PlanAntennaCommand(int antenna);

// The parts of LoadRange, apart for the end of scan and the manual save:
// the range's frequency, end, step, mode, filter and squelch into the tuning
// state and the editor values; its antenna command; its codes and squelch command.
void TakeRangeValues(Station& station, int range);
void SendRangeAntenna(Station& station, int range);
void SetRangeCodes(Station& station, int range);
// All three: makes range `range` the current one.
void LoadRange(Station& station, int range);

// Writes (F, L) into the next cell; `ordinary` marks the store of a sweep step,
// which also moves rowsComplete along.
void StoreResult(Station& station, double frequencyMHz, double level, int rowLimit, bool ordinary);
// Picture8: whole MHz and kHz of F in large digits. `unit` follows the
// megahertz from 1000 MHz up; below it is always "Mгц".
void ShowSweepFrequency(Station& station, double frequencyMHz, const QString& unit);
// Puts F at the top of the signal log and redraws Picture9.
void LogSignal(Station& station, double frequencyMHz);
// Marks F in the signal log (logging it first unless it is the newest
// entry) as held without a file of its own: "без записи" follows it.
void LogHoldWithoutFile(Station& station, double frequencyMHz);
// Draws entries 1..27 of the signal log into Picture9.
void DrawSignalLog(Station& station);
// Lamp Picture10: green while sweeping or idle, red during a hold.
void SetLamp(Station& station, bool red);

// Timer3, Timer7 and Timer9. A step tunes the next frequency and decides
// about earlier steps whose sound has come in (HeardLevels): each stored pair
// is a level with the frequency tuned while that sound was captured. A step
// heard above the threshold (with a hold code) is returned to and confirmed by
// three readings of sound captured after the return before the hold begins.
void SweepStep(Station& station);
// Decides every pending step with the sound there is, and ends a return: due
// before the pass marker, a save and a stop.
void SettleSweep(Station& station);
// Steps tuned whose sound has not come in are given up and stepped again
// later: a pause for a lost line or lost sound hears nothing of them.
void RewindUnheardSteps(Station& station);
void HoldTick(Station& station);
void AutoStopStep(Station& station);
// "пуск" after an auto-stop: the sweep goes on above the last step it decided.
void LeaveAutoStop(Station& station);
// Ends a hold as its deadline would: recording stopped, the sweep goes on above
// what it had stepped. Used by "пуск" to end a hold of code 6.
void EndHoldByOperator(Station& station);
// Tells the station's operation state what the sweep is doing now; called
// wherever the sweep starts, stops, pauses, resumes, confirms or holds.
void NoteSweep(Station& station);
} // namespace zorvan
