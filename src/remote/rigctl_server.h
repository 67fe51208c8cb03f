#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace zorvan::remote {

class RigBackend;

// The rigctld text protocol on TCP. Everything runs on the thread that owns
// the server (the user-interface thread): each line is answered in full, in
// the order the lines arrive, between two other events of the window.
class RigctlServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxClients = 8;
    // Answers waiting for a client that does not read; past this it is closed.
    static constexpr qint64 kMaxPendingOutput = 64 * 1024;

    explicit RigctlServer(RigBackend& backend, QObject* parent = nullptr);
    ~RigctlServer() override;

    // False when the address and port cannot be bound; errorText() says why.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorText() const { return server_.errorString(); }
    int clientCount() const { return int(clients_.size()); }

private:
    void acceptClients();
    void readFrom(QTcpSocket* socket);
    // "q": the answer goes out, then the connection closes.
    void closeAfterAnswer(QTcpSocket* socket);
    // Closes a client at once, dropping what it sent and what waits for it.
    void drop(QTcpSocket* socket);
    void forget(QTcpSocket* socket);

    RigBackend& backend_;
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> clients_; // each client's unfinished line
};

} // namespace zorvan::remote
