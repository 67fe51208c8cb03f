#include "remote/rigctl_server.h"

#include "remote/rigctl_protocol.h"

#include <QTcpSocket>
#include <string_view>

namespace zorvan::remote {

namespace {
// Bytes taken from the system per read: a client that floods waits in the
// system's buffers, not in ours.
constexpr qint64 kReadBufferSize = 16 * 1024;
// False when the answers waiting for a client pass the bound even after as
// much as the system takes has been handed over: the client does not read.
bool keepsUp(QTcpSocket* s) {
    if (s->bytesToWrite() <= RigctlServer::kMaxPendingOutput) return true;
    s->flush();
    return s->bytesToWrite() <= RigctlServer::kMaxPendingOutput;
}

} // namespace

RigctlServer::RigctlServer(RigBackend& backend, QObject* parent) : QObject(parent), backend_(backend) {
    connect(&server_, &QTcpServer::newConnection, this, &RigctlServer::acceptClients);
}

RigctlServer::~RigctlServer() {
    for (QTcpSocket* s : clients_.keys()) {
        s->disconnect(this);
        s->abort();
        delete s;
    }
}

bool RigctlServer::listen(const QHostAddress& address, quint16 port) {
    return server_.listen(address, port);
}

void RigctlServer::acceptClients() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        if (clients_.size() >= kMaxClients) {
            s->abort(); // nothing read, nothing answered
            s->deleteLater();
            continue;
        }
        s->setReadBufferSize(kReadBufferSize);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        clients_.insert(s, {});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { readFrom(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { forget(s); });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s] { forget(s); });
        // Bytes that came with the connection are waiting already.
        if (s->bytesAvailable() > 0) readFrom(s);
    }
}

void RigctlServer::readFrom(QTcpSocket* s) {
    auto it = clients_.find(s);
    if (it == clients_.end()) return;
    while (s->bytesAvailable() > 0) {
        QByteArray& pending = it.value();
        pending += s->read(kReadBufferSize);
        qsizetype start = 0;
        for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1) {
            const std::string_view line(pending.constData() + start, std::size_t(end - start));
            if (line.size() > kRigMaxLine) return drop(s);
            const RigAnswer answer = AnswerRigLine(line, backend_);
            s->write(answer.text.data(), qint64(answer.text.size()));
            if (answer.close) return closeAfterAnswer(s);
            if (!keepsUp(s)) return drop(s);
        }
        pending.remove(0, start);
        if (pending.size() > qsizetype(kRigMaxLine)) return drop(s);
    }
    // Out now, not at the next turn of the event loop: a client that sent its
    // lines and closed its side still gets every answer.
    s->flush();
}

void RigctlServer::closeAfterAnswer(QTcpSocket* s) {
    clients_.remove(s);
    s->disconnect(this);
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    s->disconnectFromHost(); // once the answer has gone out
}

void RigctlServer::drop(QTcpSocket* s) {
    forget(s);
    s->abort();
}

void RigctlServer::forget(QTcpSocket* s) {
    if (clients_.remove(s) == 0) return;
    s->disconnect(this);
    s->deleteLater();
}

} // namespace zorvan::remote
