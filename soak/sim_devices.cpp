#include "soak/sim_devices.h"

#include <QSerialPort>
#include <algorithm>
#include <utility>

namespace zorvan::soak {

// A port already open is refused as a permission error, an unplugged one as not found; the
// unplugged case wins when both hold. Only a successful open clears the lost mark here.
bool SoakSerialDevice::open(const QString&, int& error) {
    if (open_ || down_) {
        error = down_ ? QSerialPort::DeviceNotFoundError : QSerialPort::PermissionError;
        return false;
    }
    open_ = true;
    lost_ = false;
    return true;
}

qint64 SoakSerialDevice::write(const QByteArray& bytes) {
    if (!open_) return -1;
    if (down_) {
        // Unplugging alone does not mark the line lost: the first write or read that runs into it
        // does.
        lost_ = true;
        return -1;
    }
    if (onWrite) onWrite(bytes);
    receiver_.write(bytes, double(time_.monotonicMs()));
    return bytes.size();
}

QByteArray SoakSerialDevice::read(int maxBytes) {
    if (!open_ || maxBytes <= 0) return {};
    if (down_) {
        lost_ = true;
        return {};
    }
    const std::string part = receiver_.receiver().takeAnswers(std::size_t(maxBytes));
    return QByteArray(part.data(), qsizetype(part.size()));
}

class SoakSoundCard::Stream : public AudioStream {
public:
    Stream(SoakSoundCard& card, AudioFormat format, Sink sink)
        : card_(&card), format_(format), sink_(std::move(sink)) {}
    ~Stream() override {
        if (card_) std::erase(card_->streams_, this);
        alive_.reset();
    }
    void start() override {
        if (running_ || !card_) return;
        running_ = true;
        // A new stream captures from now on.
        capturedUntil_ = card_->time_.monotonicMs();
        scheduleNext();
    }
    void stop() override { running_ = false; }
    void fail() {
        running_ = false;
        handOverHeld(); // what it held comes before the report, as from a real server's client
        reportFailure();
    }
    void drop() {
        running_ = false;
        card_ = nullptr;
    }
    int channels() const { return format_.channels; }
    bool running() const { return running_; }
    bool stalled = false;
    SoakSoundCard* card_;

private:
    void scheduleNext() {
        // A sound server hands over every few milliseconds, unevenly.
        const int gap = std::uniform_int_distribution<int>(2, kMaxHandOverGapMs)(card_->rng_);
        std::weak_ptr<bool> alive = alive_;
        card_->time_.at(card_->time_.monotonicMs() + gap, [this, alive] {
            if (alive.expired() || !running_ || !card_) return;
            deliver();
            scheduleNext();
        });
    }
    void deliver() {
        const long long now = card_->time_.monotonicMs();
        // Each hand-over brings what was captured until a few ms ago.
        const int lag = std::uniform_int_distribution<int>(1, kMaxHandOverLagMs)(card_->rng_);
        const long long until = std::max<long long>(capturedUntil_, now - lag);
        if (stalled) {
            // A stalled stream captures nothing and says nothing; when it goes
            // on, what it missed is lost, as an overrun loses it.
            capturedUntil_ = until;
            return;
        }
        if (until <= capturedUntil_) return;
        card_->receiver_.render(capturedUntil_, until, format_.sampleRate, format_.channels, format_.bits, phase_,
                                bytes_);
        const long long from = capturedUntil_;
        capturedUntil_ = until;
        if (pace() == SoundPace::Prompt) {
            sink_(bytes_.data(), qsizetype(bytes_.size()), from);
            return;
        }
        // Batched: held, each piece with its capture time, and handed over
        // together once the oldest has waited a batch's length.
        if (held_.empty()) heldSinceMs_ = now;
        held_.push_back({from, bytes_});
        if (now - heldSinceMs_ >= kSoundBatchMs) handOverHeld();
    }
    void paceChanged() override {
        if (pace() == SoundPace::Prompt) handOverHeld();
    }
    void handOverHeld() {
        std::vector<Piece> pieces = std::exchange(held_, {});
        std::weak_ptr<bool> alive = alive_;
        for (const Piece& p : pieces) {
            if (alive.expired()) return;
            sink_(p.bytes.data(), qsizetype(p.bytes.size()), p.fromMs);
        }
    }

    struct Piece {
        long long fromMs;
        std::vector<char> bytes;
    };
    std::vector<Piece> held_;
    long long heldSinceMs_ = 0;

    AudioFormat format_;
    Sink sink_;
    bool running_ = false;
    long long capturedUntil_ = 0;
    double phase_ = 0;
    std::vector<char> bytes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

SoakSoundCard::SoakSoundCard(FairReceiver& receiver, VirtualTime& time, unsigned seed)
    : receiver_(receiver), time_(time), rng_(seed) {}

SoakSoundCard::~SoakSoundCard() {
    // Streams may outlive the card; without the link their destructors leave the list alone.
    for (Stream* s : streams_) s->card_ = nullptr;
}

std::unique_ptr<AudioStream> SoakSoundCard::open(const AudioFormat& format, Sink sink, QString& errorText) {
    if (unreachable_) {
        errorText = QStringLiteral("Connection refused");
        return nullptr;
    }
    auto s = std::make_unique<Stream>(*this, format, std::move(sink));
    streams_.push_back(s.get());
    return s;
}

SoakSoundCard::Stream* SoakSoundCard::stream(int channels) const {
    for (Stream* s : streams_)
        if (s->channels() == channels && s->running()) return s;
    return nullptr;
}

void SoakSoundCard::failStream(Stream* s) {
    if (s) s->fail();
}

void SoakSoundCard::stallStream(Stream* s, bool on) {
    if (s) s->stalled = on;
}

void SoakSoundCard::processGone() {
    // Dropping only cuts the links and destroys nothing, so the list does not change during the
    // loop.
    for (Stream* s : streams_) s->drop();
    streams_.clear();
}

} // namespace zorvan::soak
