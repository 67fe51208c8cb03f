/*
 * Turns a stream that pushes sound in chunks of its own size into a queue of fixed buffers owned
 * by the caller. Headers are prepared, queued and then filled in order once the device is started;
 * a full one leaves the ring and is posted to the target, which queues it again after reading it.
 * The ring and started_ are shared by the stream's sink and the caller's calls with no lock, so
 * these must not run at the same time.
 */
#include "recorder/wave_device.h"

#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <cstring>

namespace zorvan {

std::unique_ptr<WaveInDevice> WaveInDevice::open(AudioInput* input, const WaveFormat& format, QObject* target,
                                                 int& result, QString& errorText) {
    errorText.clear();
    if (format.formatTag != 1 || format.channels == 0 || format.samplesPerSec == 0 ||
        (format.bitsPerSample != 8 && format.bitsPerSample != 16)) {
        result = kWaveBadFormat;
        // Qualified because the parameter of the same name hides the static function.
        errorText = WaveInDevice::errorText(result);
        return nullptr;
    }
    if (!input) {
        result = kWaveNoDriver;
        errorText = WaveInDevice::errorText(result);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<WaveInDevice> dev(new WaveInDevice(format, target));
    AudioFormat af;
    af.channels = format.channels;
    af.sampleRate = static_cast<int>(format.samplesPerSec);
    af.bits = format.bitsPerSample;
    // The sink keeps this raw pointer. It stays valid when the unique_ptr is moved, because the
    // device itself stays where it is on the heap.
    WaveInDevice* self = dev.get();
    const auto sink = [self](const char* d, qsizetype n, qint64 captureMs) {
        // The observer gets the whole chunk even when no buffer is queued to take it.
        if (self->started_ && self->chunk_) self->chunk_(d, n, captureMs);
        self->feed(d, n);
    };
    dev->stream_ = input->open(af, sink, errorText);
    if (!dev->stream_) {
        result = kWaveBadDevice;
        // The stream's own reason is kept when it gave one; the general text only fills a gap.
        if (errorText.isEmpty()) errorText = WaveInDevice::errorText(result);
        return nullptr;
    }
    result = kWaveOk;
    return dev;
}

// Queued headers are not handed back here, so an owner who wants them back calls reset first.
WaveInDevice::~WaveInDevice() {
    if (stream_) stream_->stop();
}

void WaveInDevice::onStreamFailure(std::function<void()> f) {
    if (stream_) stream_->onFailure(std::move(f));
}

int WaveInDevice::prepareHeader(WaveHeader* h) {
    if (!h || !h->data) return kWaveError;
    h->flags |= kHeaderPrepared;
    return kWaveOk;
}

int WaveInDevice::unprepareHeader(WaveHeader* h) {
    if (!h) return kWaveError;
    // The ring still points at this header, so its memory must not be released yet.
    if (h->flags & kHeaderInQueue) return kWaveStillQueued;
    h->flags &= ~kHeaderPrepared;
    return kWaveOk;
}

// Queuing a header again empties it, so its sound must be read first. One that is still queued is
// refused untouched, which lets a caller offer all its headers and have only the returned ones
// taken.
int WaveInDevice::addBuffer(WaveHeader* h) {
    if (!h) return kWaveError;
    if (!(h->flags & kHeaderPrepared)) return kWaveUnprepared;
    if (h->flags & kHeaderInQueue) return kWaveStillQueued;
    if (count_ == static_cast<int>(ring_.size())) return kWaveQueueFull;
    h->flags = (h->flags & ~kHeaderDone) | kHeaderInQueue;
    h->bytesRecorded = 0;
    // With head_ at 6 and 3 queued, the new header goes into slot 9 % 8 = 1.
    ring_[(head_ + count_) % ring_.size()] = h;
    ++count_;
    return kWaveOk;
}

int WaveInDevice::start() {
    if (!started_) {
        // Set before the stream starts, so that a chunk delivered during the call is not dropped.
        started_ = true;
        stream_->start();
    }
    return kWaveOk;
}

int WaveInDevice::stop() {
    if (!started_) return kWaveOk;
    // Cleared first, so a chunk arriving while the stream stops no longer reaches the buffers. The
    // headers behind the front one stay queued for the next start.
    started_ = false;
    stream_->stop();
    // The buffer being filled comes back with what it holds.
    if (count_ > 0) handBack(front());
    return kWaveOk;
}

// Unlike stop, this also empties the queue of a device that is already stopped, so it can follow
// stop.
int WaveInDevice::reset() {
    if (started_) {
        started_ = false;
        stream_->stop();
    }
    while (count_ > 0) handBack(front());
    return kWaveOk;
}

// A chunk may span several buffers. With 60 of 100 bytes filled, a chunk of 90 puts 40 in the
// front buffer, hands it back and puts 50 in the next.
void WaveInDevice::feed(const char* data, qsizetype length) {
    while (started_ && length > 0 && count_ > 0) {
        WaveHeader* h = front();
        const qsizetype room = qsizetype(h->bufferLength) - h->bytesRecorded;
        const qsizetype n = std::min(room, length);
        std::memcpy(h->data + h->bytesRecorded, data, size_t(n));
        h->bytesRecorded += quint32(n);
        data += n;
        length -= n;
        if (h->bytesRecorded == h->bufferLength) handBack(h);
    }
    // Bytes arriving with no buffer queued are lost, as on a real device.
}

void WaveInDevice::popFront() {
    head_ = (head_ + 1) % int(ring_.size());
    --count_;
}

// The header is out of the ring and marked done before the event is posted, so the receiver can
// queue it again at once. The event carries only the pointer: header and data must outlive its
// delivery. Qt deletes the event afterwards.
void WaveInDevice::handBack(WaveHeader* h) {
    popFront();
    h->flags = (h->flags & ~kHeaderInQueue) | kHeaderDone;
    if (target_) QCoreApplication::postEvent(target_, new WaveDataEvent(h));
}

QString WaveInDevice::errorText(int result) {
    switch (result) {
    case kWaveOk: return QStringLiteral("The operation completed successfully.");
    case kWaveError: return QStringLiteral("Unspecified error.");
    case kWaveBadDevice: return QStringLiteral("The audio input device cannot be opened.");
    case kWaveNotOpen: return QStringLiteral("The audio input device is not open.");
    case kWaveNoDriver: return QStringLiteral("No audio input device is installed.");
    case kWaveBadFormat: return QStringLiteral("The audio format is not supported.");
    case kWaveStillQueued: return QStringLiteral("The buffer is still in the queue.");
    case kWaveUnprepared: return QStringLiteral("The buffer has not been prepared.");
    case kWaveQueueFull: return QStringLiteral("The buffer queue is full.");
    }
    return QStringLiteral("Unknown error %1.").arg(result);
}

} // namespace zorvan
