#pragma once

#include "sim/audio_synth.h"

#include <QIODevice>
#include <QString>
#include <memory>

class QAudioSink;

namespace zorvan::sim {
class SimReceiver;
}

namespace zorvan::rxsim {

// The receiver's line output played into a sound-server sink. The sink pulls
// samples as it plays them, each rendered from the receiver's state of that
// moment; its buffer is kept short so a retune is heard within a few tens of ms.
class LineOutput : public QIODevice {
public:
    explicit LineOutput(const sim::SimReceiver& receiver);
    ~LineOutput() override;

    // Starts playing into the output device whose id or description is `sinkName`
    // (the default output when empty); false with `error` when there is none.
    bool start(const QString& sinkName, QString& error);

    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }
    qint64 bytesAvailable() const override;

private:
    const sim::SimReceiver& receiver_;
    sim::AudioSynth synth_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace zorvan::rxsim
