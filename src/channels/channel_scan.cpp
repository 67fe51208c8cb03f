#include "channels/channel_scan.h"

#include "channels/channel_controls.h"
#include "channels/channel_state.h"
#include "channels/channel_table.h"
#include "link/command_set.h"
#include "link/link_recovery.h"
#include "link/receiver_modes.h"
#include "link/seek_state.h"
#include "link/serial_port.h"
#include "link/tuning_state.h"
#include "panel/seek_loop.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/file_names.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "recorder/heard_levels.h"
#include "recorder/level_meter.h"
#include "recorder/recorder_state.h"
#include "recorder/recording_control.h"
#include "recorder/wave_in.h"
#include "station/panel_state.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <array>
#include <initializer_list>

namespace zorvan {

namespace {

constexpr double kLowestScanMHz = 0.001;
constexpr double kSignalFactor = 5; // the level must pass 5 / levelGain
constexpr int kStepsBeforeRecording = 3;
constexpr int kSweepSteps = 10;
constexpr int kSweepCentre = 5;
constexpr double kRecordUnitDays = 0.00001; // 0.864 s
// A channel is judged once this much of its own sound has come in; when none
// comes for the second limit (capture stopped), it is judged silent.
constexpr double kJudgeMs = 10;
constexpr qint64 kNoSoundLimitMs = 2000;

const QColor kDisplayText(0xC0, 0xFF, 0xFF);
const QColor kRecordingText(0xFF, 0x00, 0x00);

// Everything the scan locks while it runs, "пуск" excepted.
void lockEditing(Station& st, bool enabled) {
    const ChannelControls& ui = *st.channels.ui;
    for (QAbstractButton* b : ui.modeButtons) b->setEnabled(enabled);
    for (QAbstractButton* b : ui.filterButtons) b->setEnabled(enabled);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.add, ui.remove, ui.clear, ui.edit, ui.save, ui.sort,
                                                      ui.scanFolderButton, ui.saveBase, ui.loadBase,
                                                      ui.extendedStart, ui.tabStrip})
        w->setEnabled(enabled);
}

void buildScanList(ChannelState& ch) {
    ChannelScanState& s = ch.scan;
    s.scanList.clear();
    s.scanList.reserve(kChannelRows);
    for (int i = 0; i < ch.channelCount; ++i)
        if (ch.channelTable[size_t(i)].recordSignal == 1) s.scanList.push_back(ch.channelTable[size_t(i)]);
    s.scanListCount = int(s.scanList.size());
    s.scanIndex = 0;
}

// The scan starts listening afresh: nothing left from an earlier run counts.
void resetScanFlags(Station& st, bool extended) {
    ChannelScanState& s = st.channels.scan;
    st.recorder.autoRecordActive = 0;
    s.signalThisTick = 0;
    s.signalTicks = 0;
    s.extendedScan = extended ? 1 : 0;
    s.advanceChannel = 1;
    s.skipSignalTest = 0;
    s.sweepStep = 0;
    s.sweepStepMHz = 0;
    s.tunedMHz = st.tuning.tuneMHz;
    s.tuneId = 0;
}

const ChannelRecord& currentEntry(const ChannelScanState& s) {
    static const ChannelRecord kNone;
    if (s.scanIndex < 1 || s.scanIndex > s.scanListCount) return kNone;
    return s.scanList[size_t(s.scanIndex - 1)];
}

QString paddedFrequency(double f) {
    int blanks = 4;
    if (f >= 1000) blanks = 1;
    else if (f >= 100) blanks = 2;
    else if (f >= 10) blanks = 3;
    return QString(blanks, QLatin1Char(' ')) + generalNumber(f);
}

void drawFrequency(Station& st, double f) {
    PictureBox& p = *st.channels.ui->scanDisplay;
    p.clear();
    p.setFontBold(true);
    p.setFontSize(30);
    p.printText(100, 20, paddedFrequency(f), kDisplayText);
    p.printText(2800, 20, QStringLiteral("МГц"), kDisplayText);
    st.channels.ui->tunedText->setText(generalNumber(f));
}

