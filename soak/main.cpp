// zorvan-soak: the whole station in simulated time, from seeds.
//
//   zorvan-soak --seed 17 --hours 2          one run; a failure prints its trace
//   zorvan-soak --seeds 1-20 --hours 0.5     a campaign, one run per seed
//   zorvan-soak --ci                         the fixed seeds of the test command,
//                                            one of them run twice to check replay
#include "soak/soak_run.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

namespace {

using zorvan::soak::SoakOptions;
using zorvan::soak::SoakResult;

// Seeds and simulated hours the test command runs.
constexpr quint32 kCiSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr double kCiHours = 0.5;

double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

bool report(const SoakOptions& o, const SoakResult& r, double cpu) {
    std::printf("seed %u: %s, %.2f simulated h in %.1f CPU s (%.1f h per CPU minute), %d actions, %d faults, "
                "%d boxes, %lld tunes, %d recordings, %d pace stretches (lowest %.0f %%), digest %.16s\n",
                o.seed, r.passed ? "passed" : "FAILED", r.simulatedHours, cpu,
                cpu > 0 ? r.simulatedHours / cpu * 60 : 0.0, r.operatorActions, r.faults, r.boxes, r.tunes, r.recordings, r.paceStretches, r.lowestPace * 100,
                r.digest.constData());
    if (!r.passed) {
        std::printf("  %s\n  replay: zorvan-soak --seed %u --hours %g%s\n  last seconds:\n", qPrintable(r.failure),
                    o.seed, o.hours,
                    qPrintable(QStringLiteral(" --fall %1%2").arg(o.receiverFallMs).arg(o.holds ? "" : " --no-holds")));
        for (const QString& line : r.traceTail) std::printf("    %s\n", qPrintable(line));
    }
    std::fflush(stdout);
    return r.passed;
}

bool runOne(SoakOptions o) {
    const double cpu0 = cpuSeconds();
    const SoakResult r = zorvan::soak::runSoak(o);
    return report(o, r, cpuSeconds() - cpu0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // One zone for every run, whatever the machine's: a seed replays the same
    // anywhere, and the C library need not look at the zone file on every
    // reading of the local time (which took a third of a run).
    qputenv("TZ", "UTC");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    SoakOptions o;
    quint32 firstSeed = 1, lastSeed = 1;
    bool ci = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == "--seed") {
            firstSeed = lastSeed = next.toUInt();
            ++i;
        } else if (a == "--seeds") {
            firstSeed = next.section('-', 0, 0).toUInt();
            lastSeed = next.contains('-') ? next.section('-', 1, 1).toUInt() : firstSeed;
            ++i;
        } else if (a == "--hours") {
            o.hours = next.toDouble();
            ++i;
        } else if (a == "--fall") {
            o.receiverFallMs = next.toInt();
            ++i;
        } else if (a == "--no-holds") {
            o.holds = false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--ci") {
            ci = true;
        } else {
            std::fprintf(stderr, "usage: zorvan-soak [--seed N | --seeds A-B] [--hours H] [--fall MS] [--no-holds] [--verbose] | --ci\n");
            return 2;
        }
    }
    int failures = 0, runs = 0;
    if (ci) {
        QByteArray firstDigest;
        for (quint32 seed : kCiSeeds) {
            o.seed = seed;
            o.hours = kCiHours;
            const double cpu0 = cpuSeconds();
            const SoakResult r = zorvan::soak::runSoak(o);
            ++runs;
            if (!report(o, r, cpuSeconds() - cpu0)) ++failures;
            if (seed == kCiSeeds[0]) firstDigest = r.digest;
        }
        // One seed, one run: the first seed again gives the same trace and files.
        o.seed = kCiSeeds[0];
        const SoakResult again = zorvan::soak::runSoak(o);
        ++runs;
        if (again.digest != firstDigest) {
            std::printf("seed %u replayed differently: %s then %s\n", o.seed, firstDigest.constData(),
                        again.digest.constData());
            ++failures;
        }
    } else {
        for (quint32 seed = firstSeed; seed <= lastSeed; ++seed) {
            o.seed = seed;
            ++runs;
            if (!runOne(o)) ++failures;
        }
    }
    std::printf("%d passed, %d failed\n", runs - failures, failures);
    return failures == 0 ? 0 : 1;
}
