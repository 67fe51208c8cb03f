#pragma once

namespace zorvan {

struct RecorderState;

// Reads every key of section "MP3" of recorder.iniPath into mp3Settings
// (a missing file or key gives the default).
void LoadSettings(RecorderState& recorder);
// Writes every key of mp3Settings into section "MP3" of recorder.iniPath.
void SaveSettings(const RecorderState& recorder);

} // namespace zorvan
