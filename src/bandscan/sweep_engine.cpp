#include "bandscan/sweep_engine.h"

#include "bandscan/bandscan_controls.h"
#include "bandscan/hold_recording.h"
#include "bandscan/spectrum_view.h"
#include "bandscan/sweep_state.h"
#include "link/command_set.h"
#include "link/receiver_modes.h"
#include "link/serial_port.h"
#include "link/tuning_state.h"
#include "panel/levels_antenna.h"
#include "panel/seek_loop.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "recorder/heard_levels.h"
#include "recorder/level_meter.h"
#include "recorder/recorder_state.h"
#include "recorder/recording_control.h"
#include "station/panel_state.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QAbstractButton>
#include <algorithm>
#include <utility>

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
const QColor kNoFileColour(0xFF, 0xC0, 0x40);

double gain(const Station& st) { return st.view.levelGain == 0 ? 1 : st.view.levelGain; }

// Tells the activity log a step the sweep decided.
void heardStep(Station& st, double mhz, double level) {
    if (st.hooks.sweepStepHeard) st.hooks.sweepStepHeard(st, mhz, level);
}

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
    st.timer.hold.setEnabled(true);
    st.timer.sweepStep.setEnabled(false);
    // "пуск" ends a hold that waits for the operator.
    if (s.holdUntilOperator) st.bandscanControls.startButton->setEnabled(true);
    NoteSweep(st);
}

void resumeAboveStepped(Station& st);

// Hold over: lamp green, on above what was stepped; the caller hands back to the step timer.
void finishHold(Station& st) {
    StopHoldRecording(st);
    SetLamp(st, false);
    resumeAboveStepped(st);
}

void handBackToStep(Station& st) {
    st.timer.sweepStep.setEnabled(true);
    st.timer.hold.setEnabled(false);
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
        if (s.bandHeight < 20) st.timer.endOfScan.setEnabled(true);
        st.timer.redraw.setEnabled(true);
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
    const ReceiverMode* m = ModeOfPlan(mode);
    return m ? QString::fromLatin1(m->code) : QString();
}

QString FilterCodeOfPlan(float filter) {
    for (const ReceiverFilter& f : kReceiverFilters)
        if (f.plan > 0 && filter == float(f.plan)) return QString::fromLatin1(f.code);
    return {};
}

QString PlanAntennaCommand(int antenna) { return antenna == 1 ? AntennaOffCommand() : AntennaOnCommand(); }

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
    // Kept as the last antenna command, which a receiver back on its line gets again.
    st.panel.antennaCommand = PlanAntennaCommand(st.plan.scanPlan[range].antenna);
    st.serialPort.SendText(st.panel.antennaCommand);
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
    // Antenna and squelch change what is heard, whatever the frequency (once the receiver has them).
    if (st.serialPort.isOpen()) NoteTuneWritten(st);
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
    }
    // Looked at on every store, not only where a row is completed: a row
    // completed by a pass marker (whose limit is higher) would otherwise let
    // the ordinary entries run a whole row past their limit.
    if (s.resultRow > rowLimit) st.timer.endOfScan.setEnabled(true);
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
    auto& withoutFile = st.sweep.signalLogWithoutFile;
    for (int i = kSignalLogSize; i > 1; --i) {
        log[i] = log[i - 1];
        withoutFile[i] = withoutFile[i - 1];
    }
    log[1] = frequencyMHz;
    withoutFile[1] = false;
    st.bandscanControls.signalLogList->clear();
    DrawSignalLog(st);
}

void LogHoldWithoutFile(Station& st, double frequencyMHz) {
    SweepState& s = st.sweep;
    if (s.signalLog[1] != frequencyMHz) LogSignal(st, frequencyMHz);
    s.signalLogWithoutFile[1] = true;
    st.bandscanControls.signalLogList->clear();
    DrawSignalLog(st);
}

void DrawSignalLog(Station& st) {
    PictureBox* p = st.bandscanControls.signalLogList;
    const SweepState& s = st.sweep;
    for (int i = 1; i <= kSignalLogSize; ++i) {
        if (s.signalLog[i] == 0) continue;
        QString text = printForm(s.signalLog[i]);
        if (!s.signalLogWithoutFile[i]) {
            p->printText(0, (i - 1) * 200.0, text, kLogColour);
            continue;
        }
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        p->printText(0, (i - 1) * 200.0, text + QStringLiteral(" без записи"), kNoFileColour);
    }
}

