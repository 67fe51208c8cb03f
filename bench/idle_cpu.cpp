// Idle cost of the station: the real main window offscreen, on the start page
// and then with the receiver panel shown (tab 1, "управление приёмником":
// monitoring on, seek timer running, nothing changing), each for a few seconds.
// Prints the process's CPU time over wall time in percent of one core.
//
// The capture device is a stand-in that hands the monitoring stream a buffer
// of silence every 46 ms, as the sound card does at 44100 Hz stereo; the sound
// system's own thread is therefore not counted. The clock is the real one.
//
// Also counts paint events per widget, a figure that does not depend on what
// else the machine is doing.
//
// Usage: idle_cpu [SECONDS per phase, default 10]
#include "bench_window.h"
#include "platform/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Paint events per widget name since the last report.
class PaintCounter : public QObject {
public:
    QMap<QString, int> paints;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest) ++paints[QStringLiteral("UpdateRequest")];
        if (e->type() == QEvent::Paint) ++paints[o->objectName().isEmpty() ? o->metaObject()->className()
                                                                          : o->objectName()];
        return false;
    }
    void report(double secs) {
        int total = 0;
        for (int n : paints) total += n;
        std::printf("    paint events: %.1f per second", total / secs);
        for (auto it = paints.begin(); it != paints.end(); ++it)
            if (it.value() / secs >= 0.5) std::printf(", %s %.1f", qPrintable(it.key()), it.value() / secs);
        std::printf("\n");
        paints.clear();
    }
};
PaintCounter* gPaints = nullptr;

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `seconds` and prints the CPU share of that time.
void measure(const char* phase, int seconds) {
    QApplication::processEvents();
    if (gPaints) gPaints->paints.clear();
    const double cpu0 = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // A loop of its own: quitting the application would close the window.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = processCpuSeconds() - cpu0;
    const double secs = wall.nsecsElapsed() / 1e9;
    std::printf("%-28s %6.2f s CPU in %6.2f s wall = %5.1f %% of one core\n", phase, cpu, secs, 100 * cpu / secs);
    if (gPaints) gPaints->report(secs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaintCounter paints;
    gPaints = &paints;
    app.installEventFilter(&paints);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    zorvan::SystemClock clock;
    zorvan::BenchWindow bench(&clock);
    zorvan::MainWindow& window = *bench.window;
    zorvan::test::FakeAudioInput& audio = bench.audio;
    int error = 0;
    bench.serial.open(QStringLiteral("/dev/ttyS2"), error);

    QTimer soundCard;
    const QByteArray silence(8192, '\0');
    QObject::connect(&soundCard, &QTimer::timeout, [&] { audio.feed(2, silence); });
    soundCard.start(46);

    measure("start page", seconds);

    window.controls().get<zorvan::TabStrip>("TabStrip1")->clickTab(1);
    window.controls().get<QAbstractButton>("Command95")->click();
    measure("receiver panel, seek timer", seconds);
    return 0;
}
