#include "recorder/recording_control.h"

#include "link/tuning_state.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/file_names.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "recorder/recorder_state.h"
#include "recorder/wave_in.h"
#include "station/station.h"

#include <QAbstractButton>
#include <QComboBox>

namespace zorvan {

namespace {

// The controls locked during a recording; a name with no control is skipped.
const char* const kSettingControls[] = {"cmbFrequency", "cmbBits", "txtFile", "cmbOutMode"};

void setSettingsEnabled(Station& station, bool on) {
    for (const char* name : kSettingControls)
        if (QWidget* w = station.controls.find(QString::fromLatin1(name))) w->setEnabled(on);
}

QString folderTitle() { return QStringLiteral("Выбор каталога ..."); }

// A cancelled picker gives the default folder, shown as its real path.
QString pickedOrDefault(Station& station) {
    const QString folder = BrowseForFolder(station, folderTitle());
    return folder.isEmpty() ? defaultAudioFolder() : folder;
}

// Takes the number at the start of the control's text and cuts any fraction.
int numberIn(Station& station, const char* name) {
    return int(leadingNumber(controlText(station.controls.find(QString::fromLatin1(name)))));
}

} // namespace

void EnableRecording(Station& station) {
    station.recorder.recordState = true;
    setSettingsEnabled(station, false);
}

void DisableRecording(Station& station) {
    station.recorder.recordState = false;
    setSettingsEnabled(station, true);
}

// Integer division on whole hertz keeps floating-point error out of the digits. 145.0125 MHz is
// 145012500 Hz and gives 145 and 12: the odd 500 Hz are dropped.
void FrequencyDigits(double mhz, long long& wholeMHz, long long& kHzInMHz) {
    const long long hz = wholeHertz(mhz);
    wholeMHz = hz / 1000000;
    kHzInMHz = hz % 1000000 / 1000;
}

// The kilohertz are not padded with zeros, so 145.05 MHz reads "145,50" and 145.5 MHz reads
// "145,500".
QString ManualRecordingName(const QString& folder, double tuneMHz, const QString& dateText, const QString& timeText,
                            int outputMode) {
    long long m = 0, k = 0;
    FrequencyDigits(tuneMHz, m, k);
    QString name = joinPath(folder, QStringLiteral("%1,%2_%3__%4.wav").arg(m).arg(k).arg(dateText, timeText));
    if (outputMode == 0) name.replace(QStringLiteral(".mp3"), QStringLiteral(".wav"), Qt::CaseSensitive);
    return name;
}

QString BrowseForFolder(Station& station, const QString& title) {
    if (!station.services.dialogs) return {};
    return station.services.dialogs->pickFolder(title);
}

QString AppFolder(const QString& folder) {
    const QString f = folder.isEmpty() ? configFolder() : mapFolder(folder);
    return f.endsWith('/') ? f : f + '/';
}

// A missing list counts as 0; a list with nothing selected gives -1.
int OutputModeIndex(Station& station) {
    auto* out = qobject_cast<QComboBox*>(station.controls.find(QStringLiteral("cmbOutMode")));
    return out ? out->currentIndex() : 0;
}

// The folder is prepared before a free name is looked for in it. txtFile gets the name before the
// start is tried, so it shows that name even when the start fails.
bool StartRecordingFile(Station& station, const QString& folder, const QString& name, int outputMode) {
    prepareDataFolder(folder);
    // Two recordings in the same second at the same frequency share a name:
    // the later one takes the next free name rather than replace the earlier.
    const QString path = firstFreeFileName(name);
    if (QWidget* file = station.controls.find(QStringLiteral("txtFile"))) setControlText(file, path);
    return station.waveIn.StartRecording(1, numberIn(station, "cmbBits"), numberIn(station, "cmbFrequency"),
                                         outputMode, path);
}

void RecordClick(Station& station) {
    // A second start would cut the running recording off.
    if (station.waveIn.recordingActive()) return;
    RecorderState& r = station.recorder;
    r.manualRecording = 1;
    station.operation.ownRecording = true;
    EnableRecording(station);
    const int mode = OutputModeIndex(station);
    const DateTimeTexts at = station.services.clock ? station.services.clock->dateAndTime() : DateTimeTexts{};
    const QString name = ManualRecordingName(r.audioFolder, station.tuning.tuneMHz, at.date, at.time, mode);
    if (!StartRecordingFile(station, r.audioFolder, name, mode)) {
        r.manualRecording = 0;
        station.operation.ownRecording = false;
        DisableRecording(station);
    }
}

// Flips recordState directly rather than through DisableRecording, so the settings stay locked
// during a pause.
void PauseClick(Station& station) {
    station.recorder.recordState = !station.recorder.recordState;
    station.waveIn.ToggleRecordingPause();
}

void StopClick(Station& station) {
    RecorderState& r = station.recorder;
    r.autoRecordEnabled = 0;
    r.autoRecordActive = 0;
    r.manualRecording = 0;
    station.operation.ownRecording = false;
    DisableRecording(station);
    station.waveIn.SetMessageHook(false);
    station.waveIn.StopRecording();
    station.waveIn.SetMessageHook(true);
}

// Starts no recording itself; it only allows automatic ones and clears the memory of earlier
// failures.
void AutoRecordClick(Station& station) {
    station.recorder.autoRecordEnabled = 1;
    station.recorder.autoRecordFailed = false;
    BeginAutomaticRecordings(station);
}

void BeginAutomaticRecordings(Station& station) { station.recorder.automaticFailureReported = false; }

void ReportRecordingFailure(Station& station) {
    const std::optional<RecordingFailure> failure = station.waveIn.takeRecordingFailure();
    if (!failure) return;
    RecorderState& r = station.recorder;
    const bool automatic = r.manualRecording == 0;
    // The recording is over: the tuning keys answer again.
    r.manualRecording = 0;
    station.operation.ownRecording = false;
    if (automatic && r.automaticFailureReported) return;
    if (automatic) r.automaticFailureReported = true;
    QString text = QStringLiteral("Запись остановлена: %1\n%2").arg(failure->reason, failure->path);
    if (!failure->detail.isEmpty()) text += QLatin1Char('\n') + failure->detail;
    if (station.services.dialogs) station.services.dialogs->message(text, MessageIcon::Error, station.caption);
}

QString RecorderHelpText() {
    return QStringLiteral("Variables:\r\n======\r\n%date%\t- current date in system format (e.g. 12/30/2006)\r\n"
                          "%time%\t- current time in system format (e.g. 2:30 PM)");
}

void HelpClick(Station& station) {
    if (station.services.dialogs)
        station.services.dialogs->message(RecorderHelpText(), MessageIcon::Information, station.caption);
}

// A cancelled picker still yields the default folder, so the record buttons can be enabled in
// either case.
void AudioFolderClick(Station& station) {
    const QString folder = pickedOrDefault(station);
    setControlText(station.controls.find(QStringLiteral("Text13")), folder);
    station.recorder.audioFolder = folder;
    station.recorder.autoRecordFailed = false;
    station.controls.get<QAbstractButton>(QStringLiteral("Command27"))->setEnabled(true);
    station.controls.get<QAbstractButton>(QStringLiteral("Command30"))->setEnabled(true);
}

void ScanFolderClick(Station& station) {
    setControlText(station.controls.find(QStringLiteral("Text4")), pickedOrDefault(station));
}

// Cancelling does not keep the earlier text: the box is emptied first and then filled with the
// default folder.
void ResultFolderClick(Station& station) {
    QWidget* box = station.controls.find(QStringLiteral("Text20"));
    setControlText(box, BrowseForFolder(station, folderTitle()));
    if (controlText(box).isEmpty()) setControlText(box, defaultAudioFolder());
}

// A cleared selection (-1) is also moved to the first entry.
void OutModeClick(Station& station) {
    if (auto* out = qobject_cast<QComboBox*>(station.controls.find(QStringLiteral("cmbOutMode"))))
        if (out->currentIndex() != 0) out->setCurrentIndex(0);
}

} // namespace zorvan
