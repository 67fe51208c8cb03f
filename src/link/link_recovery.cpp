#include "link/link_recovery.h"

#include "link/command_set.h"
#include "link/link_state.h"
#include "link/seek_state.h"
#include "link/receiver_connection.h"
#include "link/serial_port.h"
#include "link/tuning_state.h"
#include "platform/dialogs.h"
#include "recorder/recorder_state.h"
#include "station/panel_state.h"
#include "station/station.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace zorvan {

namespace {

const QString kRelinkTimer = QStringLiteral("tmrRelink");

// The retries fail quietly: the caption already says the line is gone.
class QuietDialogs : public Dialogs {
public:
    void message(const QString&, MessageIcon, const QString&) override {}
    QString pickFolder(const QString&) override { return {}; }
    QString chooseFile(const QString&, const QString&, const QString&) override { return {}; }
    FileChoice chooseTypedFile(const QString&, const QString&, const QString&, bool) override { return {}; }
    bool openFolder(const QString&) override { return false; }
};

void restoreTuning(Station& st) {
    TuningState& t = st.tuning;
    // The start-up sequence leaves its own codes behind; the receiver goes
    // back to what it was tuned to, written even though the text is the same.
    const QString mode = t.modeCode, filter = t.filterCode;
    SendStartupSequence(st);
    t.modeCode = mode;
    t.filterCode = filter;
    t.lastSentTuneCommand.clear();
    SplitFrequency(t);
    SendTuneCommand(st);
    if (!st.panel.squelchCommand.isEmpty()) st.serialPort.SendText(st.panel.squelchCommand);
    if (!st.panel.antennaCommand.isEmpty()) st.serialPort.SendText(st.panel.antennaCommand);
}

} // namespace

void wireLinkRecovery(Station& st) {
    Station* s = &st;
    st.timers.setHandler(kRelinkTimer, [s] { RetryLink(*s); });
    // Handled once the code that met the failure has run to its end: a scan
    // step in the middle of writing must not find its timers changed under it.
    QObject* context = st.window ? static_cast<QObject*>(st.window) : QCoreApplication::instance();
    st.serialPort.onLineLost([s, context = QPointer<QObject>(context)] {
        if (context) QTimer::singleShot(0, context, [s] { MarkLinkLost(*s); });
    });
}

void MarkLinkLost(Station& st) {
    LinkState& link = st.link;
    if (st.operation.lineLost) return;
    st.operation.lineLost = true;
    link.lostPortName = controlText(st.controls.find(QStringLiteral("txt(0)")));
    link.lostPortSettings = controlText(st.controls.find(QStringLiteral("txt(1)")));
    st.timer.replies.setEnabled(false);
    st.serialPort.ClosePort();
    // The port controls stay as they are: Close Port ends the retries.
    st.tuning.seekDirection = 0;
    NoteSeek(st);
    if (link.pauseScans) link.pauseScans();
    st.timer.relink.setEnabled(true);
    ShowStatusCaption(st);
}

void RetryLink(Station& st) {
    LinkState& link = st.link;
    if (!st.operation.lineLost) {
        st.timer.relink.setEnabled(false);
        return;
    }
    QuietDialogs quiet;
    if (!st.serialPort.OpenPort(link.lostPortName, link.lostPortSettings, quiet, st.caption)) return;
    st.operation.lineLost = false;
    st.timer.relink.setEnabled(false);
    ShowStatusCaption(st);
    st.timer.replies.setEnabled(true);
    restoreTuning(st);
    if (link.resumeScans) link.resumeScans();
}

void EndLinkRetries(Station& st) {
    LinkState& link = st.link;
    if (!st.operation.lineLost) return;
    st.operation.lineLost = false;
    st.timer.relink.setEnabled(false);
    if (link.dropPausedScans) link.dropPausedScans();
    ShowStatusCaption(st);
}

void ShowStatusCaption(Station& st) {
    if (!st.window) return;
    QString caption = st.caption;
    if (st.operation.lineLost) caption += QString::fromUtf8(kLinkLostCaption);
    if (st.operation.soundLost) caption += QString::fromUtf8(kSoundLostCaption);
    st.window->setWindowTitle(caption);
}

} // namespace zorvan
