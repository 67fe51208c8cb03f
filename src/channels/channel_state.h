#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace zorvan {

// One memory channel. The spectrum reads the frequency and the record flag to
// mark the channels.
struct ChannelRecord {
    double frequencyMHz = 0; // numeric value; 0: no frequency, no mark
    int recordSignal = 0;    // 1: scanned and recorded
    QString frequencyText;   // the frequency as entered, shown and stored
    int mode = 0;            // 1 USB, 2 AM, 3 SW, 5 NFM, 6 WFM, 7 LSB; 0 none
    int filter = 0;          // 1..5: 3, 6, 15, 50, 230 kHz; 0 none
    double squelch = 0;      // 0..255, may carry a fraction
    QString maxRecordTime;   // as entered, units of 0.864 s
    QString dateStamp;       // "dd-mm-yy"
    int number = 0;          // the "№" shown: the row index
    QString comment;         // with its leading "!"
};

// Room for rows 0..3000.
inline constexpr int kChannelRows = 3001;

struct ChannelControls;

// The channel scan over the rows marked for recording.
struct ChannelScanState {
    std::vector<ChannelRecord> scanList; // entries 1..n are scanList[0..n-1]
    int scanListCount = 0;
    int scanIndex = 0;
    double scanFrequency = 0; // frequency of the last step; shown in Text9
    double tunedMHz = 0;      // frequency the receiver was last tuned to; names recordings
    int extendedScan = 0;
    int advanceChannel = 1;
    int sweepStep = 0;
    double sweepStepMHz = 0;
    int signalTicks = 0;
    int signalThisTick = 0;
    int skipSignalTest = 0;
    int recordEndSet = 0;
    double recordEndTime = 0; // day number, does not restart at midnight
    // The HeardLevels id of the scan's last tune (squelch included): the
    // channel is judged only by sound heard after it took effect. 0 before any.
    qint64 tuneId = 0;
    bool ownRecording = false;          // the scan records into a file of its own
    bool recordFailureReported = false; // a recording failed this run and was said once
    // Capture time up to which the channel's sound has been judged: each tick
    // judges the sound that came in since the last.
    qint64 judgedUntilMs = 0;
    // The scan's timers that ran when the receiver's line went away, as bits
    // (1 Timer5, 2 Timer11); 0 when nothing is paused.
    int pausedTimers = 0;
};

struct ChannelState {
    std::vector<ChannelRecord> channelTable = std::vector<ChannelRecord>(kChannelRows);
    int channelCount = 0;
    int listTop = 0;
    int listEnd = 0;

    // Editor input state.
    int editorMode = 0;
    int editorFilter = 0;
    int editorSquelch = 0;
    double selectedChannel = 0;
    bool selectedChannelSet = false; // Text37 changed at least once

    ChannelScanState scan;

    // The panel's controls, resolved once when the panel is wired.
    std::shared_ptr<const ChannelControls> ui;
};

} // namespace zorvan
