#pragma once

#include "sim/band.h"
#include "sim/playout_clock.h"
#include "sim/receiver_delay.h"
#include "sim/receiver_state.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

struct pa_simple;

namespace zorvan::rxsim {

// The receiver's line output played into a PulseAudio sink. A thread of its
// own renders the sound a few milliseconds at a time and writes it to the
// server, which holds up to 8 ms of it ahead of playing (PulseAudio; PipeWire
// holds 15-20 ms and asks for more in bursts). Every frame carries the
// receiver's state of the moment the playout clock gives it, not of the
// moment it was rendered: a retune is heard at the sink a steady time later,
// as from a real receiver into a sound card: the most the server's buffer
// ever holds ahead (through the station's capture 6-10 ms on PulseAudio,
// 24-26 ms on PipeWire).
// (Qt's audio sink cannot play from a buffer that short: it fills it every
// 20 ms and plays nothing.)
class LineOutput {
  public:
    LineOutput(const sim::ReceiverState& state, sim::Band band);
    ~LineOutput();

    // Starts playing into the sink named `sinkName` (the default sink when
    // empty); false with `error` when the server refuses.
    bool start(const QString& sinkName, QString& error);
    // The receiver's state changed: what is rendered from now on follows it.
    void update(const sim::ReceiverState& state);

    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Sound the server holds ahead of playing (PulseAudio; PipeWire's holds
    // 15-20 ms whatever is asked). Every retune now waits all of it, not
    // anything up to it: 8 ms keeps the simulator's delay on PulseAudio where
    // 10 ms put it before (7-10 ms, where the station's defaults were taken).
    static constexpr int kBufferMs = 8;

  private:
    void run();
    double seconds() const; // since this output was made

    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
    sim::StateHistory history_; // guarded by mutex_
    const sim::Band band_;
    sim::DelayedLineOutput output_; // the player thread's
    sim::PlayoutClock clock_;       // the player thread's
    pa_simple* stream_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread player_;
};

} // namespace zorvan::rxsim
