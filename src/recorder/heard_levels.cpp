#include "recorder/heard_levels.h"

#include <algorithm>
#include <cstdlib>

namespace zorvan {

HeardLevels::Id HeardLevels::tuned(double mhz, qint64 writtenMs) {
    const Id id = nextId_++;
    tunes_[size_t(id % kTunes)] = Tune{id, mhz, writtenMs};
    if (onTuned) onTuned();
    return id;
}

const HeardLevels::Tune* HeardLevels::tune(Id id) const {
    // A slot is reused after kTunes ids, so older ids must be refused. Were kTunes 4 and nextId_
    // 11, ids 7 to 10 would answer, while 6 shares its slot with 10.
    if (id <= 0 || id >= nextId_ || id <= nextId_ - 1 - kTunes) return nullptr;
    return &tunes_[size_t(id % kTunes)];
}

// Where a tune's sound surely is at the output, counted from its write: past
// the receiver's delay (or the previous tune's fall, when longer) and the
// half of its spread.
int HeardLevels::sureFromMs() const {
    return std::max(delayMs_, fallMs_) + (spreadMs_ + 1) / 2;
}

int HeardLevels::leastDwellMs() const {
    return sureFromMs() - delayMs_ + spreadMs_ / 2 + kLeastJudgedMs;
}

bool HeardLevels::cutShort(Id id) const {
    const Tune* t = tune(id);
    const Tune* next = tune(id + 1);
    return t && next && next->writtenMs - t->writtenMs < leastDwellMs();
}

qint64 HeardLevels::effectFromMs(Id id) const {
    const Tune* t = tune(id);
    if (!t) return kOpenEnd;
    // A tune cut short (a tick that came late, then one on time) is not
    // given the margin for its own late sound: with it, it might hear nothing
    // at all. The previous tune's fall stays out.
    return t->writtenMs + (cutShort(id) ? std::max(delayMs_, fallMs_) : sureFromMs());
}

qint64 HeardLevels::effectUntilMs(Id id) const {
    const Tune* next = tune(id + 1);
    if (!next) return kOpenEnd;
    // The next tune's sound may come this early, even after a short one: it
    // is never counted for this tune.
    return next->writtenMs + delayMs_ - spreadMs_ / 2;
}

void HeardLevels::captured(const qint16* samples, int frames, int channels, int sampleRate,
                           qint64 firstFrameMs) {
    if (!samples || frames <= 0 || channels <= 0 || sampleRate <= 0) return;
    const double msPerFrame = 1000.0 / sampleRate;
    for (int at = 0; at < frames; at += kBlockFrames) {
        const int n = std::min(kBlockFrames, frames - at);
        int peak = 0;
        // Only the first channel of each frame is measured.
        for (int i = at; i < at + n; ++i) {
            // -32768 has no 16-bit magnitude, as on the meter.
            const int s = samples[size_t(i) * size_t(channels)];
            if (s != -32768) peak = std::max(peak, std::abs(s));
        }
        Block& b = blocks_[size_t(blockHead_)];
        b.fromMs = double(firstFrameMs) + at * msPerFrame;
        b.untilMs = b.fromMs + n * msPerFrame;
        b.peak = float(peak);
        blockHead_ = (blockHead_ + 1) % kBlocks;
        blockCount_ = std::min(blockCount_ + 1, kBlocks);
        capturedUntil_ = std::max(capturedUntil_, b.untilMs);
    }
}

// Waits for enoughMs of sound or the end of the tune's stretch, whichever is earlier, so a short
// tune does not wait for sound that belongs to the next.
bool HeardLevels::soundIsIn(Id id, qint64 enoughMs) const {
    if (!tune(id)) return true; // gone from the history: nothing more will come
    const qint64 until = std::min(effectUntilMs(id), effectFromMs(id) + enoughMs);
    return capturedUntil_ >= double(until);
}

double HeardLevels::riseAfterMs(Id id, double peak) const {
    const Tune* t = tune(id);
    if (!t) return -1;
    double first = -1;
    for (int k = 0; k < blockCount_; ++k) {
        // The newest block lies just before blockHead_; adding kBlocks keeps the index from going
        // negative when the head is 0.
        const Block& b = blocks_[size_t((blockHead_ - 1 - k + kBlocks) % kBlocks)];
        if (b.untilMs <= double(t->writtenMs)) break;
        // Later finds are older, so the last one kept is the earliest loud block that starts at or
        // after the write.
        if (b.peak >= peak && b.fromMs >= double(t->writtenMs)) first = b.fromMs;
    }
    return first < 0 ? -1 : first - double(t->writtenMs);
}

double HeardLevels::fallAfterMs(Id id, double peak, double beforeMs) const {
    const Tune* t = tune(id);
    if (!t) return -1;
    for (int k = 0; k < blockCount_; ++k) {
        const Block& b = blocks_[size_t((blockHead_ - 1 - k + kBlocks) % kBlocks)];
        if (b.fromMs >= beforeMs || b.peak < peak) continue;
        // For a write at 1000, a last loud block ending at 1006 gives 6, and one ending at 990
        // gives 0.
        return std::max(0.0, b.untilMs - double(t->writtenMs));
    }
    return -1;
}

// The tunes and their ids stay. blockHead_ may stay too, since a count of 0 hides the old blocks.
void HeardLevels::clearSound() {
    blockCount_ = 0;
    capturedUntil_ = 0;
}

HeardLevels::Heard HeardLevels::heard(Id id, qint64 fromMs) const {
    Heard h;
    if (!tune(id)) return h;
    const double from = double(std::max(effectFromMs(id), fromMs));
    const qint64 until = effectUntilMs(id);
    const double end = until == kOpenEnd ? capturedUntil_ + 1 : double(until);
    // Newest first: the blocks asked about are recent. A block belongs to the
    // tune in effect at its middle, but never one that reaches past where the
    // next tune's sound may begin: its last part may already be that sound.
    const double nextMayBeginMs = until == kOpenEnd ? std::numeric_limits<double>::infinity() : end + 1e-6;
    for (int k = 0; k < blockCount_; ++k) {
        const Block& b = blocks_[size_t((blockHead_ - 1 - k + kBlocks) % kBlocks)];
        if (b.untilMs <= from) break;
        const double middle = (b.fromMs + b.untilMs) / 2;
        if (middle < from || middle >= end || b.untilMs > nextMayBeginMs) continue;
        h.peak = std::max(h.peak, double(b.peak));
        h.heardMs += b.untilMs - b.fromMs;
    }
    h.complete = until != kOpenEnd && capturedUntil_ >= double(until);
    return h;
}

} // namespace zorvan
