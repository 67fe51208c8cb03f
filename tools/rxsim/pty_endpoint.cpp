/*
 * Carries bytes between the simulator and a pseudo-terminal. `open` makes the pair and hooks the
 * master to the Qt event loop, which must run for bytes to reach the handler; `send` writes
 * straight to the master.
 */
#include "rxsim/pty_endpoint.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace zorvan::rxsim {

PtyEndpoint::PtyEndpoint() = default;

PtyEndpoint::~PtyEndpoint() {
    // The notifier watches the master descriptor, so it goes before that is closed.
    delete notifier_;
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

bool PtyEndpoint::open(QString& error) {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        error = QStringLiteral("cannot make a pseudo-terminal: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Bytes pass unchanged: CR LF stays CR LF.
    termios raw{};
    tcgetattr(slave_, &raw);
    // Raw mode also turns echo off; otherwise answers sent to the station would come back to the
    // master as if they were commands.
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    path_ = QString::fromLocal8Bit(name);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { readAvailable(); });
    return true;
}

// Drains everything waiting on each wake-up. This relies on the master being non-blocking: a
// blocking read would hold up the event loop once the queue was empty.
void PtyEndpoint::readAvailable() {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            if (onBytes_) onBytes_(buf, std::size_t(n));
            continue;
        }
        return; // EAGAIN: all read
    }
}

void PtyEndpoint::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return; // the station is not reading: the answer is lost, as on a real line
        // A write may take part of the bytes: if 6 of 10 go, the next pass sends the last 4.
        done += std::size_t(n);
    }
}

} // namespace zorvan::rxsim
