#include "bandscan/sweep_control.h"

#include "bandscan/bandscan_controls.h"
#include "bandscan/hold_recording.h"
#include "bandscan/result_saving.h"
#include "bandscan/spectrum_view.h"
#include "bandscan/sweep_engine.h"
#include "bandscan/sweep_state.h"
#include "link/link_recovery.h"
#include "link/serial_port.h"
#include "link/tuning_state.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "recorder/level_meter.h"
#include "recorder/recorder_state.h"
#include "recorder/recording_control.h"
#include "recorder/wave_in.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QAbstractButton>

namespace zorvan {

namespace {

void noPlanMessage(Station& st) {
    st.services.dialogs->message(QStringLiteral("задайте параметры сканирования"), MessageIcon::Warning, st.caption);
}

void stopMonitoring(Station& st) {
    if (!st.recorder.monitoringActive) return;
    st.waveIn.StopMonitoring();
    st.recorder.monitoringActive = false;
}

// Locks (or frees) the sweep-locked controls. "Close Port" is freed only while
// the port is open, as the receiver connection left it. The tabs are locked
// with the panel buttons: a tab switch leaves the sweep running but turns its
// "стоп" off, and the panel buttons that would bring it back are locked.
void lockControls(Station& st, bool locked, bool keepEndOfScanOnes = false) {
    const BandScanControls& ui = st.bandscanControls;
    for (std::size_t i = 0; i < ui.sweepLocked.size(); ++i) {
        if (!locked && keepEndOfScanOnes && SweepLockedControls()[i].endOfScanKeeps) continue;
        QWidget* w = ui.sweepLocked[i];
        w->setEnabled(!locked && (w != ui.closePort || st.serialPort.isOpen()));
    }
    ui.tabStrip->setEnabled(!locked);
}

// The running part of a start, shared with the end of scan's restart.
void runSweep(Station& st) {
    PlanState& plan = st.plan;
    st.timer.recorderTick.setEnabled(true);
    st.timer.sweepStep.setEnabled(true);
    EnsureLevelMonitoring(st);
    if (plan.freshStart) {
        plan.freshStart = false;
        plan.activeRange.startMHz = plan.scanPlan[1].startMHz;
        LoadRange(st, 1);
        plan.currentRange = 1;
        // Only a fresh start rewinds the slot: a resume keeps its place in the
        // row, so entries stored before (an auto-stop's signal) stay.
        st.sweep.resultRow = 0;
        st.sweep.resultSlot = 0;
    }
    st.sweep.sweepActive = true;
    NoteSweep(st);
    lockControls(st, true);
}

// A new first pass: no hits yet, the range's antenna, the frame redrawn, and
// the sweep running (or the message when the plan is empty).
void startFirstPass(Station& st) {
    st.sweep.hitCount = 0;
    st.sweep.passStartPending = true;
    SendRangeAntenna(st, st.plan.currentRange);
    RequestRedraw(st);
    if (st.plan.planCount == 0) {
        noPlanMessage(st);
        return;
    }
    runSweep(st);
}

} // namespace

const std::vector<SweepLockedControl>& SweepLockedControls() {
    static const std::vector<SweepLockedControl> list = {
        // Band scan
        {"Command47"}, {"Command49"}, {"Command65"}, {"Command61"}, {"Command56"}, {"Command62"},
        {"Command37", true}, {"Combo1"}, {"Combo3"}, {"VScroll3", true}, {"VScroll7", true},
        // Panel switches, port, plan antenna
        {"Command95"}, {"Command96"}, {"BTNCloseCom"}, {"Command99"}, {"Command100"},
        // Channel panel: mode and filter buttons, editing, files, channel scan
        {"Command69"}, {"Command70"}, {"Command71"}, {"Command72"}, {"Command73"}, {"Command74"},
        {"Command75"}, {"Command76"}, {"Command77"}, {"Command78"}, {"Command79"},
        {"Command80"}, {"Command81"}, {"Command82"}, {"Command92"}, {"Command93"}, {"Command94"},
        {"Command97"}, {"Command86"}, {"Command39"}, {"Command87"}, {"Command91"},
    };
    return list;
}

void RewindPasses(Station& st) {
    st.sweep.passCount = 1;
    st.sweep.bandHeight = 3000;
    st.view.bandTop = 0;
    st.view.bandBottom = st.sweep.bandHeight;
}

void ClearResults(Station& st) {
    st.sweep.resultTable.clear();
    st.sweep.resultRow = 0;
    st.sweep.resultSlot = 0;
    st.sweep.rowsComplete = 0;
}

void StartSweep(Station& st) {
    SweepState& s = st.sweep;
    // A hold of code 6 waits for the operator: "пуск" ends it and the sweep goes on.
    if (s.holdState != 0 && s.holdUntilOperator) {
        EndHoldByOperator(st);
        return;
    }
    setControlText(st.bandscanControls.baseBox, QStringLiteral("база"));
    LeaveAutoStop(st);
    // A start never clears the table: "сброс", a save and the end of scan
    // begin a new scan; anything else is a resume.
    st.timer.autoStop.setEnabled(false);
    BeginAutomaticRecordings(st);
    startFirstPass(st);
}

void PauseSweep(Station& st) {
    SweepState& s = st.sweep;
    const bool stepping =
        st.timer.sweepStep.isEnabled() || st.timer.hold.isEnabled();
    const bool ending = st.timer.endOfScan.isEnabled();
    if (!stepping && !ending) return;
    // A hold on a dead line would record silence: it ends, the sweep going on after it.
    if (s.holdState != 0) EndHoldByOperator(st);
    RewindUnheardSteps(st);
    st.timer.sweepStep.setEnabled(false);
    st.timer.hold.setEnabled(false);
    st.timer.endOfScan.setEnabled(false);
    s.pausedTimers = (stepping ? 1 : 0) | (ending ? 2 : 0);
    NoteSweep(st);
    OperationStopped(st.hooks, st);
}

void ResumeSweep(Station& st) {
    SweepState& s = st.sweep;
    if (s.pausedTimers & 1) st.timer.sweepStep.setEnabled(true);
    if (s.pausedTimers & 2) st.timer.endOfScan.setEnabled(true);
    s.pausedTimers = 0;
    NoteSweep(st);
}

void StopSweep(Station& st) {
    SettleSweep(st);
    // Stopped means stopped: an end of scan that the settled entries (or the
    // last pass) switched on waits for the next "пуск", whose steps switch it on again.
    st.timer.endOfScan.setEnabled(false);
    st.sweep.pausedTimers = 0;
    EndLinkRetries(st);
    st.timer.hold.setEnabled(false);
    st.sweep.autoStopArmed = false;
    SetLamp(st, false);
    StopHoldRecording(st);
    st.timer.sweepStep.setEnabled(false);
    stopMonitoring(st);
    st.sweep.sweepActive = false;
    NoteSweep(st);
    lockControls(st, false);
    setControlText(st.bandscanControls.startBox, QString());
    OperationStopped(st.hooks, st);
}

void ResetSweep(Station& st) {
    SettleSweep(st);
    RequestRedraw(st);
    RewindPasses(st);
    if (st.recorder.monitoringActive) st.timer.recorderTick.setEnabled(false);
    stopMonitoring(st);
    st.tuning.tuneMHz = st.plan.activeRange.startMHz;
    st.sweep.sweepActive = false;
    NoteSweep(st);
    OperationStopped(st.hooks, st);
    ClearResults(st);
    st.plan.freshStart = true;
}

void ArmAutoStop(Station& st) { st.sweep.autoStopArmed = true; }

void EndOfScan(Station& st) {
    SweepState& s = st.sweep;
    PlanState& plan = st.plan;
    SettleSweep(st);
    st.timer.endOfScan.setEnabled(false);
    st.timer.sweepStep.setEnabled(false);
    SetLamp(st, false);
    if (s.holdState == 1 && !s.holdUntilOperator && st.services.clock->dayNumber() > s.holdUntil)
        StopHoldRecording(st);
    // A hold begun but not yet recording would otherwise survive into the restart.
    if (s.holdState == 2) {
        st.timer.hold.setEnabled(false);
        s.holdState = 0;
        s.holdUntilOperator = false;
    }
    stopMonitoring(st);
    s.sweepActive = false;
    NoteSweep(st);
    OperationStopped(st.hooks, st);
    lockControls(st, false, true);
    setControlText(st.bandscanControls.startBox, QString());

    QString failure;
    if (!SaveResults(st, failure)) {
        // Nothing is lost: the sweep stops with the table and the tuning as they are.
        StopSweep(st);
        st.services.dialogs->message(failure, MessageIcon::Error, st.caption);
        return;
    }
    ClearResults(st);
    LoadRange(st, 1);
    RequestRedraw(st);
    RewindPasses(st);
    st.tuning.tuneMHz = plan.activeRange.startMHz;
    plan.freshStart = true;
    startFirstPass(st);
}

} // namespace zorvan
