#pragma once

#include <cstdint>

namespace zorvan {

// What the station is doing, in one answer.
enum class Operation : std::uint8_t {
    Idle,
    Seek,
    SweepRunning,
    SweepConfirming,
    SweepHolding,
    SweepPaused,
    SweepWaitingForOperator,
    ChannelScanRunning,
    ChannelScanHolding,
    ChannelScanPaused,
    OwnRecording,
    LineLost,
    SoundLost,
};

enum class SweepPhase : std::uint8_t { Off, Running, Confirming, Holding, WaitingForOperator, Paused };
enum class ChannelScanPhase : std::uint8_t { Off, Running, Holding, Paused };

// Kept by the code that starts, pauses and stops each operation; the rest of
// the station asks it instead of guessing from which timers run. The line and
// the sound may be lost under an operation, and the operator's own recording
// may run beside one, so each has its own field.
struct OperationState {
    // A seek is running while it has a direction and its loop runs; one whose
    // loop waits behind another panel, or for the sound, is not.
    bool seeking = false;
    SweepPhase sweep = SweepPhase::Off;
    ChannelScanPhase channelScan = ChannelScanPhase::Off;
    bool ownRecording = false; // started with "запись"
    bool lineLost = false;     // the receiver's line went away; retries run
    bool soundLost = false;    // the monitoring sound went away; retries run
};

// The sweep or the channel scan, in any phase, paused ones too: each goes on
// from where it was and the receiver stays its own.
inline bool ScanGoingOn(const OperationState& o) {
    return o.sweep != SweepPhase::Off || o.channelScan != ChannelScanPhase::Off;
}

// The receiver is taken by an operation: settings from outside would be
// undone at its next step.
inline bool ReceiverTaken(const OperationState& o) { return ScanGoingOn(o) || o.seeking; }

// The one answer, most pressing first: a lost line or sound holds up
// everything; then the operation; then the operator's own recording.
inline Operation Doing(const OperationState& o) {
    if (o.lineLost) return Operation::LineLost;
    if (o.soundLost) return Operation::SoundLost;
    switch (o.sweep) {
    case SweepPhase::Running: return Operation::SweepRunning;
    case SweepPhase::Confirming: return Operation::SweepConfirming;
    case SweepPhase::Holding: return Operation::SweepHolding;
    case SweepPhase::WaitingForOperator: return Operation::SweepWaitingForOperator;
    case SweepPhase::Paused: return Operation::SweepPaused;
    case SweepPhase::Off: break;
    }
    switch (o.channelScan) {
    case ChannelScanPhase::Running: return Operation::ChannelScanRunning;
    case ChannelScanPhase::Holding: return Operation::ChannelScanHolding;
    case ChannelScanPhase::Paused: return Operation::ChannelScanPaused;
    case ChannelScanPhase::Off: break;
    }
    if (o.seeking) return Operation::Seek;
    if (o.ownRecording) return Operation::OwnRecording;
    return Operation::Idle;
}

} // namespace zorvan
