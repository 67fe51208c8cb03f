#pragma once

#include "sim/audio_synth.h"
#include "sim/band.h"
#include "sim/receiver_state.h"

#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

struct pa_simple;

namespace zorvan::rxsim {

// The receiver's line output played into a PulseAudio sink. A thread of its
// own renders the sound a few milliseconds at a time from the receiver's state
// of that moment and writes it to the server, which holds at most 10 ms of it
// ahead of playing: a retune is heard at the sink within about that.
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
    // Sound the server holds ahead of playing.
    static constexpr int kBufferMs = 10;

  private:
    void run();

    std::mutex mutex_;
    sim::ReceiverState state_; // guarded by mutex_
    const sim::Band band_;
    sim::AudioSynth synth_;
    pa_simple* stream_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread player_;
};

} // namespace zorvan::rxsim
