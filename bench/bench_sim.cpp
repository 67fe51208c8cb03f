// The simulated receiver's two hot paths: parsing what the station writes (a
// sweep writes a tune command every 30 ms) and rendering the line output (the
// demo renders 5 ms of stereo sound every 5 ms on the user-interface thread).
#include "link/command_set.h"
#include "sim/audio_synth.h"
#include "sim/sim_receiver.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace zorvan;

namespace {

// Start-up, then a thousand tune commands with squelch commands between them.
std::string stationTraffic() {
    std::string all;
    for (const char* t : kStartupTexts) all += std::string(t) + kLineEnd;
    for (int i = 0; i < 1000; ++i) {
        char tune[32];
        std::snprintf(tune, sizeof tune, "K00%09d050300\r\n", 145000000 + i * 1000);
        all += i % 10 == 0 ? "J4180" : "";
        all += tune;
    }
    return all;
}

void BM_ParseStationTraffic(benchmark::State& state) {
    const std::string bytes = stationTraffic();
    for (auto _ : state) {
        sim::SimReceiver rx;
        rx.write(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(rx.state().frequencyHz);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseStationTraffic);

// One 5 ms delivery of the demo's monitoring stream (220 stereo frames at 44100 Hz),
// tuned onto a station with the squelch at 0 (tone and hiss: the costliest case).
void BM_RenderDemoDelivery(benchmark::State& state) {
    const sim::Band band = sim::defaultBand();
    sim::ReceiverState rx;
    rx.powerOn = true;
    rx.frequencyHz = 145500000;
    rx.filterCode = "03";
    rx.squelch = 0;
    sim::AudioSynth synth(44100, 2);
    std::vector<std::int16_t> out(220 * 2);
    for (auto _ : state) {
        synth.render(rx, band, out.data(), 220);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RenderDemoDelivery);

} // namespace
