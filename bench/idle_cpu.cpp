// Idle cost of the station: the real main window offscreen on the simulated
// receiver, each phase for a few seconds:
//   - the start page;
//   - the receiver panel (tab 1, "управление приёмником"), port open, monitoring
//     on, nothing changing;
//   - a band sweep running on that port (30 ms steps, 25 kHz over 100-3000 MHz).
// Prints the process's CPU time over wall time in percent of one core, how
// often the window's thread woke, the paint events per second of each widget,
// how often the window's 1 ms ticks ran, and every timer event per second by
// its receiver (what wakes the window, the sound stand-in included).
//
// The sound card is a stand-in that hands the monitoring stream 5 ms of
// silence every 5 ms, as the PulseAudio client does with its 5 ms fragments,
// or, while the stream is asked for batched sound, 100 ms every 100 ms,
// through an object the timer table does not count as news (the chunks only
// fill buffers). With no stream open (the start page) it only looks every
// 100 ms whether one has been opened. The sound system's own thread is therefore not counted. The
// clock is the real one.
//
// Usage: [IDLE_SOUND_MS=46] idle_cpu [SECONDS per phase, default 10]
// (IDLE_SOUND_MS: the stand-in hands over that many ms of sound at a time,
// whatever the pace asked)
#include "app/main_window.h"
#include "app/station_hub.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/timer_table.h"
#include "platform/widgets.h"
#include "recorder/sound_pace.h"
#include "sim/demo_devices.h"
#include "sim/sim_receiver.h"
#include "support/fake_audio_input.h"
#include "support/operator_input.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Paint events per widget name, and runs of the 1 ms ticks, since the last report.
class EventCounter : public QObject {
public:
    QMap<QString, int> paints;
    QHash<QString, int> timerEvents; // ticks of named timers
    QMap<QString, int> wakers;       // every timer event by its receiver: what wakes the window
    bool eventFilter(QObject* o, QEvent* e) override {
        const QString name = o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
        if (e->type() == QEvent::Paint) ++paints[name];
        if (e->type() == QEvent::Timer) {
            if (qobject_cast<QTimer*>(o)) ++timerEvents[o->objectName()];
            ++wakers[name];
        }
        return false;
    }
    void report(double secs) {
        int total = 0;
        for (int n : paints) total += n;
        std::printf("    paint events: %.1f per second", total / secs);
        for (auto it = paints.begin(); it != paints.end(); ++it)
            if (it.value() / secs >= 0.5) std::printf(", %s %.1f", qPrintable(it.key()), it.value() / secs);
        const QHash<QString, int>& ticks = timerEvents;
        std::printf("\n    ticks per second:");
        for (const char* name : {"tmrTimer", "Timer4", "Timer2", "Timer3"})
            std::printf(" %s %.1f", name, ticks.value(QString::fromLatin1(name)) / secs);
        std::printf("\n    timer events per second:");
        for (auto it = wakers.begin(); it != wakers.end(); ++it)
            if (it.value() / secs >= 0.5) std::printf(" %s %.1f", qPrintable(it.key()), it.value() / secs);
        std::printf("\n");
        paints.clear();
        timerEvents.clear();
        wakers.clear();
    }
};

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Times the window's thread went to sleep of its own accord: each is a wake-up
// later, whatever woke it (timers that fire together wake it once).
long windowThreadSleeps() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

// Runs the event loop for `seconds` and prints the CPU share of that time.
void measure(const char* phase, int seconds, EventCounter& counter) {
    // Settled first: what a click started (a first paint, the port's start-up,
    // the prompt sound its tunes asked for) is behind.
    QTest::qWait(1000 + zorvan::kPromptSoundRestMs);
    counter.paints.clear();
    counter.timerEvents.clear();
    counter.wakers.clear();
    const double cpu0 = processCpuSeconds();
    const long sleeps0 = windowThreadSleeps();
    QElapsedTimer wall;
    wall.start();
    // A loop of its own: quitting the application would close the window.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = processCpuSeconds() - cpu0;
    const double secs = wall.nsecsElapsed() / 1e9;
    const long sleeps = windowThreadSleeps() - sleeps0;
    std::printf("%-28s %6.2f s CPU in %6.2f s wall = %5.2f %% of one core\n", phase, cpu, secs, 100 * cpu / secs);
    std::printf("    wake-ups of the window's thread: %.1f per second\n", sleeps / secs);
    counter.report(secs);
    std::fflush(stdout);
}

void typeInto(QWidget* box, const QString& text) {
    auto* edit = qobject_cast<QPlainTextEdit*>(box);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QApplication app(argc, argv);
    EventCounter counter;
    app.installEventFilter(&counter);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    zorvan::SystemClock clock;
    zorvan::ScriptedDialogs dialogs;
    zorvan::sim::SimReceiver receiver;
    zorvan::sim::SimSerialDevice serial(receiver);
    zorvan::test::FakeAudioInput audio;
    zorvan::MainWindow window(zorvan::Services{&serial, &audio, &clock, &dialogs});
    window.show();
    zorvan::test::OperatorInput op{window.controls()};

    // 44100 Hz stereo silence, as much at a time as the stream's pace allows.
    QTimer soundCard;
    soundCard.setObjectName(QLatin1String(zorvan::kNotActivityName));
    soundCard.setTimerType(Qt::PreciseTimer);
    const int fixedMs = qEnvironmentVariableIntValue("IDLE_SOUND_MS");
    const auto paceMs = [&] {
        const auto* s = audio.stream(2);
        if (!s) return zorvan::kSoundBatchMs;
        if (fixedMs > 0) return fixedMs;
        return s->pace() == zorvan::SoundPace::Batched ? zorvan::kSoundBatchMs : 5;
    };
    QObject::connect(&soundCard, &QTimer::timeout, [&] {
        audio.feed(2, QByteArray(soundCard.interval() * 441 / 10 * 4, '\0'));
        soundCard.setInterval(paceMs());
    });
    soundCard.start(paceMs());

    measure("start page", seconds, counter);

    op.showReceiverPanel();
    window.controls().get<QLineEdit>(QStringLiteral("txt(0)"))->setText(QString::fromLatin1(zorvan::sim::kDemoPortName));
    op.press("BTNOpenCom");
    measure("receiver panel, at rest", seconds, counter);

    // One long range, 25 kHz steps: no pass ends while the sweep is measured.
    op.press("Command96");
    typeInto(window.controls().get<QWidget>(QStringLiteral("Text1")), QStringLiteral("100"));
    typeInto(window.controls().get<QWidget>(QStringLiteral("Text2")), QStringLiteral("3000"));
    typeInto(window.controls().get<QWidget>(QStringLiteral("Text3")), QStringLiteral("25"));
    auto* mode = window.controls().get<QComboBox>(QStringLiteral("Combo1"));
    mode->setFocus();
    while (mode->currentIndex() < 2) QTest::keyClick(mode, Qt::Key_Down); // NFM 50
    op.press("Command61");                                                // "добавить"
    if (window.station().plan.planCount != 1) {
        std::fprintf(stderr, "the range was refused: %s\n", qPrintable(dialogs.messageTexts().join(" | ")));
        return 1;
    }
    op.press("Command47"); // "пуск"
    measure("band sweep", seconds, counter);
    op.press("Command48"); // "стоп"
    return 0;
}
