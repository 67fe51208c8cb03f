#pragma once

#include "support/window_rig.h"

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <map>

namespace zorvan::test {

// The monitoring sound of a receiver on the fake sound card, on the fake
// monotonic clock: each 10 ms of capture holds a tone at the peak the band
// gives for the frequency in effect at the receiver's output then (the tune
// written last, `delayMs` before), and reaches the station `lagMs` after it
// was captured, as a sound server's buffering would hand it over. A receiver
// with a squelch tail (`tailMs`) goes on putting out the previous frequency's
// sound that long after a tune took effect; a tune listed in `lateMs` takes
// effect that much later than the others.
struct ReceiverSound {
    explicit ReceiverSound(WindowRig& r, std::function<int(double mhz, qint64 atMs)> b, int delay = 40,
                           int lag = 25)
        : rig(r), band(std::move(b)), delayMs(delay), lagMs(lag) {
        rig.clock.setMonotonicMs(100000);
        fedUntilMs = rig.clock.monotonicMs();
        // The station is set up for its receiver, as an operator's measurement
        // would set it: its sound goes when the next tune's comes.
        rig.station().heardLevels.setReceiverDelayMs(delay);
        rig.station().heardLevels.setReceiverFallMs(delay);
    }

    // The tune in effect at the receiver's output at `atMs` (0 before any) and since when.
    HeardLevels::Id inEffectAt(qint64 atMs, qint64* sinceMs = nullptr) const {
        const HeardLevels& h = rig.station().heardLevels;
        for (HeardLevels::Id id = h.latest(); id > 0 && h.tune(id); --id) {
            const auto late = lateMs.find(id);
            const qint64 effect = h.tune(id)->writtenMs + delayMs + (late == lateMs.end() ? 0 : late->second);
            if (effect > atMs) continue;
            if (sinceMs) *sinceMs = effect;
            return id;
        }
        return 0;
    }
    // The frequency the receiver's output has at `atMs`: the last tune written before it, delay included.
    double tunedAt(qint64 atMs) const {
        const HeardLevels::Id id = inEffectAt(atMs);
        return id ? rig.station().heardLevels.tune(id)->mhz : 0;
    }
    // The peak at the receiver's output at `atMs`, the tail of the tune before included.
    int peakAt(qint64 atMs) const {
        const HeardLevels& h = rig.station().heardLevels;
        qint64 since = 0;
        const HeardLevels::Id id = inEffectAt(atMs, &since);
        int peak = band(id ? h.tune(id)->mhz : 0, atMs);
        if (id > 0 && atMs < since + tailMs && h.tune(id - 1)) peak = std::max(peak, band(h.tune(id - 1)->mhz, atMs));
        return peak;
    }

    // The clock moves on by `ms`; the sound captured until `lagMs` ago is delivered.
    void advance(int ms) {
        rig.clock.advanceMs(ms);
        deliverUntil(rig.clock.monotonicMs() - lagMs);
    }
    // Delivers the sound captured until `deliverable`, in whole chunks.
    void deliverUntil(qint64 deliverable) {
        for (; fedUntilMs + kChunkMs <= deliverable; fedUntilMs += kChunkMs) {
            const int peak = peakAt(fedUntilMs);
            QByteArray bytes(kChunkFrames * 4, '\0');
            for (int i = 0; i < kChunkFrames; ++i) {
                // A square wave: every frame at the peak, alternating sign.
                const qint16 v = qint16(i % 2 ? -peak : peak);
                qToLittleEndian(v, bytes.data() + 4 * i);
                qToLittleEndian(v, bytes.data() + 4 * i + 2);
            }
            rig.audio.feed(2, bytes, fedUntilMs);
        }
    }
    // Fires a timer, then lets `ms` of time pass.
    void tick(const char* timer, int ms) {
        rig.fire(QString::fromLatin1(timer));
        advance(ms);
    }

    static constexpr int kChunkMs = 10;
    static constexpr int kChunkFrames = 441;

    WindowRig& rig;
    std::function<int(double mhz, qint64 atMs)> band;
    int delayMs;
    int lagMs;
    int tailMs = 0;
    std::map<HeardLevels::Id, int> lateMs;
    qint64 fedUntilMs = 0;
};

// The same sound on virtual time: a chunk is handed over every 10 ms as the
// time runs, `lagMs` after it was captured, among the window's own timers.
struct VirtualReceiverSound : ReceiverSound {
    VirtualReceiverSound(WindowRig& r, VirtualTime& t, std::function<int(double mhz, qint64 atMs)> b,
                         int delay = 40, int lag = 25)
        : ReceiverSound(r, std::move(b), delay, lag), time(t) {
        fedUntilMs = time.monotonicMs();
        next();
    }
    void next() {
        time.at(time.monotonicMs() + kChunkMs, [this] {
            if (!stalled) deliverUntil(time.monotonicMs() - lagMs);
            next();
        });
    }
    VirtualTime& time;
    bool stalled = false; // the card hands nothing over (and loses what it had)
};

// A band with one station: `peak` within `halfWidthMHz` of `mhz`, silence elsewhere.
inline std::function<int(double, qint64)> oneStation(double mhz, int peak, double halfWidthMHz = 0.0075) {
    return [=](double f, qint64) { return std::abs(f - mhz) < halfWidthMHz ? peak : 0; };
}

// A station loudest at `mhz` and heard 25 kHz either side of it, fainter toward
// the edges, as a wide filter hears it.
inline std::function<int(double, qint64)> slopedStation(double mhz) {
    return [=](double f, qint64) {
        const double off = std::abs(f - mhz);
        return off < 0.025 ? int(20000 * (1 - off / 0.025)) + 2000 : 0;
    };
}

} // namespace zorvan::test
