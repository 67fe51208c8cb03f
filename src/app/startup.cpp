/*
 * Puts the station into its starting state and winds it down again on closing, working through the
 * one Station passed in. Start-up loads the settings into the recorder state and then hands the
 * loaded values to the audio service and the heard levels, so the load must come before those
 * calls. Closing ends the activity, stops recording and monitoring, and writes the settings back
 * last.
 */
#include "app/startup.h"

#include "platform/audio_input.h"

#include "activity/activity_feed.h"
#include "activity/lockouts.h"
#include "app/main_window.h"
#include "platform/audio_input.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/picture_box.h"
#include "platform/save_files.h"
#include "recorder/heard_levels.h"
#include "recorder/recorder_state.h"
#include "recorder/recording_control.h"
#include "recorder/settings_file.h"
#include "recorder/wave_in.h"
#include "station/station.h"

#include <QComboBox>
#include <QCoreApplication>

namespace zorvan {

namespace {
constexpr int kVersionMajor = ZORVAN_VERSION_MAJOR;
constexpr int kVersionMinor = ZORVAN_VERSION_MINOR;

void selectIndex(Station& station, const char* name, int index) {
    station.controls.get<QComboBox>(QString::fromLatin1(name))->setCurrentIndex(index);
}
} // namespace

void startUp(Station& station) {
    // Version 2 and 5 give a caption ending in " v2.5". It is kept even without a window, because
    // shutDown passes it to its message box.
    station.caption = QString::fromUtf8(MainWindow::kDesignCaption) +
                      QStringLiteral(" v%1.%2").arg(kVersionMajor).arg(kVersionMinor);
    if (station.window) station.window->setWindowTitle(station.caption);

    // Saves killed half-way by an earlier run leave their temporary files here.
    removeCrashedSaveFiles(defaultDataFolder());
    removeCrashedSaveFiles(configFolder());

    // The path has to be set first: LoadSettings gets only the recorder state to work from.
    station.recorder.iniPath = AppFolder(QString()) + QStringLiteral("melvora.ini");
    LoadSettings(station.recorder);
    // The audio service may be absent; start-up then goes on without choosing a source.
    if (station.services.audio) station.services.audio->useSource(station.recorder.mp3Settings.captureSource);
    station.heardLevels.setReceiverDelayMs(station.recorder.mp3Settings.receiverDelayMs,
                                           station.recorder.mp3Settings.receiverDelaySpreadMs);
    station.heardLevels.setReceiverFallMs(station.recorder.mp3Settings.receiverFallMs);
    LoadLockouts(station);

    station.controls.get<PictureBox>(QStringLiteral("picPeakLeft"))->setWidthTwips(0);
    station.controls.get<PictureBox>(QStringLiteral("picPeakRight"))->setWidthTwips(0);

    // Indexes count from 0: the first entry of cmbBits, the second of the other two.
    selectIndex(station, "cmbBits", 0);
    selectIndex(station, "cmbFrequency", 1);
    selectIndex(station, "cmbOutMode", 1); // its handler falls back to "Wave"

    // The folder boxes show where "D:\" really is.
    for (const char* box : {"Text13", "Text20", "Text4"})
        setControlText(station.controls.find(QString::fromLatin1(box)), defaultAudioFolder());
    // So does the recorder's file box, whose design text lies on "d:\".
    QWidget* file = station.controls.find(QStringLiteral("txtFile"));
    setControlText(file, mapFilePath(controlText(file)));

    station.waveIn.lastErrorText.clear();
    station.waveIn.SetMessageHook(true);
}

void shutDown(Station& station) {
    FinishActivity(station);
    station.waveIn.SetMessageHook(false);
    station.waveIn.StopRecording();
    station.waveIn.StopMonitoring();
    QString error;
    // Saving is tested first, so it is tried even without a dialog service. A failure does not
    // hold up the closing: it is reported if it can be, and the function returns either way.
    if (!SaveSettings(station.recorder, error) && station.services.dialogs)
        station.services.dialogs->message(
            QStringLiteral("Не удалось сохранить настройки\n%1\n%2").arg(station.recorder.iniPath, error),
            MessageIcon::Error, station.caption);
}

} // namespace zorvan
