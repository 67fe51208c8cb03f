// Capture straight from the PulseAudio server: small fragments, each chunk
// with the time it was captured, reckoned from the stream's position (see
// CaptureTimeline). Qt's audio source sits on the same server but delivers in
// larger periods and hides the stream's position; a 30 ms sweep step needs
// both. At a batched pace the chunks are held on the client thread and posted
// together; the server's fragments stay small, so the timeline and the sound's
// path through the server are the same at either pace.
#include "platform/audio_input.h"
#include "platform/capture_timeline.h"
#include "platform/timer_table.h"

#include <QByteArray>
#include <QObject>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

namespace zorvan {

namespace {

// The server is asked for a fragment of this length; larger reads (after the
// user-interface thread was busy) are cut into pieces no longer than this.
constexpr int kFragmentMs = 5;

qint64 monotonicUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

QString serverError(const char* what, int error) {
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(pa_strerror(error)));
}

// One capture stream on a connection of its own: a connection that died is
// never reused, the next stream opens a fresh one.
class PulseStream : public AudioStream {
  public:
    PulseStream(const pa_sample_spec& sampleFormat, AudioInput::Sink sink, const QString& source = {})
        : sampleFormat_(sampleFormat), sink_(std::move(sink)), source_(source.toUtf8()),
          timeline_(int(sampleFormat.rate)) {
        // Chunks only fill buffers; a full one comes as an event of its own.
        receiver_.setObjectName(QLatin1String(kNotActivityName));
    }

    ~PulseStream() override {
        if (!loop_) return;
        pa_threaded_mainloop_lock(loop_);
        dropStream();
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
        // Chunks still posted to `receiver_` go with it.
    }

