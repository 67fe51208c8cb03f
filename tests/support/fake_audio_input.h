#pragma once

#include "platform/audio_input.h"

#include <QByteArray>
#include <vector>

namespace zorvan::test {

// A capture device whose streams are fed by the test.
class FakeAudioInput : public AudioInput {
public:
    struct Stream : AudioStream {
        AudioFormat format;
        Sink sink;
        bool running = false;
        void start() override { running = true; }
        void stop() override { running = false; }
    };

    std::unique_ptr<AudioStream> open(const AudioFormat& format, Sink sink, QString& errorText) override {
        if (!failText.isEmpty()) {
            errorText = failText;
            return nullptr;
        }
        auto s = std::make_unique<Stream>();
        s->format = format;
        s->sink = std::move(sink);
        streams.push_back(s.get());
        return s;
    }

    QString failText; // when set, every open fails with this text
    std::vector<Stream*> streams; // streams opened so far (owned by their users)
};

} // namespace zorvan::test
