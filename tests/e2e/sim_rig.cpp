#include "e2e/sim_rig.h"

#include "app/station_hub.h"
#include "platform/audio_input.h"
#include "platform/picture_box.h"
#include "platform/serial_device.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace zorvan::test {

namespace {

bool pactlOn(const QString& server, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), server} + args);
    return p.waitForStarted(10000) && p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit &&
           p.exitCode() == 0;
}

} // namespace

namespace {
// The simulator and its sound server stand in for a receiver and its sound
// card, which the machine's load does not slow: they run ahead of the other
// processes where the user may raise a priority (root), else as usual. The
// station under test keeps the usual priority and meets the load.
void runAheadOfTheLoad(QProcess& p) {
    p.setChildProcessModifier([] { setpriority(PRIO_PROCESS, 0, -10); });
}
} // namespace

namespace {

bool pipeWireWanted() { return qEnvironmentVariable("ZORVAN_SOUND_SERVER") == QStringLiteral("pipewire"); }

// A process with its own group, so that it goes with everything it started;
// ahead of the load like the simulator.
void startOwnGroup(QProcess& p, const QString& program, const QStringList& args) {
    p.setChildProcessModifier([] {
        setsid();
        setpriority(PRIO_PROCESS, 0, -10);
    });
    p.start(program, args);
}

void killGroup(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    if (p.processId() > 0) ::kill(-pid_t(p.processId()), SIGKILL);
    p.waitForFinished(10000);
}

// One second of a 440 Hz sine, stereo s16le at 44100 Hz: whole periods, so
// that it repeats without a seam.
bool writeTone(const QString& path) {
    QByteArray b(44100 * 4, '\0');
    for (int i = 0; i < 44100; ++i) {
        const auto v = qint16(std::lround(8000 * std::sin(2 * M_PI * 440 * i / 44100.0)));
        qToLittleEndian(v, b.data() + 4 * i);
        qToLittleEndian(v, b.data() + 4 * i + 2);
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

} // namespace

PrivateSoundServer::PrivateSoundServer(Devices devices) : devices_(devices), pipeWire_(pipeWireWanted()) { start(); }

bool PrivateSoundServer::start() {
    why_.clear();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "XDG_CONFIG_HOME"})
        env.insert(QString::fromLatin1(name), dir_.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    server_.setProcessEnvironment(env);
    const QString socket = dir_.filePath(QStringLiteral("native")); // PULSE_RUNTIME_PATH's socket
    address_ = QStringLiteral("unix:") + socket;
    if (!(pipeWire_ ? startPipeWire() : startPulseAudio(socket))) return false;
    QDeadlineTimer limit(15000);
    while (!pactlOn(address_, {QStringLiteral("info")})) {
        if (limit.hasExpired() || server_.state() != QProcess::Running) {
            why_ = QStringLiteral("the private sound server did not come up");
            return false;
        }
        QTest::qWait(100);
    }
    // On PipeWire the session manager chooses the defaults a moment after the
    // server answers (its dummy sink's monitor on a bare one); a test that reads
    // them first would read a placeholder.
    if (pipeWire_ && devices_ == Devices::Bare) {
        while (pactl({QStringLiteral("get-default-source")}).trimmed() == QStringLiteral("@DEFAULT_SOURCE@")) {
            if (limit.hasExpired()) {
                why_ = QStringLiteral("the private sound server chose no default source");
                return false;
            }
            QTest::qWait(100);
        }
    }
    if (devices_ == Devices::Remapped) {
        if (pipeWire_) {
            pactlOn(address_, {QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=rx")});
            pactlOn(address_, {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                               QStringLiteral("master=rx.monitor"), QStringLiteral("source_name=rxin")});
        }
        pactlOn(address_, {QStringLiteral("set-default-source"), QStringLiteral("rxin")});
        // The session manager makes it the default a moment later; a capture
        // opened before would go to the dummy sink's monitor.
        while (pactl({QStringLiteral("get-default-source")}).trimmed() != QStringLiteral("rxin")) {
            if (limit.hasExpired()) {
                why_ = QStringLiteral("the private sound server did not take rxin as its default source");
                return false;
            }
            QTest::qWait(100);
        }
    }
    qputenv("PULSE_SERVER", address_.toUtf8());
    return true;
}

bool PrivateSoundServer::startPulseAudio(const QString& socket) {
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                     QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                     QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket};
    if (devices_ == Devices::Remapped)
        args << QStringLiteral("-L") << QStringLiteral("module-null-sink sink_name=rx") << QStringLiteral("-L")
             << QStringLiteral("module-remap-source master=rx.monitor source_name=rxin");
    runAheadOfTheLoad(server_);
    server_.start(QStringLiteral("pulseaudio"), args);
    if (!server_.waitForStarted(10000)) {
        why_ = QStringLiteral("pulseaudio is not installed");
        return false;
    }
    return true;
}

// PipeWire, then WirePlumber and the PulseAudio server once PipeWire listens.
// WirePlumber needs a session bus: without one it exits and links no stream.
// A server killed before leaves its sockets behind; they go first.
bool PrivateSoundServer::startPipeWire() {
    for (const char* name : {"pipewire-0", "pipewire-0.lock", "pipewire-0-manager", "pipewire-0-manager.lock", "native", "pid"})
        QFile::remove(dir_.filePath(QString::fromLatin1(name)));
    // Their chatter (no camera, no real-time rights) would bury the test's output.
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(dir_.filePath(QStringLiteral("server.log")));
    startOwnGroup(server_, QStringLiteral("dbus-run-session"),
                  {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("pipewire & until [ -S \"$XDG_RUNTIME_DIR/pipewire-0\" ]; do sleep 0.05; done; "
                                  "wireplumber & pipewire-pulse & wait")});
    if (!server_.waitForStarted(10000)) {
        why_ = QStringLiteral("dbus-run-session is not installed");
        return false;
    }
    return true;
}

PrivateSoundServer::~PrivateSoundServer() { kill(); }

QString PrivateSoundServer::pactl(const QStringList& args) const {
    QProcess p;
    p.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), address_} + args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool PrivateSoundServer::playTone() {
    // PulseAudio makes the tone itself; PipeWire's PulseAudio server has no such module.
    if (!pipeWire_)
        return !pactl({QStringLiteral("load-module"), QStringLiteral("module-sine"), QStringLiteral("sink=rx"),
                       QStringLiteral("frequency=440")})
                    .isEmpty();
    stopTone();
    const QString raw = dir_.filePath(QStringLiteral("tone.raw"));
    if (!QFile::exists(raw) && !writeTone(raw)) return false;
    // The second over and over; the player ends with the server, and the loop
    // with it. A generous buffer, so that a busy machine does not starve it.
    startOwnGroup(tone_, QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("while cat \"$0\"; do :; done | exec pacat -s \"$1\" -d rx --format=s16le --rate=44100 "
                                  "--channels=2 --latency-msec=500"),
                   raw, address_});
    return tone_.waitForStarted(10000);
}

