#pragma once

#include <vector>

namespace zorvan {

struct Station;

// A control the sweep locks while it runs; `endOfScanKeeps` ones stay locked
// through the end of scan's restart.
struct SweepLockedControl {
    const char* name;
    bool endOfScanKeeps = false;
};
// Every control the sweep locks, by name.
const std::vector<SweepLockedControl>& SweepLockedControls();

// Pass 1, full band height, replay bands reset.
void RewindPasses(Station& station);
// An empty table for a new scan: no entries, the next store in its first
// cell, and no rows for the replay to draw.
void ClearResults(Station& station);

void StartSweep(Station& station);  // "пуск"
void StopSweep(Station& station);   // "стоп"
void ResetSweep(Station& station);  // "сброс"
void ArmAutoStop(Station& station); // "авто стоп"
// Timer8: saves the results, then starts the scan again from range 1.
void EndOfScan(Station& station);
// The receiver's line went away: a hold ends with its recording closed, and
// the sweep's steps (and a pending end of scan) wait until ResumeSweep.
void PauseSweep(Station& station);
// The line is back: the paused sweep goes on from where it stopped.
void ResumeSweep(Station& station);

} // namespace zorvan
