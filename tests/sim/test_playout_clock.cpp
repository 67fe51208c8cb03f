// The simulator's playout clock against sound servers modelled by when they
// ask for sound and when each frame plays: what every frame stands for lies
// a steady time before it plays, and never after it was written.
#include "sim/playout_clock.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvan::sim {
namespace {

constexpr int kRate = 44100;
constexpr int kChunk = 88; // the simulator's 2 ms writes

// One write of the player: when, how many frames, and the moment the clock
// gave its first frame.
struct Written {
    double at;
    long long first;
    long long frames;
    double moment;
};

// The player writes each ask in 2 ms chunks, all at the moment of the ask.
// `asks`: (time, frames) in order.
std::vector<Written> play(const std::vector<std::pair<double, long long>>& asks) {
    PlayoutClock clock(kRate);
    std::vector<Written> out;
    long long position = 0;
    for (const auto& [at, frames] : asks)
        for (long long done = 0; done < frames; done += kChunk) {
            const long long n = std::min<long long>(kChunk, frames - done);
            out.push_back({at, position, n, clock.writing(n, at)});
            position += n;
        }
    return out;
}

// Asks for `frames` every `period` seconds, each late by up to `jitter`
// (a pseudo-random share, the same every run), for `seconds`.
std::vector<std::pair<double, long long>> regularAsks(long long frames, double period, double jitter, double seconds) {
    std::vector<std::pair<double, long long>> asks;
    unsigned seed = 12345;
    for (int k = 0; k * period < seconds; ++k) {
        seed = seed * 1103515245u + 12345u;
        asks.emplace_back(k * period + jitter * double((seed >> 8) % 1000) / 1000.0, frames);
    }
    return asks;
}

void expectNothingFromAfterItsWrite(const std::vector<Written>& w) {
    for (const Written& c : w)
        ASSERT_LE(c.moment + double(c.frames) / kRate, c.at + 1e-9) << "frames " << c.first << " written at " << c.at;
}

struct AskCase {
    const char* server;
    long long framesPerAsk;
    double period;
    double jitter; // how late an ask may come
};

// However a server asks for sound, every frame stands for a moment a steady
// time before it plays (frame n plays n frame times after frame 0): a retune
// is heard at the sink that long after it, to within how late the server's
// asks wander, not anywhere within a burst.
TEST(PlayoutClock, EveryFrameStandsForAMomentASteadyTimeBeforeItPlays) {
    const AskCase cases[] = {
        {"PulseAudio, 3 ms asks", 132, 132.0 / kRate, 0},
        {"PipeWire, two 256-frame quanta at 48 kHz", 470, 470.0 / kRate, 0},
        {"PipeWire, 1024-frame quanta", 941, 941.0 / kRate, 0},
        {"PipeWire, asks up to 3 ms late", 470, 470.0 / kRate, 0.003},
    };
    for (const AskCase& c : cases) {
        SCOPED_TRACE(c.server);
        const std::vector<Written> w = play(regularAsks(c.framesPerAsk, c.period, c.jitter, 5));
        expectNothingFromAfterItsWrite(w);
        // Frame n plays at n / rate (and a constant): its lead over its moment.
        double least = 1e9, most = -1e9;
        for (const Written& x : w) {
            if (x.at < 2 * PlayoutClock::kWindowSeconds) continue; // the clock's first windows
            const double lead = double(x.first) / kRate - x.moment;
            least = std::min(least, lead);
            most = std::max(most, lead);
        }
        EXPECT_LE(most - least, c.jitter + 1e-6);
    }
}

struct BehindCase {
    const char* what;
    // How far the sink has fallen behind the frame count by `seconds`.
    std::function<double(double seconds)> behind;
    double settledAfter; // the lead is steady again from here on
};

// A sink that falls behind the count of frames (a new stream that waits
// before it plays, a server that ran dry, a sound card's clock slower than
// the machine's): the frames after it play later, and the clock follows, so
// that the lead of each frame's play over its moment comes back to what it
// was, never with a frame carrying what was not known at its write.
TEST(PlayoutClock, FollowsASinkThatFallsBehindTheCount) {
    const BehindCase cases[] = {
        {"a new stream held 1.2 s before it plays", [](double t) { return t < 0.0001 ? 0.0 : 1.2; }, 1.25},
        {"a server dry for 80 ms", [](double t) { return t < 3 ? 0.0 : 0.08; }, 3.08 + 2 * PlayoutClock::kWindowSeconds},
        {"a card 0.1 % slower than the machine", [](double t) { return t * 0.001; }, 0},
    };
    constexpr long long kAsk = 470;
    for (const BehindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The sink takes `kAsk` frames a period, late by how far it is behind;
        // the first ask, at 0, is the server's buffer filled at once.
        std::vector<std::pair<double, long long>> asks{{0.0, 3 * kAsk}};
        for (int k = 1; k * double(kAsk) / kRate < 8; ++k) {
            const double t = k * double(kAsk) / kRate;
            asks.emplace_back(t + c.behind(t), kAsk);
        }
        const std::vector<Written> w = play(asks);
        expectNothingFromAfterItsWrite(w);
        // The lead of frames written once the sink kept its pace, by write.
        const double steady = double(kAsk) * 3 / kRate; // how far the filled buffer runs ahead
        double worst = 0;
        for (const Written& x : w) {
            if (x.at < std::max(c.settledAfter, 2 * PlayoutClock::kWindowSeconds)) continue;
            const double plays = double(x.first) / kRate + c.behind(x.at); // ahead of the ask by the buffer
            worst = std::max(worst, std::abs(plays - x.moment - steady));
        }
        // The drift adds what it gathers over the clock's two windows (and
        // over the buffer's length, which the model leaves out).
        EXPECT_LE(worst, 0.001 * 2 * PlayoutClock::kWindowSeconds + 1e-4);
    }
}

} // namespace
} // namespace zorvan::sim
