/*
 * Captures sound from the system's default input device and hands it to the caller's sink as raw
 * bytes. Opening checks the device and the requested format, then moves the sink into a new
 * stream; once that stream is started, QAudioSource writes what it captures into a QIODevice whose
 * write handler calls the sink. A failed open returns null with a text for the user, while a
 * device that fails later is announced by the stream through reportFailure().
 */
#include "platform/audio_input.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

namespace zorvan {

namespace {

// Push-mode target of a QAudioSource: every byte written goes to the sink.
class SinkDevice : public QIODevice {
public:
    explicit SinkDevice(AudioInput::Sink sink) : sink_(std::move(sink)) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (length > 0) sink_(data, length);
        // The whole length counts as taken, so the audio source never sees a short write.
        return length;
    }

private:
    AudioInput::Sink sink_;
};

class QtAudioStream : public AudioStream {
public:
    QtAudioStream(const QAudioDevice& device, const QAudioFormat& format, AudioInput::Sink sink)
        : sink_(std::move(sink)), source_(device, format) {
        // About 20 ms of sound per delivery keeps the level readings fresh.
        source_.setBufferSize(qMax(1024, format.bytesForDuration(20000)));
        // An ordinary stop() also ends in StoppedState, so running_ and the error code together
        // single out a failure. Clearing running_ before the report keeps one failure from being
        // reported twice.
        QObject::connect(&source_, &QAudioSource::stateChanged, [this](QAudio::State s) {
            if (s == QAudio::StoppedState && running_ && source_.error() != QAudio::NoError) {
                running_ = false;
                reportFailure();
            }
        });
    }
    ~QtAudioStream() override {
        running_ = false;
        source_.stop();
    }

    void start() override {
        if (source_.state() == QAudio::ActiveState) return;
        // Set before the source starts, so that an error raised while start() is still at work is
        // reported too.
        running_ = true;
        source_.start(&sink_);
    }
    void stop() override {
        running_ = false;
        source_.stop();
    }
    QAudio::Error error() const { return source_.error(); }

private:
    SinkDevice sink_;
    // Declared after sink_ and so destroyed before it: the source holds a pointer to sink_.
    QAudioSource source_;
    bool running_ = false; // started and not stopped by us
};

class QtAudioInput : public AudioInput {
public:
    std::unique_ptr<AudioStream> open(const AudioFormat& format, Sink sink, QString& errorText) override {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            errorText = QStringLiteral("No audio input device is installed.");
            return nullptr;
        }
        QAudioFormat f;
        f.setSampleRate(format.sampleRate);
        f.setChannelCount(format.channels);
        f.setSampleFormat(format.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        if (!device.isFormatSupported(f)) {
            errorText = QStringLiteral("The audio input device does not support %1 Hz, %2 bits, %3 channel(s).")
                            .arg(format.sampleRate)
                            .arg(format.bits)
                            .arg(format.channels);
            return nullptr;
        }
        return std::make_unique<QtAudioStream>(device, f, std::move(sink));
    }
};

} // namespace

std::unique_ptr<AudioInput> makeSystemAudioInput() { return std::make_unique<QtAudioInput>(); }

} // namespace zorvan
