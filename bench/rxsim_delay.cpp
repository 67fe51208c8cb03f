// Not a benchmark: zorvan-rxsim's own delay from a tune command to its sound
// at the sink, printed as figures. Starts the simulator on the sound server of
// PULSE_SERVER (sink "rx", made when missing), records the sink's monitor with
// parec at 1 ms latency on a thread of its own, and tunes the simulator on and
// off its 2 m station through the pseudo-terminal. A delay is from the write
// of the tune command to the first loud sample at the monitor (the sample's
// time: the arrival of its chunk, less the samples after it). The monitor's
// own recording latency (about 1 ms) is included.
//   build/bench/rxsim_delay [tunes [simulator]]   (simulator: another build of zorvan-rxsim)
#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kLoud = 5000; // the station's samples reach 22 000; silence is 0

double msSince(Clock::time_point origin, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - origin).count();
}

// The monitor of the sink: the time of the first loud sample after a moment.
class Monitor {
  public:
    Monitor() {
        pipe_ = ::popen(
            "exec parec -d rx.monitor --latency-msec=1 --raw --format=s16le --channels=1 --rate=44100", "r");
        if (pipe_) reader_ = std::thread([this] { run(); });
    }
    ~Monitor() {
        stop_ = true;
        if (pipe_) ::pclose(pipe_); // parec ends, the read returns
        if (reader_.joinable()) reader_.join();
    }
    bool ok() const { return pipe_ != nullptr; }
    // The time of the first loud sample at or after `from`; nullopt while none.
    std::optional<Clock::time_point> loudAfter(Clock::time_point from) {
        std::lock_guard lock(mutex_);
        for (const auto t : loud_)
            if (t >= from) return t;
        return std::nullopt;
    }
    // True when no loud sample has come for `ms` (the station gone).
    bool quietFor(int ms) {
        std::lock_guard lock(mutex_);
        return Clock::now() - lastLoud_ > std::chrono::milliseconds(ms);
    }

  private:
    void run() {
        const int fd = ::fileno(pipe_);
        std::vector<std::int16_t> buf(441);
        bool wasLoud = false;
        while (!stop_) {
            const ssize_t n = ::read(fd, buf.data(), buf.size() * 2);
            const Clock::time_point arrived = Clock::now();
            if (n <= 0) break;
            const int samples = int(n / 2);
            for (int i = 0; i < samples; ++i) {
                const bool loud = std::abs(int(buf[std::size_t(i)])) > kLoud;
                if (loud && !wasLoud) {
                    const auto at =
                        arrived - std::chrono::microseconds(std::int64_t(samples - i) * 1000000 / kRate);
                    std::lock_guard lock(mutex_);
                    loud_.push_back(at);
                }
                if (loud) wasLoud = true;
            }
            if (std::any_of(buf.begin(), buf.begin() + samples,
                            [](std::int16_t v) { return std::abs(int(v)) > kLoud; })) {
                std::lock_guard lock(mutex_);
                lastLoud_ = arrived;
            } else {
                wasLoud = false; // the tone has stopped
            }
        }
    }

    FILE* pipe_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Clock::time_point> loud_;
    Clock::time_point lastLoud_{};
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int tunes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(ZORVAN_RXSIM);
    sim.start(program, {QStringLiteral("--sink"), QStringLiteral("rx")});
    QString device;
    QByteArray out;
    (void)QTest::qWaitFor(
        [&] {
            out += sim.readAllStandardOutput();
            const qsizetype at = out.indexOf("device ");
            const qsizetype end = out.indexOf('\n', at);
            if (at >= 0 && end > at) device = QString::fromUtf8(out.mid(at + 7, end - at - 7));
            return !device.isEmpty() || sim.state() == QProcess::NotRunning;
        },
        20000);
    if (device.isEmpty()) {
        std::fprintf(stderr, "rxsim_delay: zorvan-rxsim did not start\n");
        return 1;
    }
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    const auto send = [&](const char* text) { return ::write(fd, text, std::strlen(text)) > 0; };
    Monitor monitor;
    if (fd < 0 || !monitor.ok()) {
        std::fprintf(stderr, "rxsim_delay: cannot open %s or start parec\n", qPrintable(device));
        return 1;
    }
    send("H101\r\nJ4101\r\nK00150000000050300\r\n"); // on, squelch 1, an empty frequency
    QTest::qWait(1500);                              // the streams settle

    std::vector<double> delays;
    for (int i = 0; i < tunes; ++i) {
        const Clock::time_point written = Clock::now();
        send("K00145500000050300\r\n");
        std::optional<Clock::time_point> heard;
        (void)QTest::qWaitFor([&] { return (heard = monitor.loudAfter(written)).has_value(); }, 5000);
        if (heard) delays.push_back(msSince(written, *heard));
        send("K00150000000050300\r\n");
        (void)QTest::qWaitFor([&] { return monitor.quietFor(300); }, 5000);
        QTest::qWait(50 + 37 * (i % 5)); // tunes at different phases of the sink's periods
    }
    ::close(fd);
    sim.terminate();
    sim.waitForFinished(10000);
    if (delays.empty()) {
        std::fprintf(stderr, "rxsim_delay: the station was never heard at the sink\n");
        return 1;
    }
    std::sort(delays.begin(), delays.end());
    std::printf(
        "tune-to-sound at the sink over %zu tunes: min %.1f ms, median %.1f ms, 90th percentile %.1f ms, "
        "max %.1f ms\n",
        delays.size(), delays.front(), delays[delays.size() / 2], delays[delays.size() * 9 / 10],
        delays.back());
    return 0;
}