    // Connects to the server; false with `errorText` when it cannot be reached.
    bool connect(QString& errorText) {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_ || pa_threaded_mainloop_start(loop_) < 0) {
            errorText = QStringLiteral("The sound server's client thread cannot be started.");
            return false;
        }
        pa_threaded_mainloop_lock(loop_);
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "zorvan");
        bool ready = false;
        if (context_) {
            pa_context_set_state_callback(context_, &PulseStream::contextState, this);
            if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
                for (;;) {
                    const pa_context_state_t s = pa_context_get_state(context_);
                    if (s == PA_CONTEXT_READY) {
                        ready = true;
                        break;
                    }
                    if (!PA_CONTEXT_IS_GOOD(s)) break;
                    pa_threaded_mainloop_wait(loop_);
                }
            }
            if (!ready)
                errorText = serverError("The sound server cannot be reached", pa_context_errno(context_));
        } else {
            errorText = QStringLiteral("The sound server cannot be reached.");
        }
        pa_threaded_mainloop_unlock(loop_);
        return ready;
    }

    void start() override {
        if (running_) return;
        running_ = true;
        pa_threaded_mainloop_lock(loop_);
        bool ok = pa_context_get_state(context_) == PA_CONTEXT_READY;
        if (ok) {
            timeline_ = CaptureTimeline(int(sampleFormat_.rate)); // a new stream counts its frames from 0
            stream_ = newStream();
            ok = stream_ != nullptr;
        }
        if (ok) {
            pa_stream_set_state_callback(stream_, &PulseStream::streamState, this);
            pa_stream_set_read_callback(stream_, &PulseStream::streamRead, this);
            pa_buffer_attr attr;
            attr.maxlength = uint32_t(-1);
            attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
            attr.fragsize = uint32_t(pa_usec_to_bytes(kFragmentMs * 1000, &sampleFormat_));
            // A chosen source that goes away ends the stream, and the recovery
            // waits for it; the server would otherwise move it to the default.
            const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | (source_.isEmpty() ? 0 : PA_STREAM_DONT_MOVE));
            ok = pa_stream_connect_record(stream_, source_.isEmpty() ? nullptr : source_.constData(), &attr, flags) >= 0;
        }
        pa_threaded_mainloop_unlock(loop_);
        // A connection that is gone cannot capture: said the same way as a
        // server that goes away later.
        if (!ok) postFailure();
    }

    // Held chunks go on at once when the pace turns prompt: an operation that
    // starts now decides by the sound that follows them.
    void paceChanged() override {
        if (!loop_) return;
        pa_threaded_mainloop_lock(loop_);
        batched_ = pace() == SoundPace::Batched;
        if (!batched_) handOverHeld();
        pa_threaded_mainloop_unlock(loop_);
    }

    void stop() override {
        running_ = false;
        pa_threaded_mainloop_lock(loop_);
        dropStream();
        held_.clear(); // a stopped stream hands nothing on
        heldUs_ = 0;
        pa_threaded_mainloop_unlock(loop_);
    }

    // The server's sources, on this stream's connection (before any start).
    std::vector<AudioSource> listSources(QString& errorText) {
        struct Listing {
            pa_threaded_mainloop* loop;
            std::vector<AudioSource> sources;
            bool done = false;
        } listing{loop_, {}};
        pa_threaded_mainloop_lock(loop_);
        pa_operation* op = pa_context_get_source_info_list(
            context_,
            [](pa_context*, const pa_source_info* info, int eol, void* user) {
                auto* l = static_cast<Listing*>(user);
                if (eol != 0 || !info) {
                    l->done = true;
                    pa_threaded_mainloop_signal(l->loop, 0);
                    return;
                }
                l->sources.push_back({QString::fromUtf8(info->name),
                                      QString::fromUtf8(info->description ? info->description : info->name)});
            },
            &listing);
        if (!op) {
            errorText = serverError("The sound server does not list its sources", pa_context_errno(context_));
        } else {
            while (!listing.done && pa_operation_get_state(op) == PA_OPERATION_RUNNING)
                pa_threaded_mainloop_wait(loop_);
            pa_operation_unref(op);
        }
        pa_threaded_mainloop_unlock(loop_);
        return listing.sources;
    }

  private:
    // A mono stream from a stereo source is the mean of the two channels, on
    // PulseAudio by itself and on PipeWire only when asked: PipeWire adds the
    // channels at -3 dB each, so the same sound on both would read 3 dB louder.
    pa_stream* newStream() {
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, "channelmix.normalize", "true");
        pa_stream* stream = pa_stream_new_with_proplist(context_, "zorvan capture", &sampleFormat_, nullptr, properties);
        pa_proplist_free(properties);
        return stream;
    }

    // Under the loop's lock.
    void dropStream() {
        if (!stream_) return;
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }

    // The callbacks below run on the client thread, under the loop's lock.
    static void contextState(pa_context* c, void* user) {
        auto* self = static_cast<PulseStream*>(user);
        pa_threaded_mainloop_signal(self->loop_, 0);
        const pa_context_state_t s = pa_context_get_state(c);
        if (s == PA_CONTEXT_FAILED || s == PA_CONTEXT_TERMINATED) self->endWithHeld();
    }

    static void streamState(pa_stream* s, void* user) {
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            static_cast<PulseStream*>(user)->endWithHeld();
    }

    // What was captured before the end still reaches a recording, then the end.
    void endWithHeld() {
        handOverHeld();
        postFailure();
    }

    static void streamRead(pa_stream* s, size_t, void* user) {
        auto* self = static_cast<PulseStream*>(user);
        const void* data = nullptr;
        size_t length = 0;
        while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &length) >= 0 && length > 0) {
            const qint64 frames = qint64(length / pa_frame_size(&self->sampleFormat_));
            const qint64 firstUs = self->timeline_.handedOver(frames, monotonicUs());
            self->hold(static_cast<const char*>(data), length, firstUs);
            pa_stream_drop(s);
        }
        if (!self->batched_ || self->heldUs_ >= qint64(kSoundBatchMs) * 1000) self->handOverHeld();
    }

    // Cut into pieces no longer than a fragment, each with its capture time.
    void hold(const char* data, size_t length, qint64 firstUs) {
        const size_t frame = pa_frame_size(&sampleFormat_);
        const size_t piece = std::max(frame, pa_usec_to_bytes(kFragmentMs * 1000, &sampleFormat_) / frame * frame);
        for (size_t at = 0; at < length; at += piece) {
            const size_t n = std::min(piece, length - at);
            // A hole in the stream (data null) is silence of its length.
            QByteArray bytes = data ? QByteArray(data + at, qsizetype(n)) : QByteArray(qsizetype(n), '\0');
            const qint64 captureMs = (firstUs + qint64(pa_bytes_to_usec(at, &sampleFormat_))) / 1000;
            held_.push_back({std::move(bytes), captureMs});
            heldUs_ += qint64(pa_bytes_to_usec(n, &sampleFormat_));
        }
    }

    // Under the loop's lock: the held pieces, in order, as one event.
    void handOverHeld() {
        if (held_.empty()) return;
        QMetaObject::invokeMethod(
            &receiver_,
            [this, pieces = std::exchange(held_, {})] {
                for (const Piece& p : pieces) {
                    if (!running_) return;
                    sink_(p.bytes.constData(), p.bytes.size(), p.captureMs);
                }
            },
            Qt::QueuedConnection);
        heldUs_ = 0;
    }

    void postFailure() {
        QMetaObject::invokeMethod(
            &receiver_,
            [this] {
                if (!running_) return;
                running_ = false;
                reportFailure();
            },
            Qt::QueuedConnection);
    }

    QObject receiver_; // the user-interface thread's end: chunks are delivered through it
    pa_sample_spec sampleFormat_;
    AudioInput::Sink sink_;
    QByteArray source_; // empty: the server's default
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool running_ = false; // started and not stopped; user-interface thread only
    CaptureTimeline timeline_; // client thread (start() sets it under the loop's lock)
    // Chunks not yet posted, and the sound they hold; under the loop's lock.
    struct Piece {
        QByteArray bytes;
        qint64 captureMs;
    };
    std::vector<Piece> held_;
    qint64 heldUs_ = 0;
    bool batched_ = false; // the pace, for the client thread; under the loop's lock
};

class PulseAudioInput : public AudioInput {
  public:
    std::unique_ptr<AudioStream> open(const AudioFormat& format, Sink sink, QString& errorText) override {
        pa_sample_spec sampleFormat;
        sampleFormat.format = format.bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
        sampleFormat.rate = uint32_t(format.sampleRate);
        sampleFormat.channels = uint8_t(format.channels);
        if ((format.bits != 8 && format.bits != 16) || !pa_sample_spec_valid(&sampleFormat)) {
            errorText =
                QStringLiteral("The audio input device does not support %1 Hz, %2 bits, %3 channel(s).")
                    .arg(format.sampleRate)
                    .arg(format.bits)
                    .arg(format.channels);
            return nullptr;
        }
        auto stream = std::make_unique<PulseStream>(sampleFormat, std::move(sink), source());
        if (!stream->connect(errorText)) return nullptr;
        return stream;
    }

    std::vector<AudioSource> sources(QString& errorText) override {
        errorText.clear();
        pa_sample_spec any{PA_SAMPLE_S16LE, 44100, 2};
        PulseStream connection(any, {});
        if (!connection.connect(errorText)) return {};
        return connection.listSources(errorText);
    }
};

} // namespace

std::unique_ptr<AudioInput> makeSystemAudioInput() {
    return std::make_unique<PulseAudioInput>();
}

} // namespace zorvan
