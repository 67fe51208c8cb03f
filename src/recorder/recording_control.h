#pragma once

#include <QString>

namespace zorvan {

struct Station;

// recordState on; the recorder settings locked while a recording runs.
void EnableRecording(Station& station);
// recordState off; the recorder settings free again.
void DisableRecording(Station& station);

// The name of a recording started with "запись": folder, M "," K "_" date
// "__" time ".wav", with every ".mp3" made ".wav" in WAV mode.
QString ManualRecordingName(const QString& folder, double tuneMHz, const QString& dateText, const QString& timeText,
                            int outputMode = 0);
// The whole megahertz and the whole kilohertz within it, from whole hertz.
void FrequencyDigits(double mhz, long long& wholeMHz, long long& kHzInMHz);

// The selected index of the output list (0, "Wave").
int OutputModeIndex(Station& station);
// Starts a recording at the bits and rate of the recorder settings into `name`
// in `folder`, or into the first free name after it when a file has it; the
// default data folder is made when missing; shows the name used in txtFile.
// False when nothing started (a message box has said why).
bool StartRecordingFile(Station& station, const QString& folder, const QString& name, int outputMode);

// Says once that a recording stopped by itself (a failed write, the sound
// gone): the file and the reason. A failure of a recording made by a sweep
// hold, the channel scan or the seek loop is said once per run, the scan going
// on without recording; the next start of a scan or of "авто запись" says the
// next one again. A recording started with "запись" is always reported.
void ReportRecordingFailure(Station& station);
// A new run of automatic recordings: their next failure is reported again.
void BeginAutomaticRecordings(Station& station);

// A folder picked by the operator, or the empty text when cancelled.
QString BrowseForFolder(Station& station, const QString& title);
// The folder with a trailing separator; the configuration folder when empty.
QString AppFolder(const QString& folder);

// Button handlers.
void RecordClick(Station& station);      // Command27 "запись"
void PauseClick(Station& station);       // Command28 "пауза"
void StopClick(Station& station);        // Command29 "стоп"
void AutoRecordClick(Station& station);  // Command30 "авто запись"
void HelpClick(Station& station);        // btnHelp "?"
void AudioFolderClick(Station& station); // Command1
void ScanFolderClick(Station& station);  // Command97
void ResultFolderClick(Station& station); // Command21
// cmbOutMode: any choice falls back to "Wave".
void OutModeClick(Station& station);

// The help text of "?".
QString RecorderHelpText();

} // namespace zorvan
