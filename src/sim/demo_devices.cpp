#include "sim/demo_devices.h"

#include "sim/audio_synth.h"
#include "sim/sim_receiver.h"

#include <QSerialPort>
#include <QTimer>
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
    SimAudioStream(SimReceiver& receiver, const AudioFormat& format, AudioInput::Sink sink, double startSeconds)
        : receiver_(receiver), format_(format), sink_(std::move(sink)),
          synth_(format.sampleRate, format.channels, startSeconds) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kDeliveryMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { deliver(); });
    }

    void start() override {
        if (timer_.isActive()) return;
        clock_.start();
        framesDelivered_ = 0;
        timer_.start();
    }
    void stop() override { timer_.stop(); }

private:
    void deliver() {
        const long long due = clock_.elapsed() * format_.sampleRate / 1000;
        long long frames = due - framesDelivered_;
        const long long maxFrames = static_cast<long long>(kMaxBacklogMs) * format_.sampleRate / 1000;
        if (frames > maxFrames) {
            framesDelivered_ += frames - maxFrames;
            frames = maxFrames;
        }
        if (frames <= 0) return;
        samples_.resize(std::size_t(frames * format_.channels));
        synth_.render(receiver_.state(), receiver_.band(), samples_.data(), int(frames));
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
        const qint64 firstMs = clock_.msecsSinceReference() + (framesDelivered_ - frames) * 1000 / format_.sampleRate;
        sink_(bytes_.data(), qsizetype(bytes_.size()), firstMs);
    }

    SimReceiver& receiver_;
    AudioFormat format_;
    AudioInput::Sink sink_;
    AudioSynth synth_;
    QTimer timer_;
    QElapsedTimer clock_;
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

SimAudioInput::SimAudioInput(SimReceiver& receiver) : receiver_(receiver) { sinceStart_.start(); }

std::unique_ptr<AudioStream> SimAudioInput::open(const AudioFormat& format, Sink sink, QString& errorText) {
    if (format.sampleRate <= 0 || format.channels <= 0 || (format.bits != 8 && format.bits != 16)) {
        errorText = QStringLiteral("The simulated receiver does not deliver %1 Hz, %2 bits, %3 channel(s).")
                        .arg(format.sampleRate)
                        .arg(format.bits)
                        .arg(format.channels);
        return nullptr;
    }
    return std::make_unique<SimAudioStream>(receiver_, format, std::move(sink), sinceStart_.elapsed() / 1000.0);
}

} // namespace zorvan::sim