void SetLamp(Station& st, bool red) {
    PictureBox* lamp = st.bandscanControls.lamp;
    lamp->setBackColor(red ? kRed : kGreen);
    lamp->clear();
}

namespace {

// A step's sound is in when capture has passed its end, or a step's length
// of it (the last step tuned has no end yet).
constexpr qint64 kStepSoundMs = 30;
// A reading of the confirmation takes at least this much fresh sound.
constexpr double kReadingMs = 20;
constexpr int kReadingsBeforeHold = kHitsBeforeHold + 1;
// Steps whose sound does not come (capture stopped) are decided with what is
// there once this many wait (3 s of steps); a range's end waits at most this
// many ticks (2 s). A capture that lags on a busy machine stays within both.
constexpr std::size_t kMaxPendingSteps = 100;
constexpr int kMaxDrainTicks = 67;
// A return that hears no fresh sound for this long gives up.
constexpr qint64 kConfirmLimitMs = 2000;
// Capture that brought nothing for this long is not coming: no step waits for
// it. A capture stream that ended is noticed at once, one that stalls within
// about a second (the sweep pauses while deaf); this is the last guard, for a
// stall the watch did not see.
constexpr qint64 kCaptureSilentMs = 2000;

bool captureLive(const Station& st) {
    return st.heardLevels.capturedUntilMs() + kCaptureSilentMs >= double(st.services.clock->monotonicMs());
}

const ScanRange& currentRangeOf(const Station& st) {
    return st.plan.scanPlan[std::clamp(st.plan.currentRange, 0, kMaxRanges)];
}

double thresholdOf(Station& st) {
    st.sweep.thresholdLevel = 39 * currentRangeOf(st).thresholdPct + 1;
    return st.sweep.thresholdLevel;
}

// Stores a decided step's pair; the log and the digits show it.
void storeHeard(Station& st, double mhz, double level) {
    if (level <= 1 / gain(st)) return;
    if (level < kUnloggedLevel) {
        LogSignal(st, mhz);
        ShowSweepFrequency(st, mhz, QStringLiteral("Mгц"));
    }
    StoreResult(st, mhz, level, kOrdinaryRowLimit, true);
    DrawLiveEntry(st, mhz, level);
}

// Goes back to a step heard above the threshold, to confirm it with sound
// captured after the return.
void returnTo(Station& st, double mhz) {
    SweepState& s = st.sweep;
    s.resumeAboveMHz = std::max(s.resumeAboveMHz, st.tuning.tuneMHz);
    s.lastTuneBeforeReturn = st.heardLevels.latest();
    st.tuning.tuneMHz = mhz;
    tune(st);
    s.confirmTune = st.heardLevels.latest();
    s.confirmReadFromMs = st.heardLevels.effectFromMs(s.confirmTune);
    s.confirmReadings = 0;
    NoteSweep(st);
}

// Where the sweep goes on after a return or a hold: above every frequency
// stepped in this pass (the next step adds the step).
void resumeAboveStepped(Station& st) {
    SweepState& s = st.sweep;
    s.confirmTune = 0;
    st.tuning.tuneMHz = std::max(st.tuning.tuneMHz, s.resumeAboveMHz);
    s.resumeAboveMHz = 0;
    NoteSweep(st);
}

enum class Decision { Going, Returned, AutoStopped };

// Stores what an auto-stop's run kept back (a stop, a pause or the range's end
// that ends the sweep's run without acting on it).
void flushRun(Station& st) {
    SweepState& s = st.sweep;
    for (const ResultCell& c : s.run.heldBack) storeHeard(st, c.frequencyMHz, c.level);
    s.run = {};
}

// A run of heard steps has ended: the hold returns to its loudest step, the
// auto-stop stops there (its pair and those above it in the run are stored by
// the stop, in frequency order).
Decision actOnRun(Station& st, bool autoStop, double lastDecidedMHz) {
    SweepState& s = st.sweep;
    SweepState::HeardRun run = std::exchange(s.run, {});
    if (!autoStop) {
        returnTo(st, run.bestMHz);
        return Decision::Returned;
    }
    s.afterAutoStop.clear();
    for (const ResultCell& c : run.heldBack) {
        if (c.frequencyMHz < run.bestMHz) storeHeard(st, c.frequencyMHz, c.level);
        else if (c.frequencyMHz > run.bestMHz) s.afterAutoStop.push_back(c);
    }
    // "пуск" goes on above the last step decided, not through the run again;
    // the steps tuned after it are stepped again.
    s.resumeAboveMHz = lastDecidedMHz;
    st.tuning.tuneMHz = run.bestMHz;
    st.recorder.signalLevel = run.bestLevel;
    s.autoStopLevel = run.bestLevel;
    st.timer.sweepStep.setEnabled(false);
    st.timer.autoStop.setEnabled(true);
    return Decision::AutoStopped;
}

// The plan's next range in this pass starts where the current one ends, with
// the same mode, filter, squelch and antenna, and acts on what it hears: a
// station heard up to the current range's end is the same one there.
bool nextRangeContinuesRun(const Station& st) {
    const PlanState& plan = st.plan;
    const int i = plan.currentRange;
    if (i < 1 || i >= plan.planCount) return false;
    const ScanRange& a = plan.scanPlan[i];
    const ScanRange& b = plan.scanPlan[i + 1];
    const bool hearsAlike = a.mode == b.mode && a.filter == b.filter && a.squelch == b.squelch &&
                            a.antenna == b.antenna;
    const bool adjoins = b.endMHz > 0 && std::abs(b.startMHz - a.endMHz) < 1e-6;
    return hearsAlike && adjoins && (st.sweep.autoStopArmed || b.holdCode > 0);
}

// Decides the pending steps in order, as far as their sound is in (or all of
// them, with what there is, when `final`).
Decision decideSteps(Station& st, bool final) {
    SweepState& s = st.sweep;
    const HeardLevels& heard = st.heardLevels;
    const ScanRange& range = currentRangeOf(st);
    const double threshold = thresholdOf(st);
    // Without capture every step is decided at once, with nothing heard.
    const bool live = captureLive(st);
    std::size_t decided = 0;
    Decision outcome = Decision::Going;
    for (; decided < s.pendingSteps.size(); ++decided) {
        const HeardLevels::Id id = s.pendingSteps[decided];
        const bool overdue = s.pendingSteps.size() - decided > kMaxPendingSteps;
        if (!final && live && !overdue && !heard.soundIsIn(id, kStepSoundMs)) break;
        const HeardLevels::Tune* t = heard.tune(id);
        if (!t) continue;
        const HeardLevels::Heard h = heard.heard(id);
        // Locked out, a frequency counts as nothing heard: no entry, no hold, no auto-stop.
        const double level = h.any() && !LockedOutHere(st.hooks, st, t->mhz) ? LevelOfPeak(st, h.peak) : 0;
        const bool autoStop = !final && s.autoStopArmed;
        const bool holds = !final && range.holdCode > 0 && id > s.lastTuneBeforeReturn;
        if ((autoStop && level > 1 / gain(st)) || (holds && level > threshold)) {
            heardStep(st, t->mhz, level);
            if (!s.run.active) s.run.firstMHz = t->mhz;
            if (!s.run.active || level > s.run.bestLevel) {
                s.run.bestMHz = t->mhz;
                s.run.bestLevel = level;
            }
            s.run.active = true;
            if (autoStop) s.run.heldBack.push_back(ResultCell{t->mhz, level});
            else storeHeard(st, t->mhz, level);
            continue;
        }
        if (h.any()) storeHeard(st, t->mhz, level);
        if (s.run.active && (autoStop || holds)) {
            // The run ended on this step. A hold's return is decided before the
            // step is observed: the station's activity record goes on with the
            // hold rather than ending at this edge of it.
            ++decided;
            outcome = actOnRun(st, autoStop, t->mhz);
            heardStep(st, t->mhz, level);
            // The steps tuned after it are stepped again after a stop.
            if (outcome == Decision::AutoStopped) decided = s.pendingSteps.size();
            break;
        }
        heardStep(st, t->mhz, level);
    }
    s.pendingSteps.erase(s.pendingSteps.begin(), s.pendingSteps.begin() + std::ptrdiff_t(decided));
    if (final) flushRun(st);
    return outcome;
}

// One tick of a return: a reading of the fresh sound at the returned-to
// frequency; three above the threshold begin the hold, one below goes on.
void confirmTick(Station& st) {
    SweepState& s = st.sweep;
    const HeardLevels& heard = st.heardLevels;
    const HeardLevels::Heard h = heard.heard(s.confirmTune, s.confirmReadFromMs);
    if (h.heardMs < kReadingMs) {
        const HeardLevels::Tune* t = heard.tune(s.confirmTune);
        if (!t || st.services.clock->monotonicMs() - t->writtenMs > kConfirmLimitMs) resumeAboveStepped(st);
        return;
    }
    s.confirmReadFromMs = qint64(heard.capturedUntilMs());
    // A frequency locked out while the sweep went back to it is not held.
    if (LevelOfPeak(st, h.peak) <= thresholdOf(st) || LockedOutHere(st.hooks, st, st.tuning.tuneMHz)) {
        resumeAboveStepped(st);
        return;
    }
    if (++s.confirmReadings < kReadingsBeforeHold) return;
    // Whatever was stepped before the return is decided before the hold.
    decideSteps(st, true);
    s.confirmTune = 0;
    ShowSweepFrequency(st, st.tuning.tuneMHz, QStringLiteral("Mгц"));
    beginHold(st, currentRangeOf(st).holdCode);
}

} // namespace