void PrivateSoundServer::stopTone() { killGroup(tone_); }

void PrivateSoundServer::kill() {
    stopTone();
    if (pipeWire_) {
        killGroup(server_);
        return;
    }
    if (server_.state() == QProcess::NotRunning) return;
    server_.kill();
    server_.waitForFinished(10000);
}

RxSim::RxSim(const QByteArray& bandText, Audio audio, const QString& linkPath) {
    QStringList args{QStringLiteral("--sink"), QStringLiteral("rx")};
    if (audio == Audio::None) args = {QStringLiteral("--no-audio")};
    if (!linkPath.isEmpty()) args << QStringLiteral("--link") << linkPath;
    if (!bandText.isEmpty()) {
        QFile band(dir_.filePath(QStringLiteral("band.txt")));
        band.open(QIODevice::WriteOnly);
        band.write(bandText);
        args << QStringLiteral("--band") << band.fileName();
    }
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    runAheadOfTheLoad(process_);
    process_.start(QStringLiteral(ZORVAN_RXSIM), args);
    if (!process_.waitForStarted(10000)) {
        why_ = QStringLiteral("zorvan-rxsim did not start");
        return;
    }
    QDeadlineTimer limit(20000);
    while (device_.isEmpty() && !limit.hasExpired() && process_.state() == QProcess::Running) {
        for (const QString& line : log())
            if (line.startsWith(QStringLiteral("device "))) device_ = line.mid(7);
        if (device_.isEmpty()) process_.waitForReadyRead(100);
    }
    if (device_.isEmpty()) why_ = QStringLiteral("zorvan-rxsim printed no device");
}

RxSim::~RxSim() { kill(); }

void RxSim::kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
}

QStringList RxSim::log() {
    partial_ += process_.readAllStandardOutput();
    for (qsizetype end; (end = partial_.indexOf('\n')) >= 0; partial_.remove(0, end + 1))
        lines_ << QString::fromUtf8(partial_.left(end));
    return lines_;
}

bool RxSim::waitForLine(const QString& line, int limitMs) {
    return QTest::qWaitFor([&] { return log().contains(line); }, limitMs);
}

long long RxSim::lastTunedHz() {
    const QStringList lines = log();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->startsWith(QStringLiteral("tune "))) return it->section(' ', 1, 1).toLongLong();
    return -1;
}

RealPartsRig::RealPartsRig(Capture capture)
    : audioInput(capture == Capture::Real ? makeSystemAudioInput() : nullptr),
      owner(std::make_unique<WindowRig>(serialDevice.get(), audioInput.get())), rig(*owner) {
    rig.station().link.commandPauseMs = 20;
    rig.window->show();
    op.showReceiverPanel();
}

void RealPartsRig::openPort(const QString& device) {
    rig.get<QLineEdit>("txt(0)")->setText(device);
    op.press("BTNOpenCom");
}

void RealPartsRig::tuneFromKeypad(const QString& mhz) {
    op.clearKeypad();
    op.typeOnKeypad(mhz);
    rig.fire("Timer2"); // the read-out follows the keys at the seek loop's next tick
    op.press("Command15");
}

void RealPartsRig::type(const char* box, const QString& text) {
    auto* edit = rig.get<QWidget>(QString::fromLatin1(box));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key events carrying the text, so that any script arrives as typed.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
}

void RealPartsRig::choose(const char* combo, int index) {
    auto* c = rig.get<QComboBox>(QString::fromLatin1(combo));
    c->setFocus();
    for (int guard = 0; c->currentIndex() != index && guard < 50; ++guard)
        QTest::keyClick(c, c->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

bool RealPartsRig::waitForCapture(int limitMs) {
    // The ring of three monitoring buffers has come round past the first one.
    return QTest::qWaitFor([&] { return rig.station().waveIn.lastMonitorBuffer() != 0; }, limitMs);
}

int RealPartsRig::leftBarWidth() { return rig.get<PictureBox>("picPeakLeft")->widthTwips(); }

} // namespace zorvan::test
