#include "bandscan/sweep_engine.h"

#include "activity/activity_feed.h"
#include "bandscan/spectrum_view.h"
#include "link/command_set.h"
#include "panel/levels_antenna.h"
#include "panel/seek_loop.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "recorder/level_meter.h"
#include "recorder/recording_control.h"
#include "station/station.h"

#include <QAbstractButton>
#include <QComboBox>
#include <algorithm>

namespace zorvan {

namespace {

constexpr double kHoldUnitDays = 0.00001; // 0.864 s
constexpr double kUnloggedLevel = 3900;   // pass markers and above stay out of the log
constexpr int kHitsBeforeHold = 2;
constexpr int kHoldUntilOperator = 6;

const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kDigitsGreen(0x80, 0xFF, 0x80);
const QColor kLogColour(0xC0, 0xFF, 0xFF);

void timer(Station& st, const char* name, bool on) { st.timers.setEnabled(QString::fromLatin1(name), on); }

double gain(const Station& st) { return st.view.levelGain == 0 ? 1 : st.view.levelGain; }

void tune(Station& st) {
    SplitFrequency(st.tuning);
    SendTuneCommand(st);
}

int holdUnitsOf(int holdCode, int previous) {
    switch (holdCode) {
    case 1: return 10;
    case 2: return 30;
    case 3: return 60;
    case 4: return 180;
    case 5: return 600;
    default: return previous;
    }
}

void beginHold(Station& st, int holdCode) {
    SweepState& s = st.sweep;
    s.holdState = 2;
    s.holdUnits = holdUnitsOf(holdCode, s.holdUnits);
    s.holdUntilOperator = holdCode == kHoldUntilOperator;
    s.holdUntil = st.services.clock->dayNumber() + s.holdUnits * kHoldUnitDays;
    s.hitCount = 0;
    timer(st, "Timer7", true);
    timer(st, "Timer3", false);
    // "пуск" ends a hold that waits for the operator.
    if (s.holdUntilOperator) st.bandscanControls.startButton->setEnabled(true);
}

// False when the recording could not start (the capture module has said why).
bool startHoldRecording(Station& st) {
    const BandScanControls& ui = st.bandscanControls;
    EnableRecording(st);
    const Clock& clock = *st.services.clock;
    QString path = HoldRecordingName(st.recorder.audioFolder, st.tuning.tuneMHz, clock.dateText(), clock.timeText());
    setControlText(ui.recordFileBox, path);
    // The output is always WAV.
    path.replace(QStringLiteral(".mp3"), QStringLiteral(".wav"));
    const int bits = int(leadingNumber(controlText(ui.bitsBox)));
    const int rate = int(leadingNumber(controlText(ui.rateBox)));
    prepareDataFolder(st.recorder.audioFolder);
    if (st.waveIn.StartRecording(1, bits, rate, ui.outModeBox->currentIndex(), path)) return true;
    DisableRecording(st);
    return false;
}

// Hold over: lamp green, one step on; the caller hands back to the step timer.
void finishHold(Station& st) {
    StopHoldRecording(st);
    SetLamp(st, false);
    st.tuning.tuneMHz = roundToKHz(st.tuning.tuneMHz + st.plan.activeRange.stepMHz);
}

void handBackToStep(Station& st) {
    timer(st, "Timer3", true);
    timer(st, "Timer7", false);
}

// The range after the current one; past the last range the pass is over.
void switchRange(Station& st) {
    PlanState& plan = st.plan;
    SweepState& s = st.sweep;
    ++plan.currentRange;
    s.currentEndMHz = plan.currentRange <= plan.planCount ? plan.scanPlan[plan.currentRange].endMHz : 0;
    if (plan.currentRange > plan.planCount || s.currentEndMHz == 0) {
        plan.currentRange = 1;
        ++s.passCount;
        s.passStartPending = true;
        s.bandHeight = double(3000 / s.passCount);
        st.recorder.signalLevel = kPassMarkerLevel;
        StoreResult(st, st.tuning.tuneMHz, kPassMarkerLevel, kMarkerRowLimit, false);
        if (s.bandHeight < 20) timer(st, "Timer8", true);
        timer(st, "Timer1", true);
    }
    LoadRange(st, plan.currentRange);
    s.rangeSwitched = true;
    if (s.currentEndMHz <= 0) {
        s.currentEndMHz = plan.scanPlan[plan.currentRange - 1].endMHz;
        st.tuning.tuneMHz = s.currentEndMHz + 0.000001;
        plan.currentRange = 0;
    }
}

} // namespace

QString ModeCodeOfPlan(int mode) {
    static const char* codes[] = {"05", "06", "02", "00", "01", "03"};
    return mode >= 1 && mode <= 6 ? QString::fromLatin1(codes[mode - 1]) : QString();
}

QString FilterCodeOfPlan(float filter) {
    for (int f = 1; f <= 4; ++f)
        if (filter == float(f)) return QStringLiteral("0%1").arg(f);
    return {};
}

QString PlanAntennaCommand(int antenna) { return antenna == 1 ? AntennaOffCommand() : AntennaOnCommand(); }

QString HoldRecordingName(const QString& folder, double frequencyMHz, const QString& date, const QString& time) {
    long long mhz = 0, khz = 0;
    FrequencyDigits(frequencyMHz, mhz, khz);
    return joinPath(folder, QString::number(mhz) + QLatin1Char(',') + QString::number(khz) + QStringLiteral("__") +
                                date + QStringLiteral("__") + time + QStringLiteral(".wav"));
}

void TakeRangeValues(Station& st, int range) {
    const ScanRange& r = st.plan.scanPlan[range];
    ScanRange& a = st.plan.activeRange;
    st.tuning.tuneMHz = r.startMHz;
    st.sweep.currentEndMHz = r.endMHz;
    a.stepMHz = r.stepMHz;
    a.mode = r.mode;
    a.filter = r.filter;
    a.squelch = r.squelch;
}

void SendRangeAntenna(Station& st, int range) {
    st.serialPort.SendText(PlanAntennaCommand(st.plan.scanPlan[range].antenna));
}

void SetRangeCodes(Station& st, int range) {
    const ScanRange& r = st.plan.scanPlan[range];
    const QString mode = ModeCodeOfPlan(r.mode), filter = FilterCodeOfPlan(r.filter);
    if (!mode.isEmpty()) st.tuning.modeCode = mode;
    if (!filter.isEmpty()) st.tuning.filterCode = filter;
    st.panel.squelchLevel = r.squelch;
    st.panel.squelchCommand = BuildLevelCommand(QString::fromLatin1(kSquelchLevelPrefix), r.squelch);
    st.serialPort.SendText(st.panel.squelchCommand);
}

void LoadRange(Station& st, int range) {
    TakeRangeValues(st, range);
    SendRangeAntenna(st, range);
    SetRangeCodes(st, range);
}

void StoreResult(Station& st, double frequencyMHz, double level, int rowLimit, bool ordinary) {
    SweepState& s = st.sweep;
    // The end of scan runs long before the last row; should it not have, the
    // table is never written past its end.
    if (s.resultRow < 0 || s.resultRow >= ResultTable::kRows) return;
    s.resultTable.at(s.resultRow, s.resultSlot) = ResultCell{frequencyMHz, level};
    ++s.resultSlot;
    if (s.resultSlot >= ResultTable::kLists) {
        s.resultSlot = 0;
        ++s.resultRow;
        if (ordinary) s.rowsComplete = float(s.resultRow);
        if (s.resultRow > rowLimit) timer(st, "Timer8", true);
    }
}

void ShowSweepFrequency(Station& st, double frequencyMHz, const QString& unit) {
    PictureBox* p = st.bandscanControls.frequencyDisplay;
    long long m = 0, k = 0;
    FrequencyDigits(frequencyMHz, m, k);
    p->clear();
    p->setFontSize(20);
    QString mhz;
    if (m < 10) mhz = QStringLiteral("   ");
    else if (m < 100) mhz = QStringLiteral("  ");
    else if (m < 1000) mhz = QStringLiteral(" ");
    mhz += printForm(double(m)) + (m >= 1000 ? unit : QStringLiteral("Mгц"));
    p->printText(1, 10, mhz, kDigitsGreen);
    QString khz = k < 10 ? QStringLiteral(" 00") : k < 100 ? QStringLiteral(" 0") : QStringLiteral(" ");
    p->printText(1600, 10, khz + printForm(double(k)) + QStringLiteral("Кгц"), kDigitsGreen);
}

void LogSignal(Station& st, double frequencyMHz) {
    auto& log = st.sweep.signalLog;
    for (int i = kSignalLogSize; i > 1; --i) log[i] = log[i - 1];
    log[1] = frequencyMHz;
    st.bandscanControls.signalLogList->clear();
    DrawSignalLog(st);
}

void DrawSignalLog(Station& st) {
    PictureBox* p = st.bandscanControls.signalLogList;
    for (int i = 1; i <= kSignalLogSize; ++i)
        if (st.sweep.signalLog[i] != 0) p->printText(0, (i - 1) * 200.0, printForm(st.sweep.signalLog[i]), kLogColour);
}

void SetLamp(Station& st, bool red) {
    PictureBox* lamp = st.bandscanControls.lamp;
    lamp->setBackColor(red ? kRed : kGreen);
    lamp->clear();
}

void SweepStep(Station& st) {
    SweepState& s = st.sweep;
    PlanState& plan = st.plan;
    double& f = st.tuning.tuneMHz;
    double& level = st.recorder.signalLevel;
    const double step = plan.activeRange.stepMHz;
    const double g = gain(st);

    st.bandscanControls.stopButton->setEnabled(true);
    timer(st, "Timer8", false);
    timer(st, "Timer7", false);
    // The level was measured on the frequency tuned now: locked out, it counts as
    // nothing heard (no entry, no hold, no auto-stop).
    const double heardMHz = f;
    if (IsLockedOut(st, heardMHz, step)) level = 0;
    f = roundToKHz(f + step);
    if (s.bandHeight < 20) timer(st, "Timer8", true);
    SetLamp(st, false);
    st.bandscanControls.positionStrip->clear();

    if (s.autoStopArmed && level > 1 / g) {
        f = roundToKHz(f - step);
        timer(st, "Timer9", true);
    }
    if (s.passStartPending) {
        level = kPassMarkerLevel;
        s.passStartPending = false;
    }
    const ScanRange& range = plan.scanPlan[std::clamp(plan.currentRange, 0, kMaxRanges)];
    s.thresholdLevel = 39 * range.thresholdPct + 1;
    if (level < s.thresholdLevel) s.hitCount = 0;

    if (level > 1 / g) {
        if (level > s.thresholdLevel && range.holdCode > 0) {
            ++s.hitCount;
            f = roundToKHz(f - step); // stay on the frequency
            if (s.hitCount > kHitsBeforeHold) beginHold(st, range.holdCode);
        }
        if (level < kUnloggedLevel) {
            LogSignal(st, f);
            ShowSweepFrequency(st, f, QStringLiteral("Mгц"));
        }
        f = roundToKHz(f);
        StoreResult(st, f, level, kOrdinaryRowLimit, true);
    }
    FeedSweepStep(st, heardMHz, level);

    DrawTuningMark(st);
    tune(st);

    if (s.sweepActive) {
        ShowSweepFrequency(st, f, QStringLiteral("Mгц"));
        setControlText(st.bandscanControls.sweepFrequencyBox, generalNumber(f));
        UpdateSignalLevel(st);
        if (f >= range.endMHz + plan.activeRange.stepMHz) switchRange(st);
    }
    DrawLiveEntry(st, f, level);
}

void HoldTick(Station& st) {
    SweepState& s = st.sweep;
    double& f = st.tuning.tuneMHz;
    timer(st, "Timer3", false);
    SetLamp(st, true);
    f = roundToKHz(f);
    ShowSweepFrequency(st, f, QStringLiteral("Mгц!"));
    tune(st);

    if (s.holdState == 2) {
        // Off while the capture module may show a message box, so its event loop cannot tick again.
        timer(st, "Timer7", false);
        if (startHoldRecording(st)) {
            s.holdState = 1;
            timer(st, "Timer7", true);
        } else {
            s.holdState = 0;
            SetLamp(st, false);
            f = roundToKHz(f + st.plan.activeRange.stepMHz);
        }
    }
    if (s.holdState == 1) FeedHold(st);
    if (s.holdState == 1 && !s.holdUntilOperator && st.services.clock->dayNumber() > s.holdUntil) finishHold(st);
    if (s.holdState == 0) handBackToStep(st);
}

void EndHoldByOperator(Station& st) {
    if (st.sweep.holdState == 0) return;
    finishHold(st);
    handBackToStep(st);
    st.bandscanControls.startButton->setEnabled(false);
}

void StopHoldRecording(Station& st) {
    DisableRecording(st);
    st.waveIn.SetMessageHook(false);
    st.waveIn.StopRecording();
    st.waveIn.SetMessageHook(true);
    st.sweep.holdState = 0;
    st.sweep.holdUntilOperator = false;
}

void AutoStopStep(Station& st) {
    double& f = st.tuning.tuneMHz;
    timer(st, "Timer3", false);
    StoreResult(st, f, st.recorder.signalLevel, kMarkerRowLimit, false);
    st.bandscanControls.startButton->setEnabled(true);
    ShowSweepFrequency(st, f, QStringLiteral("Mгц"));
    setControlText(st.bandscanControls.sweepFrequencyBox, generalNumber(f));
    f = roundToKHz(f);
    tune(st);
    f = roundToKHz(f + st.plan.activeRange.stepMHz);
    timer(st, "Timer9", false);
}

} // namespace zorvan