void SettleSweep(Station& st) {
    decideSteps(st, true);
    st.sweep.drainTicks = 0;
    // A return or a hold being ended goes on above what was stepped.
    if (st.sweep.confirmTune != 0 || st.sweep.holdState != 0) resumeAboveStepped(st);
    else st.sweep.resumeAboveMHz = 0; // an auto-stop's place is not a later start's
}

void RewindUnheardSteps(Station& st) {
    SweepState& s = st.sweep;
    const double step = st.plan.activeRange.stepMHz;
    // A run of heard steps the pause cuts is heard again from its lowest step:
    // acting on the part stepped after the pause alone would rest on the
    // station's skirt, and what was heard before it may be gone by then.
    const double runFromMHz = s.run.active && s.confirmTune == 0 ? s.run.firstMHz : 0;
    flushRun(st);
    if (s.confirmTune != 0) return;
    if (s.pendingSteps.empty() && runFromMHz <= 0) return;
    double fromMHz = runFromMHz;
    if (!s.pendingSteps.empty())
        if (const HeardLevels::Tune* first = st.heardLevels.tune(s.pendingSteps.front()))
            fromMHz = fromMHz > 0 ? std::min(fromMHz, first->mhz) : first->mhz;
    // A run that came on from the range before starts again at this range's start.
    if (fromMHz > 0) st.tuning.tuneMHz = std::max(roundToKHz(fromMHz - step), currentRangeOf(st).startMHz);
    s.pendingSteps.clear();
    s.drainTicks = 0;
}

