/*
 * Builds the hub so that its Station refers to the hub's own state and device modules, and passes
 * monitored sound from the wave input on to the heard levels. The timer table must already hold
 * the window's timers, because their handles are looked up by name during construction.
 */
#include "app/station_hub.h"

#include "app/window_timers.h"

namespace zorvan {

StationHub::StationHub(Services s, Controls& c, TimerTable& t, QWidget* w)
    : serialPort(s.serial),
      station{.services = s,
              .controls = c,
              .timers = t,
              .timer = FindStationTimers(t),
              .window = w,
              .caption = {},
              .tuning = tuning,
              .link = link,
              .panel = panel,
              .view = view,
              .plan = plan,
              .sweep = sweep,
              .bandscanControls = bandscanControls,
              .channels = channels,
              .recorder = recorder,
              .heardLevels = heardLevels,
              .activity = activity,
              .serialPort = serialPort,
              .waveIn = waveIn,
              .hooks = {}},
      waveIn(s.audio, s.dialogs, w, station.caption) {
    // The callback keeps this, which stays valid because the hub cannot be copied.
    waveIn.onMonitorSound = [this](const qint16* samples, int frames, int channels, int rate, qint64 atMs) {
        heardLevels.captured(samples, frames, channels, rate, atMs);
    };
}

} // namespace zorvan
