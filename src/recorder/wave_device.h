#pragma once

#include "platform/audio_input.h"

#include <QEvent>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>

class QObject;

namespace zorvan {

// Integer PCM format record of a capture stream (the first 16 bytes of a WAV
// header's format chunk).
struct WaveFormat {
    quint16 formatTag = 1;
    quint16 channels = 0;
    quint32 samplesPerSec = 0;
    quint32 avgBytesPerSec = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
};

// One capture buffer: the caller owns the memory and the header; the device
// fills the data and hands the header back with the done bit set.
struct WaveHeader {
    char* data = nullptr;
    quint32 bufferLength = 0;
    quint32 bytesRecorded = 0;
    qintptr user = 0;
    quint32 flags = 0;
    quint32 loops = 0;
    std::array<quintptr, 2> driver{};
};

constexpr quint32 kHeaderDone = 0x01;
constexpr quint32 kHeaderPrepared = 0x02;
constexpr quint32 kHeaderInQueue = 0x10;

// Result codes of the device operations; 0 is success.
enum WaveResult : int {
    kWaveOk = 0,
    kWaveError = 1,
    kWaveBadDevice = 2,
    kWaveNotOpen = 5,
    kWaveNoDriver = 6,
    kWaveBadFormat = 32,
    kWaveStillQueued = 33,
    kWaveUnprepared = 34,
    kWaveQueueFull = 35,
};

// A filled buffer handed back to the window. Qt keeps an event's type in 16
// bits, so 960 itself carries the filled-buffer message (not a Qt type).
constexpr int kWaveDataMessage = 960;

class WaveDataEvent : public QEvent {
public:
    explicit WaveDataEvent(WaveHeader* h) : QEvent(QEvent::Type(kWaveDataMessage)), header(h) {}
    WaveHeader* header;
};

// A capture stream with the buffer protocol of a wave-in device: the caller
// prepares headers and adds them to a queue; the device fills the front one and
// posts it back to the notification target as a WaveDataEvent. Stop hands back
// the buffer being filled; reset hands back every queued buffer. Bytes come
// from an AudioInput stream, or straight from `feed` in tests.
class WaveInDevice {
public:
    // A device opened on the default input, or null with `result` set.
    static std::unique_ptr<WaveInDevice> open(AudioInput* input, const WaveFormat& format, QObject* target,
                                              int& result, QString& errorText);
    ~WaveInDevice();
    WaveInDevice(const WaveInDevice&) = delete;
    WaveInDevice& operator=(const WaveInDevice&) = delete;

    // Called when the stream ends by itself: no buffer fills after it.
    void onStreamFailure(std::function<void()> f);
    // Sees every chunk captured while started, with its capture time, before
    // it goes into the buffers.
    void onChunk(AudioInput::Sink f) { chunk_ = std::move(f); }
    // How soon the stream hands its sound over (see SoundPace).
    void setPace(SoundPace pace) { stream_->setPace(pace); }

    int prepareHeader(WaveHeader* h);
    int unprepareHeader(WaveHeader* h);
    int addBuffer(WaveHeader* h);
    int start();
    int stop();
    int reset();

    // Captured bytes: fill the queued buffers in order, handing each back when full.
    void feed(const char* data, qsizetype length);

    bool started() const { return started_; }
    int queued() const { return count_; }
    const WaveFormat& format() const { return format_; }

    // The text for a result code.
    static QString errorText(int result);

private:
    WaveInDevice(const WaveFormat& format, QObject* target) : format_(format), target_(target) {}
    void handBack(WaveHeader* h);
    WaveHeader* front() const { return ring_[head_]; }
    void popFront();

    WaveFormat format_;
    QObject* target_;
    std::unique_ptr<AudioStream> stream_;
    AudioInput::Sink chunk_;
    bool started_ = false;
    // The queue: a fixed ring, so that nothing is allocated while capturing.
    std::array<WaveHeader*, 8> ring_{};
    int head_ = 0;
    int count_ = 0;
};

} // namespace zorvan
