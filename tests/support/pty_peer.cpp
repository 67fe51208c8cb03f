/*
 * Plays the far end of a serial line on a pseudo-terminal, so that code opening the slave by its
 * path talks to a test. A reader thread started by the constructor collects what arrives in
 * received_, wakes the waiting methods and sends back whatever the answer function returns. The
 * mutex guards the collected bytes, the answer function and the master descriptor, which the
 * thread shares with the callers.
 */
#include "support/pty_peer.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace zorvan::test {

PtyPeer::PtyPeer() {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    // The master sees the bytes exactly as written: no translation on its side.
    termios raw{};
    // Raw mode also turns echo off; otherwise bytes from send() would come back as received ones.
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    ::close(slave); // the station opens its own end by path
    path_ = QString::fromLocal8Bit(name);
    reader_ = std::thread([this] { run(); });
}

PtyPeer::~PtyPeer() {
    // The thread must end before the descriptor it polls is closed.
    stop_ = true;
    reader_.join();
    if (master_ >= 0) ::close(master_);
}

void PtyPeer::run() {
    char buf[4096];
    while (!stop_) {
        int fd;
        {
            std::lock_guard lock(mutex_);
            fd = master_;
        }
        if (fd < 0 || paused_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        // The 20 ms limit lets the loop notice stop_ on a silent line.
        if (::poll(&p, 1, 20) <= 0) continue;
        if (!(p.revents & POLLIN)) {
            // No station end open yet (or any more): nothing to read.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        QByteArray chunk(buf, n);
        std::function<QByteArray(const QByteArray&)> answer;
        {
            std::lock_guard lock(mutex_);
            received_ += chunk;
            // Copied so that it runs unlocked: send() takes the same mutex. It gets one read's
            // bytes, which may be part of a command.
            answer = answer_;
        }
        arrived_.notify_all();
        if (answer) send(answer(chunk));
    }
}

QByteArray PtyPeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool PtyPeer::waitForBytes(qsizetype n, int limitMs) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return received_.size() >= n; });
}

// Bytes arriving after the tail make it no longer match.
bool PtyPeer::waitForTail(const QByteArray& tail, int limitMs) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return received_.endsWith(tail); });
}

void PtyPeer::clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

void PtyPeer::setAnswer(std::function<QByteArray(const QByteArray&)> answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

void PtyPeer::send(const QByteArray& bytes) {
    std::lock_guard lock(mutex_);
    qsizetype at = 0;
    while (master_ >= 0 && at < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // A short write continues from here: 4 of 10 bytes taken leaves 6.
        at += n;
    }
}

void PtyPeer::hangUp() {
    std::lock_guard lock(mutex_);
    if (master_ >= 0) ::close(master_);
    // With -1 the reader idles, send() writes nothing and the destructor skips its close.
    master_ = -1;
}

} // namespace zorvan::test