void tune(Station& st, const ChannelRecord& e, double f) {
    TuningState& t = st.tuning;
    t.tuneMHz = f;
    DrawTuningMark(st);
    SplitFrequency(t);
    // A number the receiver has no mode or filter for leaves the code as it was.
    if (const ReceiverMode* m = ModeOfChannel(e.mode)) t.modeCode = QString::fromLatin1(m->code);
    if (const ReceiverFilter* f = FilterOfChannel(e.filter)) t.filterCode = QString::fromLatin1(f->code);
    SendTuneCommand(st);
    st.channels.scan.tunedMHz = f;

    st.panel.squelchLevel = e.squelch;
    st.panel.squelchCommand =
        BuildLevelCommand(QString::fromLatin1(kSquelchLevelPrefix), int(floorInt(e.squelch)));
    // Judged by the sound after its own tune; one that never reached the receiver hears nothing.
    st.channels.scan.tuneId = st.serialPort.SendText(st.panel.squelchCommand) > 0 ? NoteTuneWritten(st) : 0;
    st.channels.scan.judgedUntilMs = 0;
}

// Moves to the next frequency: the next entry, or the next sub-step of the
// extended sweep around the current one.
void stepFrequency(Station& st) {
    ChannelScanState& s = st.channels.scan;
    if (s.scanListCount == 0) {
        s.scanFrequency = 0; // nothing to tune
        return;
    }
    if (s.advanceChannel == 1 && ++s.scanIndex > s.scanListCount) s.scanIndex = 1;
    const ChannelRecord& e = currentEntry(s);
    double f = e.frequencyMHz;
    s.scanFrequency = f;
    if (f <= kLowestScanMHz) return;
    if (s.extendedScan == 1) {
        ++s.sweepStep;
        if (const double step = SweepStepMHz(e.filter); step > 0) s.sweepStepMHz = step;
        f = e.frequencyMHz + s.sweepStepMHz * (s.sweepStep - kSweepCentre);
        s.scanFrequency = f;
        s.advanceChannel = s.sweepStep >= kSweepSteps ? 1 : 0;
        if (s.sweepStep >= kSweepSteps) s.sweepStep = 0;
        if (f <= kLowestScanMHz) return; // a sub-step below the range is passed over too
    }
    drawFrequency(st, f);
    tune(st, e, f);
}

void showRecordingMark(Station& st, const QString& text) {
    PictureBox& display = *st.channels.ui->scanDisplay;
    display.setFontSize(30);
    display.printText(4300, 20, text, kRecordingText);
}

// The channel is held for its time as a recording would be.
void holdChannel(Station& st) {
    ChannelScanState& s = st.channels.scan;
    st.recorder.autoRecordActive = 1;
    s.recordEndSet = 0;
    s.skipSignalTest = 0;
}

