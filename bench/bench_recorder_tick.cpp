// The recorder tick with monitoring running, and the hand-back of one filled
// monitoring buffer, in the real main window on a fed capture device.
// Counters: heap allocations per iteration.
#include "bench_window.h"
#include "recorder/level_meter.h"

#include <QCoreApplication>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>

// Every heap allocation of the process (C++ and Qt alike) goes through malloc,
// calloc or realloc: counted here, served by the C library.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}

namespace {
std::atomic<long long> gAllocations{0};
}

extern "C" void* malloc(std::size_t n) {
    ++gAllocations;
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t m) {
    ++gAllocations;
    return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, std::size_t n) {
    ++gAllocations;
    return __libc_realloc(p, n);
}

namespace zorvan {
namespace {

// Monitoring running, its first two buffers handed back.
struct Window : BenchWindow {
    Window() {
        EnsureLevelMonitoring(st());
        const QByteArray b(8192, '\x40');
        for (int i = 0; i < 2; ++i) audio.feed(2, b);
        QCoreApplication::sendPostedEvents();
    }
};

void BM_RecorderTick(benchmark::State& state) {
    Window w;
    Station& s = w.window->station();
    s.view.markMHz = 145.5f;
    s.tuning.tuneMHz = 145.5;
    RecorderTick(s); // the tune command goes out once
    const long long before = gAllocations;
    for (auto _ : state) RecorderTick(s);
    state.counters["allocs/tick"] =
        benchmark::Counter(double(gAllocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RecorderTick);

void BM_MonitorBufferHandBack(benchmark::State& state) {
    Window w;
    const QByteArray b(8192, '\x40');
    const long long before = gAllocations;
    for (auto _ : state) {
        w.audio.feed(2, b);
        QCoreApplication::sendPostedEvents();
    }
    state.counters["allocs/buffer"] =
        benchmark::Counter(double(gAllocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MonitorBufferHandBack);

// One filled recording buffer written to its file (16 bits, 44100 Hz, mono).
void BM_RecordingBufferHandBack(benchmark::State& state) {
    Window w;
    WaveIn& wave = w.window->station().waveIn;
    wave.StartRecording(1, 16, 44100, 0, w.home.filePath("bench.wav"));
    const QByteArray b(8820, '\x40');
    const long long before = gAllocations;
    for (auto _ : state) {
        w.audio.feed(1, b);
        QCoreApplication::sendPostedEvents();
    }
    state.counters["allocs/buffer"] =
        benchmark::Counter(double(gAllocations - before), benchmark::Counter::kAvgIterations);
    wave.StopRecording();
}
BENCHMARK(BM_RecordingBufferHandBack);

} // namespace
} // namespace zorvan
