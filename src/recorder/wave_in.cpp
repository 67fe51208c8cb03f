#include "recorder/wave_in.h"

namespace zorvan {

// Placeholders until the sound recorder lands.
void WaveIn::StartMonitoring() {}
void WaveIn::StopMonitoring() {}
void WaveIn::StartRecording(int, int, int, int, const QString&) {}
void WaveIn::StopRecording() {}
void WaveIn::ToggleRecordingPause() {}
void WaveIn::SetMessageHook(bool) {}

} // namespace zorvan