void startRecording(Station& st) {
    const ChannelControls& ui = *st.channels.ui;
    ChannelScanState& s = st.channels.scan;
    s.ownRecording = false;
    // The operator's "запись" goes on untouched: the channel is held without a file.
    if (st.waveIn.recordingActive()) {
        showRecordingMark(st, QStringLiteral("без записи"));
        holdChannel(st);
        return;
    }
    EnableRecording(st);
    const QString folder = ui.scanFolder->text();
    prepareDataFolder(folder);
    const DateTimeTexts at = st.services.clock->dateAndTime();
    QString path = firstFreeFileName(ScanRecordingName(folder, at.date, at.time, s.tunedMHz));
    setControlText(st.controls.get<QWidget>(QStringLiteral("txtFile")), path);
    path.replace(QStringLiteral(".mp3"), QStringLiteral(".wav"));
    const int bits = int(leadingNumber(controlText(st.controls.get<QWidget>(QStringLiteral("cmbBits")))));
    const int rate = int(leadingNumber(controlText(st.controls.get<QWidget>(QStringLiteral("cmbFrequency")))));
    const int mode = st.controls.get<QComboBox>(QStringLiteral("cmbOutMode"))->currentIndex();
    // A failure shows a message box, whose event loop must not run another step.
    st.timer.channelStep.setEnabled(false);
    QString failure;
    if (!st.waveIn.StartRecording(1, bits, rate, mode, path, &failure)) {
        DisableRecording(st);
        // Said once a run (again after the folder changes); the channel then
        // counts as quiet and the scan goes on.
        if (!s.recordFailureReported) {
            s.recordFailureReported = true;
            st.services.dialogs->message(failure, MessageIcon::Error, st.caption);
        }
        s.signalThisTick = 0;
        return;
    }
    s.ownRecording = true;
    showRecordingMark(st, QStringLiteral("запись"));
    holdChannel(st);
}

void stopRecording(Station& st) {
    ChannelScanState& s = st.channels.scan;
    // Only the scan's own file: the operator's "запись" is not the scan's to end.
    if (!s.ownRecording) return;
    s.ownRecording = false;
    DisableRecording(st);
    st.waveIn.SetMessageHook(false);
    st.waveIn.StopRecording();
    st.waveIn.SetMessageHook(true);
}

} // namespace

double SweepStepMHz(int filter) {
    static constexpr std::array<double, 6> kSteps = {0, 0.002, 0.005, 0.01, 0.05, 0.2};
    return (filter >= 1 && filter <= 5) ? kSteps[size_t(filter)] : 0;
}

QString ScanRecordingName(const QString& folder, const QString& date, const QString& time, double mhz) {
    long long wholeMHz = 0, kHz = 0;
    FrequencyDigits(mhz, wholeMHz, kHz);
    return joinPath(folder, QString::number(wholeMHz) + QLatin1Char(',') + QString::number(kHz) +
                                QStringLiteral("__") + date + QStringLiteral("__") + time + QStringLiteral(".wav"));
}

void StartChannelScan(Station& st, bool extended) {
    const ChannelControls& ui = *st.channels.ui;
    if (!extended) st.timer.seek.setEnabled(false);
    NoteSeek(st);
    lockEditing(st, false);
    ui.scanStart->setEnabled(false);
    buildScanList(st.channels);
    BeginAutomaticRecordings(st);
    st.timer.channelStep.setEnabled(true);
    if (!extended) st.timer.recorderTick.setEnabled(true);
    // Without monitoring the level would stand still: the scan would be deaf
    // or record on every channel.
    EnsureLevelMonitoring(st);
    resetScanFlags(st, extended);
    st.channels.scan.recordFailureReported = false;
    st.operation.channelScan = ChannelScanPhase::Running;
}

void ScanFolderChanged(Station& st) { st.channels.scan.recordFailureReported = false; }

void PauseChannelScan(Station& st) {
    ChannelScanState& s = st.channels.scan;
    const int running = (st.timer.channelStep.isEnabled() ? 1 : 0) |
                        (st.timer.channelResume.isEnabled() ? 2 : 0);
    if (running == 0) return;
    st.timer.channelStep.setEnabled(false);
    st.timer.channelResume.setEnabled(false);
    s.pausedTimers = running;
    if (st.recorder.autoRecordActive == 1) {
        stopRecording(st);
        st.recorder.autoRecordActive = 0;
        s.skipSignalTest = 1; // the channel is passed, as after a recording's end
    }
    s.signalTicks = 0;
    st.operation.channelScan = ChannelScanPhase::Paused;
    OperationStopped(st.hooks, st);
}

