#pragma once

#include "platform/controls.h"
#include "platform/services.h"
#include "platform/timer_table.h"
#include "station/operation_state.h"
#include "station/station_hooks.h"
#include "station/station_timers.h"

#include <QString>

class QWidget;

namespace zorvan {

struct TuningState;
struct LinkState;
struct PanelState;
struct ViewState;
struct PlanState;
struct SweepState;
struct BandScanControls;
struct ChannelState;
struct RecorderState;
class HeardLevels;
struct ActivityState;
class SerialPort;
class WaveIn;

// The one station object: every piece of shared state, the modules that own a
// device, and the window's controls and timers. Procedures take it by reference.
// It only refers to the subsystems' state, which lives with its owner (the
// window); a procedure includes the state it uses, so no subsystem depends on
// another through this header.
struct Station {
    Services services;
    Controls& controls;
    TimerTable& timers;
    StationTimers timer; // the timers code switches or asks, found once
    QWidget* window;      // the main window
    QString caption;      // the window caption as set at start-up

    TuningState& tuning;
    LinkState& link;
    PanelState& panel;
    ViewState& view;
    PlanState& plan;
    SweepState& sweep;
    BandScanControls& bandscanControls; // resolved by wireBandscan
    ChannelState& channels;
    RecorderState& recorder;
    HeardLevels& heardLevels; // what was tuned when, and the sound heard on it
    ActivityState& activity;

    SerialPort& serialPort; // the serial channel module
    WaveIn& waveIn;         // the capture module

    StationHooks hooks; // what the operations tell the parts above them
    OperationState operation; // what the station is doing now
};

} // namespace zorvan
