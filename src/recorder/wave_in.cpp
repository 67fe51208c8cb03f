#include "recorder/wave_in.h"

#include "platform/dialogs.h"
#include "platform/file_names.h"
#include "platform/number_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <utility>

namespace zorvan {

// The event filter standing in for the replaced window procedure.
class WaveIn::Hook : public QObject {
public:
    explicit Hook(WaveIn& owner) : owner_(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return owner_.CallbackProc(watched, event); }

private:
    WaveIn& owner_;
};

WaveFormat RecordingFormat(int channels, int bits, int sampleRate) {
    WaveFormat f;
    f.formatTag = 1;
    f.channels = quint16(channels);
    f.samplesPerSec = quint32(sampleRate);
    f.bitsPerSample = quint16(bits);
    f.blockAlign = quint16(roundHalfEven(channels * bits / 8.0));
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

quint32 RecordBufferBytes(int channels, int bits, int sampleRate) {
    const long long align = roundHalfEven(channels * bits / 8.0);
    long long bytes = roundHalfEven(double(sampleRate) * bits / 8.0 * 0.1);
    if (align > 0) bytes -= bytes % align;
    return quint32(bytes);
}

WaveIn::WaveIn(AudioInput* input, Dialogs* dialogs, QWidget* window, const QString& caption)
    : input_(input), dialogs_(dialogs), window_(window), caption_(caption) {}

WaveIn::~WaveIn() {
    if (hook_ && window_) window_->removeEventFilter(hook_.get());
}

const char* WaveIn::monitorBuffer(int i) const {
    if (i < 0 || i >= kMonitorBuffers) return nullptr;
    return monitorMemory_[size_t(i)].get();
}

void WaveIn::showDeviceError(const QString& text) {
    // One box about the sound input at a time: a second stream that fails
    // while it waits (the monitoring beside a recording) says nothing more;
    // its caller's lost-sound path tells it.
    if (!dialogs_ || deviceErrorShowing_) return;
    deviceErrorShowing_ = true;
    dialogs_->message(text.trimmed(), MessageIcon::Error, caption_);
    deviceErrorShowing_ = false;
}

bool WaveIn::StartMonitoring(QString* failure) {
    if (monitorDevice_) return true; // one monitoring stream at a time
    WaveFormat f;
    f.formatTag = 1;
    f.channels = 2;
    f.bitsPerSample = 16;
    f.samplesPerSec = 44100;
    f.blockAlign = 4;
    f.avgBytesPerSec = 176400;

    int result = kWaveOk;
    QString error;
    monitorDevice_ = WaveInDevice::open(input_, f, window_, result, error);
    if (!monitorDevice_) {
        if (failure) *failure = error;
        else showDeviceError(error);
        return false;
    }
    for (int i = 0; i < kMonitorBuffers; ++i) {
        monitorMemory_[size_t(i)] = std::make_unique<char[]>(kMonitorBufferBytes);
        WaveHeader& h = monitorHeaders_[size_t(i)];
        h = WaveHeader{};
        h.data = monitorMemory_[size_t(i)].get();
        h.bufferLength = kMonitorBufferBytes;
        h.user = 10 + i;
    }
    // A capture that dies hands back nothing more, and the meter would read its
    // last sound for ever: the buffers fall silent instead, so the level reads 0.
    monitorLost_ = false;
    monitorDevice_->onStreamFailure([this] { monitorEnded(); });
    // Each chunk with its capture time goes to the observer, copied to aligned
    // samples; a long chunk (a backlog) in parts, each with its own time.
    monitorHeard_ = false;
    monitorChunks_ = 0;
    monitorDevice_->onChunk([this](const char* data, qsizetype length, qint64 captureMs) {
        ++monitorChunks_;
        if (!std::exchange(monitorHeard_, true) && onMonitorHeard) onMonitorHeard();
        if (!onMonitorSound) return;
        constexpr qsizetype kFrameBytes = 4, kPart = qsizetype(sizeof chunk_);
        for (qsizetype at = 0; at + kFrameBytes <= length; at += kPart) {
            const qsizetype n = std::min(length - at, kPart);
            std::memcpy(chunk_.data(), data + at, size_t(n));
            onMonitorSound(chunk_.data(), int(n / kFrameBytes), 2, 44100, captureMs + at / kFrameBytes * 1000 / 44100);
        }
    });
    for (auto& h : monitorHeaders_) {
        monitorDevice_->prepareHeader(&h);
        monitorDevice_->addBuffer(&h);
    }
    monitorRunning_ = true;
    monitorDevice_->setPace(soundPace_);
    monitorDevice_->start();
    return true;
}

void WaveIn::setSoundPace(SoundPace pace) {
    soundPace_ = pace;
    if (monitorDevice_) monitorDevice_->setPace(pace);
    if (recordDevice_) recordDevice_->setPace(pace);
}

void WaveIn::monitorEnded() {
    monitorLost_ = true;
    for (auto& memory : monitorMemory_)
        if (memory) std::memset(memory.get(), 0, kMonitorBufferBytes);
    if (onMonitorLost) onMonitorLost();
}

void WaveIn::GiveUpStalledMonitoring() {
    if (!monitorDevice_ || monitorLost_) return;
    // Sound it might still hand over late would come from a stream that is
    // being replaced: it is stopped, so only the fresh stream's sound counts.
    monitorDevice_->stop();
    monitorEnded();
}

void WaveIn::StopMonitoring() {
    if (!monitorDevice_) return;
    monitorRunning_ = false;
    monitorDevice_->stop();
    monitorDevice_->reset();
    for (int i = 0; i < kMonitorBuffers; ++i) {
        monitorDevice_->unprepareHeader(&monitorHeaders_[size_t(i)]);
        monitorHeaders_[size_t(i)].data = nullptr;
        monitorMemory_[size_t(i)].reset();
    }
    monitorDevice_.reset();
}

bool WaveIn::StartRecording(int channels, int bits, int sampleRate, int outputMode, const QString& path,
                            QString* failure) {
    if (recordingActive_) return false; // one recording at a time; the running one goes on
    recordingPaused_ = false;
    recordFormat_ = RecordingFormat(channels, bits, sampleRate);
    recordBufferBytes_ = RecordBufferBytes(channels, bits, sampleRate);

    // Nothing starts when the file cannot be made: a recording that cannot be
    // kept must not look as if it ran.
    QString fileError;
    if (!writer_.open(path, recordFormat_, recordBufferBytes_, fileError)) {
        const QString text = QStringLiteral("Не удалось создать файл записи\n%1\n%2").arg(path, fileError);
        if (failure) *failure = text;
        else if (dialogs_) dialogs_->message(text, MessageIcon::Error, caption_);
        return false;
    }
    recordingActive_ = true;
    recordPath_ = path;
    // A recording's file follows its sound as it comes, from its first block.
    setSoundPace(SoundPace::Prompt);

    int result = kWaveOk;
    QString error;
    recordDevice_ = WaveInDevice::open(input_, recordFormat_, window_, result, error);
    if (!recordDevice_) {
        // The file stays open and the recording active: the stop finishes an empty file.
        showDeviceError(error);
        return true;
    }
    for (int i = 0; i < kRecordBuffers; ++i) {
        recordMemory_[size_t(i)] = std::make_unique<char[]>(recordBufferBytes_);
        WaveHeader& h = recordHeaders_[size_t(i)];
        h = WaveHeader{};
        h.data = recordMemory_[size_t(i)].get();
        h.bufferLength = recordBufferBytes_;
        h.user = 100 + i;
    }
    // The sound server gone: the recording ends with what it holds, and says so.
    // Taken after the stream's own report has returned, not inside it.
    const int generation = ++recordGeneration_;
    recordDevice_->onStreamFailure([this, generation] {
        QObject* context = window_ ? static_cast<QObject*>(window_) : QCoreApplication::instance();
        QTimer::singleShot(0, context, [this, generation] {
            if (generation == recordGeneration_) StopLostRecording();
        });
    });
    for (auto& h : recordHeaders_) {
        recordDevice_->prepareHeader(&h);
        recordDevice_->addBuffer(&h);
    }
    recordDevice_->setPace(soundPace_);
    recordDevice_->start();
    outputMode_ = outputMode;
    return true;
}

void WaveIn::closeRecordDevice() {
    if (!recordDevice_) return;
    // The buffers handed back here arrive after the stop and are not written.
    recordDevice_->stop();
    recordDevice_->reset();
    for (int i = 0; i < kRecordBuffers; ++i) {
        recordDevice_->unprepareHeader(&recordHeaders_[size_t(i)]);
        recordHeaders_[size_t(i)].data = nullptr;
        recordMemory_[size_t(i)].reset();
    }
    recordDevice_.reset();
}

void WaveIn::StopRecording() {
    if (!recordingActive_) return;
    ++recordGeneration_;
    closeRecordDevice();
    // Every end of a recording comes here. One stopped before any sound was
    // written (a scan's "стоп" right after its start, a device that never
    // opened, a first write that failed) would leave a header and nothing
    // else: it leaves no file.
    if (writer_.isOpen() && !writer_.holdsSound()) {
        writer_.discard();
    } else {
        if (!writer_.headerWritten()) writer_.WriteWaveHeader(lastErrorText);
        writer_.close();
    }
    recordingActive_ = false;
}

void WaveIn::failRecording(const QString& reason, const QString& detail) {
    if (!recordingActive_) return;
    recordingFailure_ = RecordingFailure{writer_.outputPath(), reason, detail};
    StopRecording();
}

void WaveIn::StopLostRecording() {
    if (!recordingActive_) return;
    // The buffer being filled comes back with the last sound before the loss;
    // it and the buffers still on their way are written before the close.
    if (recordDevice_) recordDevice_->stop();
    if (window_) QCoreApplication::sendPostedEvents(window_, kWaveDataMessage);
    // A write that failed meanwhile has closed it with its own reason.
    failRecording(QString::fromUtf8(kSoundLostReason));
}

void WaveIn::ToggleRecordingPause() {
    const bool wasPaused = recordingPaused_;
    recordingPaused_ = !recordingPaused_;
    if (!recordDevice_) return;
    if (!wasPaused) {
        recordDevice_->stop();
    } else {
        for (auto& h : recordHeaders_) recordDevice_->addBuffer(&h);
        recordDevice_->start();
    }
}

void WaveIn::SetMessageHook(bool install) {
    if (install && hook_) {
        if (dialogs_) dialogs_->message(QStringLiteral("Double-hooking not permited!"), MessageIcon::Error,
                                        QStringLiteral("ERROR!"));
        return;
    }
    if (!window_) return;
    if (install) {
        hook_ = std::make_unique<Hook>(*this);
        window_->installEventFilter(hook_.get());
    } else if (hook_) {
        window_->removeEventFilter(hook_.get());
        hook_.reset();
    }
}

void WaveIn::writeRecordingBuffer(const QByteArray& bytes) {
    // A buffer that would take the file past what its header can count closes
    // it with a valid header; the recording goes on in the next free name.
    if (writer_.isOpen() && writer_.wouldPass(maxFileBytes_, bytes.size())) {
        writer_.WriteWaveHeader(lastErrorText);
        writer_.close();
        QString error;
        if (!writer_.open(firstFreeFileName(recordPath_), recordFormat_, recordBufferBytes_, error))
            lastErrorText = error;
    }
    // A write that fails (disk full, device gone) ends the recording: going on
    // would leave a gap where the lost sound was, or fail the same way again.
    if (!writer_.WriteData(bytes, lastErrorText))
        failRecording(QStringLiteral("ошибка записи в файл"), lastErrorText);
}

bool WaveIn::CallbackProc(QObject*, QEvent* event) {
    if ((int(event->type()) & 0xFFFF) != kWaveDataMessage) return false;
    auto* data = dynamic_cast<WaveDataEvent*>(event);
    if (!data || !data->header) return false;
    WaveHeader* h = data->header;
    const qintptr u = h->user;

    if (u < 100 || !recordingActive_ || recordingPaused_) {
        if (monitorRunning_) {
            if (h->flags & kHeaderDone) lastMonitorBuffer_ = int(u - 10);
            // Only the header just handed back is taken; the others are still queued.
            if (monitorDevice_)
                for (auto& m : monitorHeaders_) monitorDevice_->addBuffer(&m);
        }
    } else {
        if ((h->flags & kHeaderDone) && h->data) writeRecordingBuffer(QByteArray(h->data, qsizetype(h->bytesRecorded)));
        // Only this header goes back to the queue: re-adding the others too
        // would clear the done bit of a buffer whose event is still on its way
        // (several filled while the window was busy), and its sound would be lost.
        if (recordDevice_) recordDevice_->addBuffer(h);
    }
    return false;
}

} // namespace zorvan
