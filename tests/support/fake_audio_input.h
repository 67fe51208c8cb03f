#pragma once

#include "platform/audio_input.h"
#include "platform/clock.h"

#include <QByteArray>
#include <algorithm>
#include <functional>
#include <vector>

namespace zorvan::test {

// A capture device whose streams are fed by the test.
class FakeAudioInput : public AudioInput {
public:
    struct Stream : AudioStream {
        FakeAudioInput* owner = nullptr;
        AudioFormat format;
        QString source; // the source it was opened on (empty: the default)
        Sink sink;
        bool running = false;
        ~Stream() override {
            if (owner) std::erase(owner->streams, this);
        }
        void start() override { running = true; }
        void stop() override { running = false; }
        // Every pace asked of it, in order, and a look at each as it is asked.
        std::vector<SoundPace> paces;
        std::function<void()> onPace;
        // Each chunk fed: the capture times it spans and the pace it came at.
        struct Fed {
            qint64 fromMs, untilMs;
            SoundPace pace;
        };
        std::vector<Fed> fed;
        void paceChanged() override {
            paces.push_back(pace());
            if (onPace) onPace();
        }
        // The stream ends by itself, as when the sound server goes away.
        void fail() {
            running = false;
            reportFailure();
        }
    };

    ~FakeAudioInput() override {
        for (Stream* s : streams) s->owner = nullptr;
    }

    std::unique_ptr<AudioStream> open(const AudioFormat& format, Sink sink, QString& errorText) override {
        ++opens;
        if (!failText.isEmpty()) {
            errorText = failText;
            return nullptr;
        }
        // A named source that is not there (unplugged) cannot be opened.
        if (!source().isEmpty() && std::none_of(sourceList.begin(), sourceList.end(),
                                                [this](const AudioSource& s) { return s.name == source(); })) {
            errorText = QStringLiteral("No such entity");
            return nullptr;
        }
        auto s = std::make_unique<Stream>();
        s->owner = this;
        s->format = format;
        s->source = source();
        s->sink = std::move(sink);
        streams.push_back(s.get());
        return s;
    }

    // The open stream with that channel count (2: monitoring, 1: recording), or null.
    Stream* stream(int channels) const {
        auto it = std::find_if(streams.begin(), streams.end(),
                               [channels](Stream* s) { return s->format.channels == channels; });
        return it == streams.end() ? nullptr : *it;
    }
    // Bytes captured on the stream with that channel count, their first frame
    // at `captureMs` (now, by the machine's clock, when not given); false when
    // the stream is not open.
    bool feed(int channels, const QByteArray& bytes, qint64 captureMs = -1) const {
        Stream* s = stream(channels);
        if (!s) return false;
        const qint64 at = captureMs < 0 ? systemMonotonicMs() : captureMs;
        const qint64 frames = bytes.size() / std::max(1, s->format.channels * s->format.bits / 8);
        s->fed.push_back({at, at + frames * 1000 / std::max(1, s->format.sampleRate), s->pace()});
        s->sink(bytes.constData(), bytes.size(), at);
        return true;
    }

    std::vector<AudioSource> sources(QString& errorText) override {
        errorText = sourcesError;
        return sourcesError.isEmpty() ? sourceList : std::vector<AudioSource>{};
    }

    QString failText; // when set, every open fails with this text
    std::vector<AudioSource> sourceList; // what the server offers
    QString sourcesError;                // when set, the server cannot list them
    int opens = 0;    // open attempts so far
    std::vector<Stream*> streams; // streams open now (owned by their users)
};

} // namespace zorvan::test
