#pragma once

#include "activity/activity_state.h"
#include "bandscan/bandscan_controls.h"
#include "bandscan/view_state.h"
#include "channels/channel_state.h"
#include "link/link_state.h"
#include "link/serial_port.h"
#include "link/tuning_state.h"
#include "panel/panel_state.h"
#include "platform/controls.h"
#include "platform/services.h"
#include "platform/timer_table.h"
#include "recorder/heard_levels.h"
#include "recorder/recorder_state.h"
#include "recorder/wave_in.h"

#include <QString>

class QWidget;

namespace zorvan {

// The one station object: every piece of shared state, the modules that own a
// device, and the window's controls and timers. Procedures take it by reference.
struct Station {
    Station(Services s, Controls& c, TimerTable& t, QWidget* w)
        : services(s), controls(c), timers(t), window(w), serialPort(s.serial), waveIn(s.audio, s.dialogs, w, caption) {
        waveIn.onMonitorSound = [this](const qint16* samples, int frames, int channels, int rate, qint64 atMs) {
            heardLevels.captured(samples, frames, channels, rate, atMs);
        };
    }

    Services services;
    Controls& controls;
    TimerTable& timers;
    QWidget* window;      // the main window
    QString caption;      // the window caption as set at start-up

    TuningState tuning;
    LinkState link;
    PanelState panel;
    ViewState view;
    PlanState plan;
    SweepState sweep;
    BandScanControls bandscanControls; // resolved by wireBandscan
    ChannelState channels;
    RecorderState recorder;
    HeardLevels heardLevels; // what was tuned when, and the sound heard on it
    ActivityState activity;

    SerialPort serialPort; // the serial channel module
    WaveIn waveIn;         // the capture module
};

} // namespace zorvan
