#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zorvan::test {

// The far end of a pseudo-terminal pair: the station opens `portPath()` like a
// serial port, and the peer records every byte it receives on the master side.
// An optional answer hook replies to what arrives, as a receiver would.
class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // The device path of the station's end (/dev/pts/N).
    QString portPath() const { return path_; }

    // Everything received so far, in order.
    QByteArray received() const;
    // Waits until at least `n` bytes have arrived; false when they have not after
    // `limitMs` (a guard against hanging, not a measure of speed).
    bool waitForBytes(qsizetype n, int limitMs = 10000) const;
    // Waits until the received bytes end with `tail`.
    bool waitForTail(const QByteArray& tail, int limitMs = 10000) const;
    void clearReceived();

    // Called on the peer's thread with each chunk received; what it returns is sent back.
    void setAnswer(std::function<QByteArray(const QByteArray&)> answer);
    // Sends bytes to the station now.
    void send(const QByteArray& bytes);
    // The peer stops taking bytes off the line (the station's writes back up
    // until the terminal's queue is full), and later takes them again.
    void pauseReading(bool paused) { paused_ = paused; }
    // The peer goes away: its end of the pair is closed.
    void hangUp();

private:
    void run();

    int master_ = -1;
    QString path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> paused_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    QByteArray received_;
    std::function<QByteArray(const QByteArray&)> answer_;
    std::thread reader_;
};

} // namespace zorvan::test
