#pragma once

#include "activity/activity_state.h"
#include "bandscan/bandscan_controls.h"
#include "bandscan/sweep_state.h"
#include "channels/channel_state.h"
#include "link/link_state.h"
#include "link/serial_port.h"
#include "link/tuning_state.h"
#include "recorder/heard_levels.h"
#include "recorder/recorder_state.h"
#include "recorder/wave_in.h"
#include "station/panel_state.h"
#include "station/station.h"
#include "station/view_state.h"

namespace zorvan {

// Owns every subsystem's state and device module, and the station that refers to them.
struct StationHub {
    StationHub(Services s, Controls& c, TimerTable& t, QWidget* w);
    StationHub(const StationHub&) = delete;
    StationHub& operator=(const StationHub&) = delete;

    TuningState tuning;
    LinkState link;
    PanelState panel;
    ViewState view;
    PlanState plan;
    SweepState sweep;
    BandScanControls bandscanControls;
    ChannelState channels;
    RecorderState recorder;
    HeardLevels heardLevels;
    ActivityState activity;
    SerialPort serialPort;
    Station station;
    WaveIn waveIn; // after the station: it keeps the station's caption
};

} // namespace zorvan
