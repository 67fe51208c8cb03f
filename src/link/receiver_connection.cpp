/*
 * Opens and closes the receiver's port on the user's request and polls it for replies in between.
 * A successful open flips the tagged controls, starts the poll and sends the start-up texts;
 * closing undoes the first two after a closing text. Link recovery reuses the start-up sequence
 * when a lost line returns.
 */
#include "link/receiver_connection.h"

#include "link/command_set.h"
#include "link/link_recovery.h"
#include "link/link_state.h"
#include "link/serial_port.h"
#include "link/tuning_state.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QThread>

namespace zorvan {

namespace {

const QColor kIndicatorWhite(0xFF, 0xFF, 0xFF);
const QColor kIndicatorGrey(0x80, 0x80, 0x80);
const QColor kIndicatorRed(0xFF, 0x00, 0x00);

} // namespace

void OpenReceiverPort(Station& st) {
    st.view.levelGain = 1;
    st.timer.redraw.setEnabled(false);
    st.timer.sweepStep.setEnabled(false);

    const QString name = controlText(st.controls.find(QStringLiteral("txt(0)")));
    const QString settings = controlText(st.controls.find(QStringLiteral("txt(1)")));
    if (!st.serialPort.OpenPort(name, settings, *st.services.dialogs, st.caption)) {
        st.services.dialogs->message(name + QStringLiteral(" Not available!"), MessageIcon::None, st.caption);
        return;
    }
    // Reached only once the port is open: SwitchTags toggles, so each flip here must be matched by
    // the one in CloseReceiverPort.
    SwitchTags(st);
    st.timer.replies.setEnabled(true);
    SendStartupSequence(st);
}

void CloseReceiverPort(Station& st) {
    // Comes first so that no pending retry reopens the port closed below. The closing text must
    // precede ClosePort, as SendText writes nothing to a closed port.
    EndLinkRetries(st);
    st.serialPort.SendText(QLatin1String(kClosingText) + QLatin1String(kLineEnd));
    st.timer.replies.setEnabled(false);
    st.serialPort.ClosePort();
    SwitchTags(st);
}

void SwitchTags(Station& st) {
    for (const QString& name : st.controls.names())
        if (!st.controls.tag(name).isEmpty())
            if (QWidget* w = st.controls.find(name)) w->setEnabled(!w->isEnabled());
}

// Overwrites the tuning's mode and filter codes, so a caller that wants to keep them must save
// them first, as restoreTuning does.
void SendStartupSequence(Station& st) {
    const int last = int(kStartupTexts.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        if (i == last) {
            // The last text tunes the receiver to these codes; lastSentTuneCommand stays
            // as it was, so the next tune command from the panel is written.
            st.tuning.modeCode = QLatin1String(kStartupModeCode);
            st.tuning.filterCode = QLatin1String(kStartupFilterCode);
        }
        st.serialPort.SendText(QLatin1String(kStartupTexts[i]) + QLatin1String(kLineEnd));
        if (i < last) CommandPause(st.link);
    }
}

void CommandPause(const LinkState& link) {
    // Sleeps rather than spins; events wait in the queue until the sequence ends.
    if (link.commandPauseMs > 0) QThread::msleep(link.commandPauseMs);
}

void PollReplies(Station& st) {
    const QString s = st.serialPort.ReadText();
    auto* pic = st.controls.get<CircleShape>(QStringLiteral("Pic"));
    // Each tick swaps white and grey to show that the poll is alive. Received text turns the
    // indicator red until the next tick, which makes it white.
    pic->setFillColor(pic->fillColor() == kIndicatorWhite ? kIndicatorGrey : kIndicatorWhite);
    if (s.isEmpty()) return;
    pic->setFillColor(kIndicatorRed);
    st.serialPort.FlushPort();
}

} // namespace zorvan
