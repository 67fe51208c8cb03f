#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zorvan {

// Format of one capture stream: integer PCM.
struct AudioFormat {
    int channels = 2;
    int sampleRate = 44100;
    int bits = 16;
};

// How soon captured sound reaches the station. Prompt: each chunk as soon as
// the server hands it on (a sweep step of 30 ms is decided by it). Batched:
// chunks may be held up to kSoundBatchMs and handed over together, each still
// with its own capture time, so that a station at rest is not woken every few
// milliseconds; enough for the level bars' redraws.
enum class SoundPace { Prompt, Batched };
inline constexpr int kSoundBatchMs = 100;

// One open capture stream on the default input. Bytes arrive through the sink
// given at open, on the user-interface thread, in chunks of a few milliseconds,
// each with the time its first frame was captured (monotonic milliseconds, the
// scale of Clock::monotonicMs): reckoned from the stream's position (see
// CaptureTimeline), not from when the chunk reached the station.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // A new stream is prompt. Turning prompt hands over what is held at once,
    // before this returns or as the next events of the user-interface thread.
    void setPace(SoundPace pace) {
        if (pace == pace_) return;
        pace_ = pace;
        paceChanged();
    }
    SoundPace pace() const { return pace_; }
    // Called (on the user-interface thread) when the stream ends by itself: the
    // sound server went away or refused the stream; no bytes come after it.
    void onFailure(std::function<void()> f) { failure_ = std::move(f); }

protected:
    void reportFailure() {
        if (failure_) failure_();
    }
    virtual void paceChanged() {}

private:
    std::function<void()> failure_;
    SoundPace pace_ = SoundPace::Prompt;
};

// A capture source of the sound server: the name it is chosen by (what the
// settings keep) and the description a user reads.
struct AudioSource {
    QString name;
    QString description;
};

// The sound card edge: opens capture streams on the chosen input.
class AudioInput {
public:
    using Sink = std::function<void(const char* data, qsizetype length, qint64 captureMs)>;
    virtual ~AudioInput() = default;
    // A new stream, or null with `errorText` set when the device refuses.
    virtual std::unique_ptr<AudioStream> open(const AudioFormat& format, Sink sink, QString& errorText) = 0;
    // The sources there are now; empty with `errorText` set when the server
    // cannot be asked (a device without a choice lists none and says nothing).
    virtual std::vector<AudioSource> sources(QString& errorText) {
        errorText.clear();
        return {};
    }
    // Streams opened from now on capture from the source of this name; empty:
    // the server's default. A stream on a named source that goes away ends (it
    // is not moved to another source behind the user's back).
    void useSource(const QString& name) { source_ = name; }
    const QString& source() const { return source_; }

private:
    QString source_;
};

} // namespace zorvan

namespace zorvan {
// The real capture device of this machine (the default audio input).
std::unique_ptr<AudioInput> makeSystemAudioInput();
} // namespace zorvan
