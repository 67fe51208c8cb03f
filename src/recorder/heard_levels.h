#pragma once

#include <QtGlobal>
#include <array>
#include <functional>
#include <limits>
#include <vector>

namespace zorvan {

// What was heard on which frequency, and since when.
//
// Every tune command (and every range load that changes mode, filter or
// squelch) is noted with the time it was written; every chunk of monitoring
// sound is noted with the time it was captured. A tune takes effect at the
// receiver's output `receiverDelayMs` after it was written and stays in effect
// until the next tune takes effect. A receiver's delay varies a little from
// tune to tune (`delaySpreadMs`, largest less smallest): the stretch a tune is
// judged by leaves out half the spread at each end, so that no sound of the
// tune before or after it is counted. A receiver whose sound outlasts a
// retune (a squelch tail, a slow decay: `fallMs`, from the write of the tune
// that leaves a station to its sound being gone) puts the previous tune's
// sound at the start of the next one's: a stretch starts only once that fall
// has passed. A tune cut short (shorter than `leastDwellMs`) keeps the start
// of its stretch that the spread would leave out, but never the next tune's
// early sound nor the previous one's fall: it may be judged by little or
// nothing (heard nothing) rather than by its neighbour's sound. The sweep
// gives its steps that long.
// The sound captured in that stretch is
// what was heard on that tune's frequency: its peak (the largest magnitude of the
// left channel, 0..32767, the sample the meter's left bar shows) is the measure
// the sweep, the seek and the channel scan decide by. They keep the ids of
// their own tunes and ask here; they keep no copies of levels.
//
// All times are monotonic milliseconds (Clock::monotonicMs, the scale of the
// capture times). Nothing here reads a clock. A few seconds of history are kept.
class HeardLevels {
  public:
    using Id = qint64; // a tune's number; 0 is no tune
    static constexpr qint64 kOpenEnd = std::numeric_limits<qint64>::max();

    struct Tune {
        Id id = 0;
        double mhz = 0;
        qint64 writtenMs = 0;
    };

    // The sound captured while one tune was in effect (or a later part of it).
    struct Heard {
        double peak = 0;       // 0..32767
        double heardMs = 0;    // how much of it has been captured
        bool complete = false; // the next tune has taken effect and all sound up to then is in
        bool any() const { return heardMs > 0; }
    };

    void setReceiverDelayMs(int ms, int spreadMs = 0) {
        delayMs_ = ms < 0 ? 0 : ms;
        spreadMs_ = spreadMs < 0 ? 0 : spreadMs;
    }
    int receiverDelayMs() const { return delayMs_; }
    int delaySpreadMs() const { return spreadMs_; }
    // From the write of a tune that leaves a station to its sound having gone
    // (0: no longer than the delay).
    void setReceiverFallMs(int ms) { fallMs_ = ms < 0 ? 0 : ms; }
    int receiverFallMs() const { return fallMs_; }

    // A tune command for `mhz` was written at `writtenMs`; its id.
    Id tuned(double mhz, qint64 writtenMs);
    // Told of every tune as it is noted, before any of its sound comes in.
    std::function<void()> onTuned;
    // Interleaved 16-bit frames whose first was captured at `firstFrameMs`.
    void captured(const qint16* samples, int frames, int channels, int sampleRate, qint64 firstFrameMs);

    // The tune of that id; null once it has left the history (or for 0).
    const Tune* tune(Id id) const;
    Id latest() const { return nextId_ - 1; }
    // The stretch the tune is judged by: from when its sound is surely at the
    // receiver's output, to before the next tune's sound can be (kOpenEnd while
    // it is the latest).
    qint64 effectFromMs(Id id) const;
    qint64 effectUntilMs(Id id) const;
    // Capture time up to which sound has come in.
    double capturedUntilMs() const { return capturedUntil_; }

    // The sound heard while `id` was in effect, counting only what was
    // captured from `fromMs` on (a confirmation after a return counts fresh
    // sound only). Nothing when the tune has left the history.
    Heard heard(Id id, qint64 fromMs = std::numeric_limits<qint64>::min()) const;

    // True when the tune's sound is in: capture has passed the moment the next
    // tune took effect, or `enoughMs` of the tune's effect (the latest tune has no end).
    bool soundIsIn(Id id, qint64 enoughMs) const;

    // How long after the tune was written its sound first reached `peak`
    // (capture time of the first such block less the write time); -1 when
    // nothing that loud has been captured since.
    double riseAfterMs(Id id, double peak) const;
    // How long after the tune was written the sound before it last reached
    // `peak`, counting what was captured before `beforeMs` (the end of the
    // last such block less the write time; 0 when it had gone before the
    // write); -1 when nothing that loud is in the history.
    double fallAfterMs(Id id, double peak, double beforeMs) const;

    // Forgets the sound (a new monitoring stream starts on a fresh timeline).
    void clearSound();

    // Sound is kept in blocks of this many frames (2 ms at 44.1 kHz).
    static constexpr int kBlockFrames = 88;
    static constexpr int kBlockMs = 2;
    // A tune is judged without the margin for its own late sound when the margins would leave less than this.
    static constexpr int kLeastJudgedMs = 8;

    // How long a tune must stay for `kLeastJudgedMs` of its sound to be surely its own.
    int leastDwellMs() const;

  private:
    int sureFromMs() const;
    bool cutShort(Id id) const;

    struct Block {
        double fromMs = 0;
        double untilMs = 0;
        float peak = 0;
    };
    static constexpr int kTunes = 1024;
    static constexpr int kBlocks = 4096; // about 8 s

    int delayMs_ = 0;
    int spreadMs_ = 0;
    int fallMs_ = 0;
    Id nextId_ = 1;
    std::array<Tune, kTunes> tunes_{};
    std::vector<Block> blocks_ = std::vector<Block>(kBlocks);
    int blockHead_ = 0; // where the next block goes
    int blockCount_ = 0;
    double capturedUntil_ = 0;
};

} // namespace zorvan
