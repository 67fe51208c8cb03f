// The band sweep's pace on the real serial device, measured from outside: the
// real window sweeps on its own timers with its port on a pseudo-terminal whose
// far end reads everything and never answers (a receiver says nothing unless
// asked). Counters: tune commands per second at the far end (one per step;
// the sweep's timer asks for 33.3), and the longest run of each timer's
// handler during the sweep (the timer table's duration probe): the longest
// time a tick held the window's thread, in wall time and in the thread's CPU
// time (on a busy machine wall time also counts what other processes took
// meanwhile). The start-up pauses fall before the measurement and no save
// happens during it. With old_waiting_read the same device reads as the poll
// used to, waiting up to 256 ms: the figures before.
#include "app/station_hub.h"
#include "platform/timer_table.h"
#include "support/operator_input.h"
#include "support/pty_peer.h"
#include "support/window_rig.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <benchmark/benchmark.h>

namespace zorvan {
namespace {

// Tune commands ("K…" lines) among the bytes the far end received.
int tuneCommands(const QByteArray& received) {
    int n = 0;
    for (const QByteArray& line : received.split('\n'))
        if (line.startsWith('K')) ++n;
    return n;
}

// For the figures before the change: the real device with the read timeouts
// the poll used to have (a read waited up to 256 ms for a silent receiver).
class WaitingReadDevice : public SerialDevice {
  public:
    bool open(const QString& path, int& error) override { return real->open(path, error); }
    bool setTimeouts(const SerialTimeouts& t, int& error) override {
        SerialTimeouts old = t;
        old.readFirstByteMs = old.readTotalMs = 256;
        old.readInterByteMs = 20;
        return real->setTimeouts(old, error);
    }
    bool applyLineSettings(const LineSettings& s, int& error) override {
        return real->applyLineSettings(s, error);
    }
    qint64 write(const QByteArray& bytes) override { return real->write(bytes); }
    QByteArray read(int maxBytes) override { return real->read(maxBytes); }
    void flush() override { real->flush(); }
    void close() override { real->close(); }
    bool isOpen() const override { return real->isOpen(); }
    std::unique_ptr<SerialDevice> real = makeSystemSerialDevice();
};

void typeInto(QWidget* box, const QString& text) {
    auto* edit = qobject_cast<QPlainTextEdit*>(box);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void BM_SweepPaceOnAPseudoTerminal(benchmark::State& state) {
    const int seconds = int(state.range(0));
    test::PtyPeer peer;
    std::unique_ptr<SerialDevice> port =
        state.range(1) ? std::make_unique<WaitingReadDevice>() : makeSystemSerialDevice();
    test::WindowRig rig(port.get());
    test::OperatorInput op{rig.controls()};
    rig.station().link.commandPauseMs = 20;
    rig.window->show();
    op.showReceiverPanel();
    rig.get<QLineEdit>("txt(0)")->setText(peer.portPath());
    op.press("BTNOpenCom");

    // One long range, 25 kHz steps: no pass ends while the sweep is measured.
    op.press("Command96");
    typeInto(rig.get<QWidget>("Text1"), QStringLiteral("100"));
    typeInto(rig.get<QWidget>("Text2"), QStringLiteral("3000"));
    typeInto(rig.get<QWidget>("Text3"), QStringLiteral("25"));
    auto* mode = rig.get<QComboBox>("Combo1");
    mode->setFocus();
    while (mode->currentIndex() < 2)
        QTest::keyClick(mode, Qt::Key_Down); // NFM 50
    op.press("Command61");                   // "добавить"
    if (rig.station().plan.planCount != 1) {
        state.SkipWithError(
            ("the range was refused: " + rig.dialogs.messageTexts().join(" | ")).toStdString().c_str());
        return;
    }

    TimerTable& timers = rig.window->timers();
    double stepsPerSecond = 0;
    for (auto _ : state) {
        op.press("Command47"); // "пуск"
        QTest::qWait(1000);    // settled: the first steps and polls are behind
        timers.setDurationProbe(true);
        const int before = tuneCommands(peer.received());
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(seconds * 1000);
        const int steps = tuneCommands(peer.received()) - before;
        stepsPerSecond = steps * 1000.0 / double(clock.elapsed());
        timers.setDurationProbe(false);
        op.press("Command48"); // "стоп"
    }
    state.counters["steps_per_s"] = stepsPerSecond;
    double longestMs = 0, longestCpuMs = 0;
    for (const QString& name : timers.names()) {
        const TimerTable::HandlerRuns runs = timers.handlerRuns(name);
        if (runs.runs == 0) continue;
        const double ms = double(runs.longestNs) / 1e6;
        state.counters["longest_" + name.toStdString() + "_ms"] = ms;
        longestMs = std::max(longestMs, ms);
        longestCpuMs = std::max(longestCpuMs, double(runs.longestCpuNs) / 1e6);
    }
    state.counters["longest_handler_ms"] = longestMs;
    state.counters["longest_handler_cpu_ms"] = longestCpuMs;
    state.counters["TMRComm_runs"] = timers.handlerRuns(QStringLiteral("TMRComm")).runs;
    state.counters["Timer3_runs_per_s"] = timers.handlerRuns(QStringLiteral("Timer3")).runs / double(seconds);
}
BENCHMARK(BM_SweepPaceOnAPseudoTerminal)
    ->Args({10, 0})
    ->Args({10, 1})
    ->ArgNames({"seconds", "old_waiting_read"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace zorvan
