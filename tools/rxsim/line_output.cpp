/*
 * Plays a simulated receiver's sound from a dedicated thread that renders short blocks and writes
 * them to PulseAudio. `update` replaces the shared state under the mutex and the thread copies it
 * before each block, so the blocking write sets the pace.
 */
#include "rxsim/line_output.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <vector>

namespace zorvan::rxsim {

namespace {
// Rendered per write: the state is looked at this often.
constexpr int kChunkFrames = LineOutput::kSampleRate * 2 / 1000;
// Two bytes for each 16-bit sample, so a stereo frame takes 4.
constexpr int kBytesPerFrame = LineOutput::kChannels * 2;
} // namespace

LineOutput::LineOutput(const sim::ReceiverState& state, sim::Band band)
    : state_(state), band_(std::move(band)), synth_(kSampleRate, kChannels) {}

// The order matters: the thread uses the stream until it is joined, so freeing comes last. A write
// in progress has to return before the flag is seen.
LineOutput::~LineOutput() {
    stop_ = true;
    if (player_.joinable()) player_.join();
    if (stream_) pa_simple_free(stream_);
}

bool LineOutput::start(const QString& sinkName, QString& error) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kSampleRate, kChannels};
    // 10 ms at 44100 Hz is 441 frames, or 1764 bytes. The request size below is 88 frames, 352
    // bytes, about 2 ms; fields set to -1 are left to the server.
    const std::uint32_t buffer = kBufferMs * kSampleRate / 1000 * kBytesPerFrame;
    const pa_buffer_attr attr{.maxlength = std::uint32_t(-1),
                              .tlength = buffer,
                              .prebuf = std::uint32_t(-1),
                              .minreq = std::uint32_t(kChunkFrames * kBytesPerFrame),
                              .fragsize = std::uint32_t(-1)};
    const QByteArray sink = sinkName.toLocal8Bit();
    int code = 0;
    stream_ = pa_simple_new(nullptr, "zorvan-rxsim", PA_STREAM_PLAYBACK,
                            sinkName.isEmpty() ? nullptr : sink.constData(), "line output", &spec, nullptr,
                            &attr, &code);
    if (!stream_) {
        error = (sinkName.isEmpty()
                     ? QStringLiteral("cannot play into the default sink: ")
                     : QStringLiteral("cannot play into sink ") + sinkName + QStringLiteral(": ")) +
                QString::fromLocal8Bit(pa_strerror(code));
        return false;
    }
    // Started last, because `run` needs an open stream.
    player_ = std::thread([this] { run(); });
    return true;
}

void LineOutput::update(const sim::ReceiverState& state) {
    std::lock_guard lock(mutex_);
    state_ = state;
}

void LineOutput::run() {
    std::vector<std::int16_t> samples(std::size_t(kChunkFrames * kChannels));
    while (!stop_) {
        sim::ReceiverState now;
        {
            // Held just for the copy, so `update` waits neither for rendering nor for the write.
            std::lock_guard lock(mutex_);
            now = state_;
        }
        synth_.render(now, band_, samples.data(), kChunkFrames);
        // Blocks while the server holds its 10 ms: the sound is made just in time.
        if (pa_simple_write(stream_, samples.data(), samples.size() * 2, nullptr) < 0) break;
    }
}

} // namespace zorvan::rxsim
