/*
 * Ties the port buttons and the reply timer to their handlers, then adds link recovery. The
 * handlers hold a plain pointer to the Station, so it must stay alive while they can fire.
 */
#include "link/link_wiring.h"

#include "link/link_recovery.h"
#include "link/receiver_connection.h"
#include "station/station.h"

#include <QAbstractButton>

namespace zorvan {

void wireLink(Station& st) {
    Station* s = &st;
    QObject::connect(st.controls.get<QAbstractButton>(QStringLiteral("BTNOpenCom")), &QAbstractButton::clicked,
                     st.window, [s] { OpenReceiverPort(*s); });
    QObject::connect(st.controls.get<QAbstractButton>(QStringLiteral("BTNCloseCom")), &QAbstractButton::clicked,
                     st.window, [s] { CloseReceiverPort(*s); });
    st.timers.setHandler(QStringLiteral("TMRComm"), [s] { PollReplies(*s); });
    wireLinkRecovery(st);
}

} // namespace zorvan
