#pragma once

#include "bandscan/result_table.h"

#include <QtGlobal>
#include <array>
#include <vector>

namespace zorvan {

// One range of the scan plan, columns 1..9 in this order.
struct ScanRange {
    double startMHz = 0;
    double endMHz = 0;
    double stepMHz = 0;
    int mode = 0;      // 1 NFM, 2 WFM, 3 AM, 4 LSB, 5 USB, 6 SW
    float filter = 0;  // 1 = 6, 2 = 15, 3 = 50, 4 = 230 kHz
    int squelch = 0;   // 0..255
    int antenna = 0;   // 0 on, 1 off
    int holdCode = 0;  // 0..6
    double thresholdPct = 0;
};

inline constexpr int kMaxRanges = 100;

struct PlanState {
    std::array<ScanRange, kMaxRanges + 1> scanPlan{}; // ranges 1..100; 0 stays empty
    int planCount = 0;
    int currentRange = 0;
    bool freshStart = false;
    ScanRange activeRange; // the editor values (antenna unused)
};

inline constexpr int kSignalLogSize = 27;

struct SweepState {
    bool sweepActive = false;
    // The sweep's timers that ran when the receiver's line went away, as bits
    // (1 Timer3, 2 Timer8); 0 when nothing is paused.
    int pausedTimers = 0;
    double currentEndMHz = 0;
    int passCount = 1;
    double bandHeight = 3000;
    bool passStartPending = false;
    int hitCount = 0;
    double thresholdLevel = 0;
    int holdState = 0; // 0 none, 2 hold begun, 1 recording
    int holdUnits = 0;
    double holdUntil = 0; // day number, grows across midnight
    bool holdUntilOperator = false; // hold code 6: ends by "пуск" or "стоп"
    bool holdRecording = false;     // the hold records into a file of its own
    bool autoStopArmed = false;
    // The level of the step an auto-stop stopped on, stored with it by the stop
    // (the meter's signal level moves on every tick in between).
    double autoStopLevel = 0;
    // A station is heard on several steps in a row, loudest at its centre: a
    // hold or an auto-stop waits for the run of heard steps to end and acts on
    // its loudest step. An auto-stop's run keeps its entries back, so that the
    // table stays in frequency order with the stop's own pair among them.
    struct HeardRun {
        bool active = false;
        double firstMHz = 0; // its lowest step: a pause hears it again from there
        double bestMHz = 0;
        double bestLevel = 0;
        std::vector<ResultCell> heldBack; // auto-stop: the run's steps, not stored yet
    };
    HeardRun run;
    // Entries above an auto-stop's frequency in its run, stored after its own pair.
    std::vector<ResultCell> afterAutoStop;
    bool savedSinceStart = false;
    bool rangeSwitched = false;
    std::array<double, kSignalLogSize + 1> signalLog{}; // 1 newest
    // Entries where a hold had no file of its own (the operator was recording).
    std::array<bool, kSignalLogSize + 1> signalLogWithoutFile{};

    // Steps are decided once their sound is in, while later ones are tuned:
    // the HeardLevels ids of this pass's steps not decided yet, oldest first.
    std::vector<qint64> pendingSteps;
    // A return to a frequency heard above the threshold: the tune back, the
    // capture time from which the next reading counts, the readings above the
    // threshold so far, and the highest frequency stepped before the return.
    qint64 confirmTune = 0;
    qint64 confirmReadFromMs = 0;
    int confirmReadings = 0;
    double resumeAboveMHz = 0;
    // Steps tuned up to this id were tuned before a return: they are stored, but start no hold.
    qint64 lastTuneBeforeReturn = 0;
    // The range's last step is tuned; its sound and that of the steps before
    // is awaited before the next range (or the pass marker).
    int drainTicks = 0;

    ResultTable resultTable;
    int resultRow = 0;
    int resultSlot = 0;
    float rowsComplete = 0;
};

} // namespace zorvan
