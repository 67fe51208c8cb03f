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
#include <sys/resource.h>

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

PrivateSoundServer::PrivateSoundServer(Devices devices) : devices_(devices) { start(); }

bool PrivateSoundServer::start() {
    why_.clear();
    const QString socket = dir_.filePath(QStringLiteral("native"));
    const QString address = QStringLiteral("unix:") + socket;
    address_ = address;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "XDG_CONFIG_HOME"})
        env.insert(QString::fromLatin1(name), dir_.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    server_.setProcessEnvironment(env);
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
    QDeadlineTimer limit(15000);
    while (!pactlOn(address, {QStringLiteral("info")})) {
        if (limit.hasExpired() || server_.state() != QProcess::Running) {
            why_ = QStringLiteral("the private PulseAudio server did not come up");
            return false;
        }
        QTest::qWait(100);
    }
    if (devices_ == Devices::Remapped) pactlOn(address, {QStringLiteral("set-default-source"), QStringLiteral("rxin")});
    qputenv("PULSE_SERVER", address.toUtf8());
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

void PrivateSoundServer::kill() {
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
