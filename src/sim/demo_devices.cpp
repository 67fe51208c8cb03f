#include "sim/demo_devices.h"

#include "platform/timer_table.h"
#include "sim/receiver_delay.h"
#include "sim/sim_receiver.h"

#include <QSerialPort>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace zorvan::sim {

namespace {

// A sound card hands over what it captured every few milliseconds.
constexpr int kDeliveryMs = 5;
// After a long block of the user-interface thread (the start-up pauses) a real
// card overruns; the stream drops what is older than this.
constexpr int kMaxBacklogMs = 200;

class SimAudioStream : public AudioStream {
public:
    SimAudioStream(const SimReceiver& receiver, std::shared_ptr<const StateHistory> history,
                   const QElapsedTimer& simClock, int delayMs, const AudioFormat& format, AudioInput::Sink sink)
        : receiver_(receiver), history_(std::move(history)), simClock_(simClock), format_(format),
          sink_(std::move(sink)), output_(format.sampleRate, format.channels, delayMs / 1000.0) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kDeliveryMs);
        // As a sound card's chunks: a filled buffer is the news, not each delivery.
        timer_.setObjectName(QLatin1String(kNotActivityName));
        QObject::connect(&timer_, &QTimer::timeout, [this] { deliver(); });
    }

    void start() override {
        if (timer_.isActive()) return;
        startMs_ = simClock_.elapsed();
        framesDelivered_ = 0;
        timer_.start();
    }
    void stop() override { timer_.stop(); }

private:
    // Batched, the card's sound is handed over as seldom as allowed; turning
    // prompt hands over what it holds at once.
    void paceChanged() override {
        timer_.setInterval(pace() == SoundPace::Batched ? kSoundBatchMs : kDeliveryMs);
        if (timer_.isActive() && pace() == SoundPace::Prompt) deliver();
    }

    void deliver() {
        const long long due = (simClock_.elapsed() - startMs_) * format_.sampleRate / 1000;
        long long frames = due - framesDelivered_;
        const long long maxFrames = static_cast<long long>(kMaxBacklogMs) * format_.sampleRate / 1000;
        if (frames > maxFrames) {
            // What was dropped is skipped on the clock too: the next sample is that of its own time.
            framesDelivered_ += frames - maxFrames;
            frames = maxFrames;
        }
        if (frames <= 0) return;
        samples_.resize(std::size_t(frames * format_.channels));
        const double at = startMs_ / 1000.0 + double(framesDelivered_) / format_.sampleRate;
        output_.render(*history_, receiver_.band(), at, samples_.data(), int(frames));
        framesDelivered_ += frames;
        if (format_.bits == 8) {
            bytes_.resize(samples_.size());
            for (std::size_t i = 0; i < samples_.size(); ++i) bytes_[i] = char((samples_[i] >> 8) + 128);
        } else {
            bytes_.resize(samples_.size() * 2);
            for (std::size_t i = 0; i < samples_.size(); ++i) {
                const auto v = quint16(samples_[i]);
                bytes_[2 * i] = char(v & 0xFF);
                bytes_[2 * i + 1] = char(v >> 8);
            }
        }
        // The first frame's time on the monotonic clock the station's tunes are timed by.
        const qint64 firstMs = simClock_.msecsSinceReference() + startMs_ +
                              (framesDelivered_ - frames) * 1000 / format_.sampleRate;
        sink_(bytes_.data(), qsizetype(bytes_.size()), firstMs);
    }

    const SimReceiver& receiver_;
    std::shared_ptr<const StateHistory> history_;
    const QElapsedTimer& simClock_;
    AudioFormat format_;
    AudioInput::Sink sink_;
    DelayedLineOutput output_;
    QTimer timer_;
    qint64 startMs_ = 0; // the simulator's time of the first sample
    long long framesDelivered_ = 0;
    std::vector<std::int16_t> samples_;
    std::vector<char> bytes_;
};

} // namespace

bool SimSerialDevice::open(const QString&, int& error) {
    if (open_) {
        error = QSerialPort::PermissionError; // busy, as a port opened twice answers
        return false;
    }
    open_ = true;
    return true;
}

qint64 SimSerialDevice::write(const QByteArray& bytes) {
    if (!open_) return -1;
    receiver_.write(bytes.constData(), std::size_t(bytes.size()));
    return bytes.size();
}

QByteArray SimSerialDevice::read(int maxBytes) {
    if (!open_ || maxBytes <= 0) return {};
    const std::string part = receiver_.takeAnswers(std::size_t(maxBytes));
    return QByteArray(part.data(), qsizetype(part.size()));
}

SimAudioInput::SimAudioInput(SimReceiver& receiver, int delayMs)
    : receiver_(receiver), delayMs_(std::max(0, delayMs)), history_(std::make_shared<StateHistory>(receiver.state())) {
    sinceStart_.start();
    receiver_.onCommand([this](const SimCommand&, const ReceiverState& state) {
        const double now = sinceStart_.elapsed() / 1000.0;
        history_->record(now, state);
        // A stream renders at most its backlog and the delay behind the clock.
        history_->forgetBefore(now - (delayMs_ + kMaxBacklogMs) / 1000.0 - 1);
    });
}

std::unique_ptr<AudioStream> SimAudioInput::open(const AudioFormat& format, Sink sink, QString& errorText) {
    if (format.sampleRate <= 0 || format.channels <= 0 || (format.bits != 8 && format.bits != 16)) {
        errorText = QStringLiteral("The simulated receiver does not deliver %1 Hz, %2 bits, %3 channel(s).")
                        .arg(format.sampleRate)
                        .arg(format.bits)
                        .arg(format.channels);
        return nullptr;
    }
    return std::make_unique<SimAudioStream>(receiver_, history_, sinceStart_, delayMs_, format, std::move(sink));
}

} // namespace zorvan::sim
