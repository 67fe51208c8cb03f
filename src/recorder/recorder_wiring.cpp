#include "recorder/recorder_wiring.h"

#include "recorder/heard_levels.h"
#include "recorder/level_meter.h"
#include "recorder/recording_control.h"
#include "recorder/sound_pace.h"
#include "recorder/sound_recovery.h"
#include "recorder/sound_source.h"
#include "station/station.h"

#include <QAbstractButton>
#include <QComboBox>

namespace zorvan {

namespace {

void onClick(Station& station, const char* name, void (*handler)(Station&)) {
    auto* b = station.controls.get<QAbstractButton>(QString::fromLatin1(name));
    // The button is the connection's context, so the connection ends with it. The station is held
    // by reference and must outlive the button.
    QObject::connect(b, &QAbstractButton::clicked, b, [&station, handler] { handler(station); });
}

} // namespace

void wireRecorder(Station& station) {
    station.timers.setHandler(QStringLiteral("tmrTimer"), [&station] { RecorderTick(station); });
    station.heardLevels.onTuned = [&station] { PromptSoundNow(station); };
    wireSoundRecovery(station);
    wireSoundSourceMenu(station);

    onClick(station, "Command27", RecordClick);
    onClick(station, "Command28", PauseClick);
    onClick(station, "Command29", StopClick);
    onClick(station, "Command30", AutoRecordClick);
    onClick(station, "btnHelp", HelpClick);
    onClick(station, "Command1", AudioFolderClick);
    onClick(station, "Command97", ScanFolderClick);
    onClick(station, "Command21", ResultFolderClick);

    // Any choice of the output list, also one made by the program, runs its
    // click handler, which falls back to "Wave".
    auto* out = station.controls.get<QComboBox>(QStringLiteral("cmbOutMode"));
    QObject::connect(out, &QComboBox::currentIndexChanged, out, [&station](int) { OutModeClick(station); });
}

} // namespace zorvan
