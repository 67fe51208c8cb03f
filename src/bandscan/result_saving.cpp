#include "bandscan/result_saving.h"

#include "bandscan/bandscan_controls.h"
#include "bandscan/result_files.h"
#include "bandscan/spectrum_view.h"
#include "bandscan/sweep_control.h"
#include "bandscan/sweep_engine.h"
#include "bandscan/sweep_state.h"
#include "link/tuning_state.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "recorder/recorder_state.h"
#include "recorder/wave_in.h"
#include "station/station.h"

namespace zorvan {

namespace {

QString resultFileName(const Clock& clock) {
    // Date and time from one reading, so a save at midnight cannot mix two days.
    const QDateTime t = clock.now();
    return t.date().toString(QStringLiteral("dd-MM-yy")) + QStringLiteral("__") +
           t.time().toString(QStringLiteral("HH-mm-ss")) + QStringLiteral(".mdb");
}

QString failureText(const char* what, const QString& path, const QString& reason) {
    return QString::fromUtf8(what) + QLatin1Char('\n') + path + QLatin1Char('\n') + reason;
}

} // namespace

bool SaveResults(Station& st, QString& failure) {
    SettleSweep(st); // the steps still waiting for their sound go in too
    const QString folder = controlText(st.bandscanControls.resultFolderBox);
    // Built before the folder is prepared, so that a failure to create the folder can name the
    // whole path.
    const QString path = joinPath(folder, resultFileName(*st.services.clock));
    const char* kFailed = "Не удалось сохранить результаты сканирования";
    if (!prepareDataFolder(folder)) {
        failure = failureText(kFailed, path, QStringLiteral("не удалось создать каталог"));
        return false;
    }
    // The file describes the plan from range 1 on; the station itself is not
    // moved there until the file is written.
    const ScanRange& a = st.plan.activeRange;
    ResultFileHeader header;
    header.startMHz = a.startMHz;
    header.endMHz = a.endMHz;
    header.stepMHz = st.plan.scanPlan[1].stepMHz;
    header.resultRow = st.sweep.resultRow;
    header.bandHeight = st.sweep.bandHeight;
    QString reason;
    // An empty return counts as failure; the explanation is then taken from reason.
    if (writeResultFile(st.sweep.resultTable, header, path, reason).isEmpty()) {
        failure = failureText(kFailed, path, reason);
        return false;
    }
    return true;
}

void ManualSave(Station& st) {
    st.sweep.savedSinceStart = true;
    QString failure;
    if (!SaveResults(st, failure)) {
        st.services.dialogs->message(failure, MessageIcon::Error, st.caption);
        return;
    }
    st.sweep.rangeSwitched = false;
    ClearResults(st);
    LoadRange(st, 1);
    RequestRedraw(st);
    RewindPasses(st);
    if (st.recorder.monitoringActive) {
        st.waveIn.StopMonitoring();
        st.recorder.monitoringActive = false;
        st.timer.recorderTick.setEnabled(false);
    }
    st.tuning.tuneMHz = st.plan.activeRange.startMHz;
    st.sweep.sweepActive = false;
    NoteSweep(st);
    st.plan.freshStart = true;
}

void LoadComparisonBase(Station& st) {
    // The dialog's text comes from its control declaration; without a declaration an empty text is
    // passed.
    const ControlSpec* dialog = st.controls.declaration(QStringLiteral("CommonDialog2"));
    const QString path = st.services.dialogs->chooseFile(
        st.caption, mapFolder(controlText(st.bandscanControls.resultFolderBox)), dialog ? dialog->text : QString());
    if (path.isEmpty()) return;

    // Filled apart from the live table, so a failed read can return without undoing anything.
    LoadedResults loaded;
    QString reason;
    if (!readResultFile(path, loaded, reason)) {
        st.services.dialogs->message(failureText("Не удалось загрузить базу", path, reason), MessageIcon::Error,
                                     st.caption);
        return;
    }
    // A warning, not an error: loading goes on with the rows that fit, 330001 being
    // ResultTable::kRows.
    if (loaded.truncated)
        st.services.dialogs->message(
            QStringLiteral("В базе больше 330001 записи: загружены первые 330001\n") + path, MessageIcon::Warning,
            st.caption);
    copyIntoTable(loaded, st.sweep.resultTable);
    // A value the file does not hold leaves the current one in place.
    if (loaded.hasRowsComplete) st.sweep.rowsComplete = loaded.rowsComplete;
    if (loaded.hasBandHeight) st.sweep.bandHeight = loaded.bandHeight;
    setControlText(st.bandscanControls.baseBox, path);
    RequestRedraw(st);
}

} // namespace zorvan
