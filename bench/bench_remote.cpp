// Control from other programs: the round trip of "f" and "F" from a local
// client (its own thread, a blocking socket) to the server inside the real
// window and back, 10 000 requests each, with the station idle and during a
// band sweep (its 30 ms steps running on their real timer). Counters: median
// and 99th percentile in microseconds. During a sweep "F" is refused
// ("RPRT -9"), which is still a full round trip.
#include "bandscan/sweep_control.h"
#include "bench_window.h"
#include "remote/remote_control.h"
#include "remote/rigctl_server.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTcpServer>
#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zorvan {
namespace {

constexpr int kRequests = 10000;

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The client: one line out, one answer line back, timed; nanoseconds each.
std::vector<double> roundTrips(quint16 port, bool setting) {
    std::vector<double> ns;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return ns;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char buf[256];
    for (int i = 0; i < kRequests; ++i) {
        // Settings alternate between two frequencies, so each one really tunes.
        const char* line = !setting ? "f\n" : (i % 2 ? "F 145525000\n" : "F 145500000\n");
        const auto t0 = std::chrono::steady_clock::now();
        if (::send(fd, line, strlen(line), 0) < 0) break;
        for (bool done = false; !done;) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return ns;
            done = std::find(buf, buf + n, '\n') != buf + n;
        }
        ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
    }
    ::close(fd);
    return ns;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto k = std::size_t(p * double(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return v[k];
}

void startSweep(Station& st) {
    ScanRange r;
    r.startMHz = 100;
    r.endMHz = 3300;
    r.stepMHz = 0.025;
    r.mode = 1;
    r.filter = 2;
    st.plan.scanPlan[1] = r;
    st.plan.activeRange = r;
    st.plan.planCount = 1;
    StartSweep(st);
}

// range(0): 0 "f", 1 "F"; range(1): 0 idle, 1 during a sweep.
void BM_RoundTrip(benchmark::State& state) {
    BenchWindow w;
    int error = 0;
    w.serial.open(QStringLiteral("/dev/ttyS2"), error);
    const quint16 port = freePort();
    auto remote = remote::StartRemoteControl(w.st(), {"zorvan", "--rigctl-port", QString::number(port)});
    if (!remote) return state.SkipWithError("the server did not start");
    if (state.range(1) == 1) startSweep(w.st());
    std::vector<double> ns;
    for (auto _ : state) {
        QEventLoop loop;
        std::thread client([&] {
            ns = roundTrips(port, state.range(0) == 1);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        client.join();
    }
    if (state.range(1) == 1 && !w.st().sweep.sweepActive) state.SkipWithError("the sweep was not running");
    if (int(ns.size()) != kRequests) return state.SkipWithError("the client lost its connection");
    state.counters["median_us"] = percentile(ns, 0.5) / 1000;
    state.counters["p99_us"] = percentile(ns, 0.99) / 1000;
    state.counters["requests"] = double(ns.size());
}
BENCHMARK(BM_RoundTrip)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"set", "sweep"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace zorvan