void ResumeChannelScan(Station& st) {
    ChannelScanState& s = st.channels.scan;
    if (s.pausedTimers & 1) st.timer.channelStep.setEnabled(true);
    if (s.pausedTimers & 2) st.timer.channelResume.setEnabled(true);
    if (s.pausedTimers != 0) st.operation.channelScan = ChannelScanPhase::Running;
    s.pausedTimers = 0;
}

void StopChannelScan(Station& st) {
    st.channels.scan.pausedTimers = 0;
    EndLinkRetries(st);
    const ChannelControls& ui = *st.channels.ui;
    lockEditing(st, true);
    st.timer.channelStep.setEnabled(false);
    st.timer.channelResume.setEnabled(false);
    ui.scanStart->setEnabled(true);
    ui.extendedStart->setEnabled(true);
    st.channels.scan.extendedScan = 0;
    st.recorder.autoRecordActive = 0;
    stopRecording(st);
    st.operation.channelScan = ChannelScanPhase::Off;
    OperationStopped(st.hooks, st);
}

void ChannelScanStep(Station& st) {
    ChannelScanState& s = st.channels.scan;
    RecorderState& rec = st.recorder;

    // The channel's level: the peak of the sound heard since the last tick,
    // after its own tune took effect. Until some has come in, the tick decides nothing.
    double level = 0;
    if (s.tuneId != 0 && s.skipSignalTest == 0) {
        const HeardLevels::Heard h = st.heardLevels.heard(s.tuneId, s.judgedUntilMs);
        const HeardLevels::Tune* t = st.heardLevels.tune(s.tuneId);
        if (h.heardMs < kJudgeMs && t && st.services.clock->monotonicMs() - t->writtenMs < kNoSoundLimitMs) {
            st.timer.channelStep.setEnabled(false);
            st.timer.channelResume.setEnabled(true);
            return;
        }
        level = h.any() ? LevelOfPeak(st, h.peak) : 0;
        s.judgedUntilMs = qint64(st.heardLevels.capturedUntilMs());
    }
    s.signalThisTick = 0;
    if (st.hooks.channelHeard) st.hooks.channelHeard(st, level);

    const double gain = st.view.levelGain == 0 ? 1 : st.view.levelGain;
    if (s.skipSignalTest == 0 && level > kSignalFactor / gain && !(st.hooks.channelLockedOut && st.hooks.channelLockedOut(st))) {
        ++s.signalTicks;
        s.signalThisTick = 1;
        if (s.signalTicks > kStepsBeforeRecording && rec.autoRecordActive == 0) {
            s.signalTicks = 0;
            // Nothing is scanned without a channel marked for recording.
            if (s.scanListCount > 0) startRecording(st);
        }
    }

    if (s.signalThisTick == 0 && rec.autoRecordActive != 1) {
        s.skipSignalTest = 0;
        s.signalTicks = 0;
        stepFrequency(st);
    }

    if (rec.autoRecordActive == 1) {
        // The day count does not restart at midnight.
        const double now = st.services.clock->dayNumber();
        if (s.recordEndSet == 0) {
            s.recordEndTime = now + MaxRecordUnits(currentEntry(s).maxRecordTime) * kRecordUnitDays;
            s.recordEndSet = 1;
        }
        if (s.recordEndTime < now) {
            stopRecording(st);
            s.skipSignalTest = 1;
            rec.autoRecordActive = 0;
            s.signalThisTick = 0;
        }
    }

    st.timer.channelStep.setEnabled(false);
    st.timer.channelResume.setEnabled(true);
    // Holding while the channel's time runs (the operator's "стоп" may have ended it).
    st.operation.channelScan = rec.autoRecordActive == 1 ? ChannelScanPhase::Holding : ChannelScanPhase::Running;
}

void ChannelScanResume(Station& st) {
    st.channels.ui->tunedText->setText(generalNumber(st.channels.scan.scanFrequency));
    st.timer.channelStep.setEnabled(true);
    st.timer.channelResume.setEnabled(false);
}

} // namespace zorvan
