#include "bandscan/hold_recording.h"

#include "bandscan/bandscan_controls.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/file_names.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "recorder/recording_control.h"
#include "station/station.h"

#include <QAbstractButton>
#include <QComboBox>

namespace zorvan {

QString HoldRecordingName(const QString& folder, double frequencyMHz, const QString& date, const QString& time) {
    long long mhz = 0, khz = 0;
    FrequencyDigits(frequencyMHz, mhz, khz);
    return joinPath(folder, QString::number(mhz) + QLatin1Char(',') + QString::number(khz) + QStringLiteral("__") +
                                date + QStringLiteral("__") + time + QStringLiteral(".wav"));
}

bool StartHoldRecording(Station& st) {
    const BandScanControls& ui = st.bandscanControls;
    EnableRecording(st);
    // Date and time from one reading, so a hold at midnight cannot mix two days.
    const DateTimeTexts at = st.services.clock->dateAndTime();
    prepareDataFolder(st.recorder.audioFolder);
    // A second hold at the same frequency in the same second takes the next free name.
    QString path =
        firstFreeFileName(HoldRecordingName(st.recorder.audioFolder, st.tuning.tuneMHz, at.date, at.time));
    setControlText(ui.recordFileBox, path);
    // The output is always WAV.
    path.replace(QStringLiteral(".mp3"), QStringLiteral(".wav"));
    const int bits = int(leadingNumber(controlText(ui.bitsBox)));
    const int rate = int(leadingNumber(controlText(ui.rateBox)));
    if (st.waveIn.StartRecording(1, bits, rate, ui.outModeBox->currentIndex(), path)) return true;
    DisableRecording(st);
    // A hold of code 6 without its recording does not wait for the operator:
    // the sweep goes on and "пуск" is locked again.
    SweepState& s = st.sweep;
    if (s.holdUntilOperator) {
        s.holdUntilOperator = false;
        ui.startButton->setEnabled(false);
    }
    return false;
}

void StopHoldRecording(Station& st) {
    DisableRecording(st);
    st.waveIn.SetMessageHook(false);
    st.waveIn.StopRecording();
    st.waveIn.SetMessageHook(true);
    st.sweep.holdState = 0;
    st.sweep.holdUntilOperator = false;
}

} // namespace zorvan
