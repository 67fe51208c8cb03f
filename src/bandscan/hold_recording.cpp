#include "bandscan/hold_recording.h"

#include "bandscan/bandscan_controls.h"
#include "bandscan/sweep_engine.h"
#include "bandscan/sweep_state.h"
#include "link/tuning_state.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/file_names.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "recorder/recorder_state.h"
#include "recorder/recording_control.h"
#include "recorder/wave_in.h"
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
    SweepState& s = st.sweep;
    const BandScanControls& ui = st.bandscanControls;
    s.holdRecording = false;
    // The operator's "запись" goes on untouched: the hold holds without a file.
    if (st.waveIn.recordingActive()) {
        LogHoldWithoutFile(st, st.tuning.tuneMHz);
        return true;
    }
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
    if (st.waveIn.StartRecording(1, bits, rate, ui.outModeBox->currentIndex(), path)) {
        s.holdRecording = true;
        return true;
    }
    DisableRecording(st);
    // A hold of code 6 without its recording does not wait for the operator:
    // the sweep goes on and "пуск" is locked again.
    if (s.holdUntilOperator) {
        s.holdUntilOperator = false;
        ui.startButton->setEnabled(false);
        NoteSweep(st);
    }
    return false;
}

void StopHoldRecording(Station& st) {
    // Only the hold's own file: the operator's "запись" is not the hold's to end.
    if (st.sweep.holdRecording) {
        DisableRecording(st);
        st.waveIn.SetMessageHook(false);
        st.waveIn.StopRecording();
        st.waveIn.SetMessageHook(true);
        st.sweep.holdRecording = false;
    }
    st.sweep.holdState = 0;
    st.sweep.holdUntilOperator = false;
    NoteSweep(st);
}

} // namespace zorvan