void SweepStep(Station& st) {
    SweepState& s = st.sweep;
    PlanState& plan = st.plan;
    double& f = st.tuning.tuneMHz;
    const double step = plan.activeRange.stepMHz;

    st.bandscanControls.stopButton->setEnabled(true);
    st.timer.endOfScan.setEnabled(false);
    st.timer.hold.setEnabled(false);
    if (s.bandHeight < 20) st.timer.endOfScan.setEnabled(true);
    SetLamp(st, false);
    st.bandscanControls.positionStrip->clear();

    if (s.confirmTune != 0) {
        // Steps tuned before the return are decided as their sound comes in.
        decideSteps(st, false);
        confirmTick(st);
        return;
    }
    const Decision d = decideSteps(st, false);
    if (d != Decision::Going) return;

    const ScanRange& range = currentRangeOf(st);
    if (s.drainTicks > 0) {
        // The range's last steps are tuned: its end waits for their sound.
        if (!s.pendingSteps.empty() && ++s.drainTicks <= kMaxDrainTicks) return;
        // A station heard up to the range's end is acted on there, unless the
        // next range steps on from it and hears the same way: the run goes on there.
        if (s.run.active && s.pendingSteps.empty() && (s.autoStopArmed || range.holdCode > 0)) {
            if (nextRangeContinuesRun(st)) {
                s.drainTicks = 0;
                s.resumeAboveMHz = 0;
                switchRange(st);
                return;
            }
            // The range stays drained: after the hold (or the auto-stop's
            // "пуск") the sweep goes on to the next range, not past this one's end.
            const double lastMHz = s.run.heldBack.empty() ? st.tuning.tuneMHz : s.run.heldBack.back().frequencyMHz;
            actOnRun(st, s.autoStopArmed, lastMHz);
            return;
        }
        SettleSweep(st);
        if (s.sweepActive) switchRange(st);
        return;
    }

    // A tick that comes soon after a late one would cut the step just tuned
    // short of the sound it is judged by: that step keeps this tick too.
    const HeardLevels& heard = st.heardLevels;
    const HeardLevels::Tune* last = s.pendingSteps.empty() ? nullptr : heard.tune(s.pendingSteps.back());
    if (last && last->id == heard.latest() && captureLive(st) &&
        st.services.clock->monotonicMs() - last->writtenMs < heard.leastDwellMs())
        return;

    if (s.passStartPending) {
        // The marker goes below the pass's first step: no heard level, no hold.
        st.recorder.signalLevel = kPassMarkerLevel;
        StoreResult(st, f, kPassMarkerLevel, kOrdinaryRowLimit, true);
        DrawLiveEntry(st, f, kPassMarkerLevel);
        s.passStartPending = false;
    }
    f = roundToKHz(f + step);
    DrawTuningMark(st);
    const HeardLevels::Id before = st.heardLevels.latest();
    tune(st);
    if (st.heardLevels.latest() != before) s.pendingSteps.push_back(st.heardLevels.latest());

    if (s.sweepActive) {
        ShowSweepFrequency(st, f, QStringLiteral("Mгц"));
        setControlText(st.bandscanControls.sweepFrequencyBox, generalNumber(f));
        if (f >= range.endMHz + plan.activeRange.stepMHz) {
            if (s.pendingSteps.empty() || !captureLive(st)) {
                SettleSweep(st);
                switchRange(st);
            } else {
                s.drainTicks = 1;
            }
        }
    }
}

