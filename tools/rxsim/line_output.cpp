#include "rxsim/line_output.h"

#include "sim/sim_receiver.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace zorvan::rxsim {

namespace {
// Sound queued ahead of playing: the delay between a retune and its sound.
constexpr int kBufferMicroseconds = 30000;
constexpr int kBytesPerFrame = LineOutput::kChannels * 2;
} // namespace

LineOutput::LineOutput(const sim::SimReceiver& receiver) : receiver_(receiver), synth_(kSampleRate, kChannels) {}

LineOutput::~LineOutput() {
    if (sink_) sink_->stop();
}

bool LineOutput::start(const QString& sinkName, QString& error) {
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!sinkName.isEmpty()) {
        device = {};
        for (const QAudioDevice& d : QMediaDevices::audioOutputs())
            if (QString::fromUtf8(d.id()) == sinkName || d.description() == sinkName) device = d;
    }
    if (device.isNull()) {
        error = sinkName.isEmpty() ? QStringLiteral("no audio output device")
                                   : QStringLiteral("no audio output device named ") + sinkName;
        return false;
    }
    QAudioFormat f;
    f.setSampleRate(kSampleRate);
    f.setChannelCount(kChannels);
    f.setSampleFormat(QAudioFormat::Int16);
    sink_ = std::make_unique<QAudioSink>(device, f);
    sink_->setBufferSize(f.bytesForDuration(kBufferMicroseconds));
    open(QIODevice::ReadOnly);
    sink_->start(this);
    if (sink_->error() != QAudio::NoError) {
        error = QStringLiteral("the audio output device refused the stream");
        return false;
    }
    return true;
}

qint64 LineOutput::readData(char* data, qint64 maxSize) {
    const int frames = int(maxSize / kBytesPerFrame);
    if (frames <= 0) return 0;
    synth_.render(receiver_.state(), receiver_.band(), reinterpret_cast<std::int16_t*>(data), frames);
    return qint64(frames) * kBytesPerFrame;
}

// A generator: there is always more to play.
qint64 LineOutput::bytesAvailable() const { return kSampleRate * kBytesPerFrame + QIODevice::bytesAvailable(); }

} // namespace zorvan::rxsim
