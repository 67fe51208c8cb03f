#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

namespace zorvan::remote::test {

// A port nobody listens on right now, on the loopback address.
inline quint16 freeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A network client as the control programs write them: one connection,
// lines out, answer lines back. Waiting runs the event loop, so a server in
// this same process answers meanwhile.
class RigClient {
public:
    explicit RigClient(quint16 port, const QHostAddress& address = QHostAddress::LocalHost) {
        socket_.connectToHost(address, port);
        // A refused connection ends unconnected: connected() tells.
        (void)QTest::qWaitFor(
            [this] {
                return socket_.state() == QAbstractSocket::ConnectedState ||
                       socket_.state() == QAbstractSocket::UnconnectedState;
            },
            10000);
    }
    bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray& bytes) {
        socket_.write(bytes);
        socket_.flush();
    }
    // Sends a line and waits for `lines` answer lines; what came (fewer lines
    // when the limit passed: a guard against hanging, not a measure of speed).
    QByteArray ask(const QByteArray& line, int lines, int limitMs = 10000) {
        send(line + '\n');
        return answer(lines, limitMs);
    }
    QByteArray answer(int lines, int limitMs = 10000) {
        // Fewer lines when the limit passed: the caller's comparison shows it.
        (void)QTest::qWaitFor([&] { return received_.count('\n') >= lines || !collect(); }, limitMs);
        collect();
        qsizetype end = -1;
        for (int i = 0; i < lines; ++i)
            if ((end = received_.indexOf('\n', end + 1)) < 0) break;
        const QByteArray got = end < 0 ? received_ : received_.left(end + 1);
        received_.remove(0, got.size());
        return got;
    }
    // Waits until the server has closed the connection.
    bool closedByServer(int limitMs = 10000) {
        return QTest::qWaitFor([this] { return !collect(); }, limitMs);
    }
    // Anything that came without being asked for.
    QByteArray unasked() {
        collect();
        return std::exchange(received_, {});
    }
    QTcpSocket& socket() { return socket_; }

private:
    // Takes what arrived; false once the connection is gone.
    bool collect() {
        received_ += socket_.readAll();
        return socket_.state() == QAbstractSocket::ConnectedState;
    }
    QTcpSocket socket_;
    QByteArray received_;
};

} // namespace zorvan::remote::test