void HoldTick(Station& st) {
    SweepState& s = st.sweep;
    double& f = st.tuning.tuneMHz;
    st.timer.sweepStep.setEnabled(false);
    SetLamp(st, true);
    f = roundToKHz(f);
    ShowSweepFrequency(st, f, QStringLiteral("Mгц!"));
    tune(st);

    if (s.holdState == 2) {
        // Off while the capture module may show a message box, so its event loop cannot tick again.
        st.timer.hold.setEnabled(false);
        if (StartHoldRecording(st)) {
            s.holdState = 1;
            st.timer.hold.setEnabled(true);
        } else {
            s.holdState = 0;
            SetLamp(st, false);
            resumeAboveStepped(st);
        }
    }
    if (s.holdState == 1 && st.hooks.holdTicked) st.hooks.holdTicked(st);
    if (s.holdState == 1 && !s.holdUntilOperator && st.services.clock->dayNumber() > s.holdUntil) finishHold(st);
    if (s.holdState == 0) handBackToStep(st);
    NoteSweep(st);
}

void EndHoldByOperator(Station& st) {
    if (st.sweep.holdState == 0) return;
    finishHold(st);
    handBackToStep(st);
    st.bandscanControls.startButton->setEnabled(false);
}

void AutoStopStep(Station& st) {
    double& f = st.tuning.tuneMHz;
    SweepState& s = st.sweep;
    st.timer.sweepStep.setEnabled(false);
    StoreResult(st, f, std::exchange(s.autoStopLevel, 0), kMarkerRowLimit, false);
    for (const ResultCell& c : std::exchange(s.afterAutoStop, {})) storeHeard(st, c.frequencyMHz, c.level);
    OperationStopped(st.hooks, st);
    st.bandscanControls.startButton->setEnabled(true);
    ShowSweepFrequency(st, f, QStringLiteral("Mгц"));
    setControlText(st.bandscanControls.sweepFrequencyBox, generalNumber(f));
    // The receiver stays on what was heard; "пуск" steps on above the run.
    f = roundToKHz(f);
    tune(st);
    st.timer.autoStop.setEnabled(false);
}

void NoteSweep(Station& st) {
    const SweepState& s = st.sweep;
    SweepPhase phase = s.sweepActive ? SweepPhase::Running : SweepPhase::Off;
    if (s.confirmTune != 0) phase = SweepPhase::Confirming;
    if (s.holdState != 0) phase = s.holdUntilOperator ? SweepPhase::WaitingForOperator : SweepPhase::Holding;
    if (s.pausedTimers != 0) phase = SweepPhase::Paused;
    st.operation.sweep = phase;
}

void LeaveAutoStop(Station& st) {
    SweepState& s = st.sweep;
    if (s.resumeAboveMHz <= 0 || s.confirmTune != 0 || s.holdState != 0) return;
    resumeAboveStepped(st);
}

} // namespace zorvan
