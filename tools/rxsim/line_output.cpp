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

// The simulator has no delay of its own: what it puts out at a moment is
// heard that moment, the server's buffer later.
LineOutput::LineOutput(const sim::ReceiverState& state, sim::Band band)
    : history_(state), band_(std::move(band)), output_(kSampleRate, kChannels, 0), clock_(kSampleRate) {}

double LineOutput::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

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
    history_.record(seconds(), state);
}

void LineOutput::run() {
    std::vector<std::int16_t> samples(std::size_t(kChunkFrames * kChannels));
    while (!stop_) {
        const double from = clock_.writing(kChunkFrames, seconds());
        {
            std::lock_guard lock(mutex_);
            output_.render(history_, band_, from, samples.data(), kChunkFrames);
            // A second back is more than the clock ever steps back by.
            history_.forgetBefore(from - 1);
        }
        // Blocks while the server holds what it asked for.
        if (pa_simple_write(stream_, samples.data(), samples.size() * 2, nullptr) < 0) break;
    }
}

} // namespace zorvan::rxsim
