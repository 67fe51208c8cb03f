#pragma once

#include <QString>

namespace zorvan {

struct RecorderState;

// Reads recorder.iniPath once and every key of its section "MP3" into
// mp3Settings (a missing file or key gives the default).
void LoadSettings(RecorderState& recorder);
// Sets every key of mp3Settings in the file's content read at start-up and
// writes it once, each other line with its bytes as they were. False with the
// reason when it cannot be written, or when a file was there at start-up that
// could not be read (it is then left alone).
bool SaveSettings(RecorderState& recorder, QString& error);

} // namespace zorvan
