// Not a benchmark: where the band sweep puts the simulator's stations on the
// real path, and how fast it steps, printed as figures. The simulator runs on
// its pseudo-terminal and plays into a private PulseAudio; the station (the
// real window, offscreen) captures it as it would a receiver's output. For
// 5, 10 and 25 kHz steps (NFM, 15 kHz filter) over four steady stations, each
// pass's level-weighted centre of a station's entries less its frequency; the
// same with both cores kept busy by two spinning processes.
//   build/bench/placement_error [passes]
#include "e2e/band_sweep.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zorvan;
using namespace zorvan::test;

namespace {

constexpr double kStations[] = {145.2, 145.305, 145.45, 145.62};
constexpr double kHalfFilterMHz = 0.0075;

struct Figures {
    std::vector<double> errorsKHz; // one per station and pass
    int strays = 0;                // entries near no station
    int missed = 0;                // stations a pass left without an entry
    double stepsPerSecond = 0;
};

Figures sweep(const char* stepKHz, int passes) {
    Figures f;
    RxSim sim(kFourStationBand);
    if (!sim.why().isEmpty()) return std::fprintf(stderr, "%s\n", qPrintable(sim.why())), f;
    RealPartsRig r;
    Station& st = r.rig.station();
    r.openPort(sim.device());
    if (!sim.waitForLine("tune 1000 02 04")) return std::fprintf(stderr, "no start-up\n"), f;
    planOneRange(r, "145.1", "145.7", stepKHz, kNfm15, kNoHold);
    if (!r.waitForCapture()) return std::fprintf(stderr, "no capture\n"), f;
    const HeardLevels::Id firstTune = st.heardLevels.latest();
    QElapsedTimer clock;
    clock.start();
    r.op.press("Command47"); // "пуск"
    if (!QTest::qWaitFor([&] { return st.sweep.passCount > passes; }, 120000))
        std::fprintf(stderr, "%s kHz: the passes did not end in 2 minutes\n", stepKHz);
    f.stepsPerSecond = double(st.heardLevels.latest() - firstTune) * 1000 / double(clock.elapsed());
    r.op.press("Command48"); // "стоп"

    const double step = QByteArray(stepKHz).toDouble() / 1000;
    const auto found = passesOf(st);
    for (std::size_t p = 0; p < found.size() && int(p) < passes; ++p) {
        double weighted[4] = {}, weights[4] = {};
        for (const ResultCell& c : found[p]) {
            bool near = false;
            for (int i = 0; i < 4; ++i)
                if (std::abs(c.frequencyMHz - kStations[i]) <= kHalfFilterMHz + step + 1e-9) {
                    near = true;
                    weighted[i] += c.frequencyMHz * c.level;
                    weights[i] += c.level;
                }
            f.strays += !near;
        }
        for (int i = 0; i < 4; ++i) {
            if (weights[i] > 0) f.errorsKHz.push_back((weighted[i] / weights[i] - kStations[i]) * 1000);
            else ++f.missed;
        }
    }
    return f;
}

// Two processes that spin until killed.
std::vector<pid_t> keepCoresBusy() {
    std::vector<pid_t> hogs;
    for (int i = 0; i < 2; ++i) {
        const pid_t pid = fork();
        if (pid == 0)
            for (;;) __asm__ __volatile__(""); // spins; the empty statement keeps the loop
        hogs.push_back(pid);
    }
    return hogs;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    PrivateSoundServer server;
    if (!server.why().isEmpty()) return std::fprintf(stderr, "needs PulseAudio: %s\n", qPrintable(server.why())), 1;
    std::printf("%-6s %-8s %10s %12s %12s %7s %7s\n", "load", "step", "steps/s", "mean |err|", "max |err|",
                "strays", "missed");
    for (const bool busy : {false, true}) {
        const std::vector<pid_t> hogs = busy ? keepCoresBusy() : std::vector<pid_t>{};
        for (const char* step : {"5", "10", "25"}) {
            const Figures f = sweep(step, passes);
            double sum = 0, most = 0;
            for (double e : f.errorsKHz) sum += std::abs(e), most = std::max(most, std::abs(e));
            const double mean = f.errorsKHz.empty() ? 0 : sum / double(f.errorsKHz.size());
            std::printf("%-6s %-8s %10.2f %9.2f kHz %9.2f kHz %7d %7d\n", busy ? "busy" : "quiet",
                        (QByteArray(step) + " kHz").constData(), f.stepsPerSecond, mean, most, f.strays, f.missed);
            std::fflush(stdout);
        }
        for (pid_t pid : hogs) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    }
    return 0;
}
