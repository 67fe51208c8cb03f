// zorvan-rxsim: the simulated receiver on a pseudo-terminal. Prints the device
// the station opens as its serial port ("device /dev/pts/N"), then one line per
// command it takes; plays its line output into a PulseAudio sink, made when missing.
#include "rxsim/line_output.h"
#include "rxsim/pty_endpoint.h"
#include "rxsim/sound_server_setup.h"
#include "sim/sim_receiver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT end the event loop through this pipe, so that what the
// simulator made (link, sink, source) is removed on the way out.
int signalPipe[2] = {-1, -1};

void endOnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

void say(const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int fail(const QString& why) {
    std::fprintf(stderr, "zorvan-rxsim: %s\n", why.toLocal8Bit().constData());
    return 1;
}

// Links `path` to the device; an existing link is replaced, anything else kept.
bool makeLink(const QString& path, const QString& device, QString& error) {
    const QFileInfo existing(path);
    if (existing.isSymLink()) {
        ::unlink(path.toLocal8Bit().constData());
    } else if (existing.exists()) {
        error = path + QStringLiteral(" exists and is not a link; it is left as it is");
        return false;
    }
    if (::symlink(device.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0) {
        error = QStringLiteral("cannot link ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvan-rxsim"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("The simulated receiver on a pseudo-terminal."));
    args.addHelpOption();
    const QCommandLineOption sinkOption(QStringLiteral("sink"), QStringLiteral("PulseAudio sink to play into."),
                                        QStringLiteral("name"));
    const QCommandLineOption linkOption(QStringLiteral("link"), QStringLiteral("Also reach the device at this path."),
                                        QStringLiteral("path"));
    const QCommandLineOption bandOption(QStringLiteral("band"),
                                        QStringLiteral("Band file: one station a line, \"MHz mode strength toneHz on off\"."),
                                        QStringLiteral("file"));
    const QCommandLineOption silentOption(QStringLiteral("no-audio"), QStringLiteral("Play nothing."));
    args.addOptions({sinkOption, linkOption, bandOption, silentOption});
    args.process(app);

    zorvan::sim::Band band = zorvan::sim::defaultBand();
    if (args.isSet(bandOption)) {
        std::string error;
        if (!zorvan::sim::loadBandFile(args.value(bandOption).toStdString(), band, error))
            return fail(QString::fromStdString(error));
    }
    zorvan::sim::SimReceiver receiver(std::move(band));

    zorvan::rxsim::PtyEndpoint pty;
    QString error;
    if (!pty.open(error)) return fail(error);

    receiver.onCommand([](const zorvan::sim::SimCommand& c, const zorvan::sim::ReceiverState& s) {
        say(QString::fromStdString(zorvan::sim::describeCommand(c, s)));
    });

    if (::pipe(signalPipe) != 0) return fail(QStringLiteral("cannot make a pipe"));
    QSocketNotifier onSignal(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&onSignal, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, endOnSignal);
    std::signal(SIGINT, endOnSignal);

    // A named sink that is missing is made, with a source recording it as the
    // default source, so the station's normal capture hears the simulator.
    zorvan::rxsim::SoundServerSetup soundServer;
    const bool played = !args.isSet(silentOption);
    if (played && args.isSet(sinkOption) && !soundServer.prepare(args.value(sinkOption), say, error)) return fail(error);
    zorvan::rxsim::LineOutput output(receiver.state(), receiver.band());
    if (played && !output.start(args.value(sinkOption), error)) return fail(error);
    pty.onBytes([&](const char* data, std::size_t size) {
        receiver.write(data, size);
        output.update(receiver.state());
        if (receiver.hasAnswers()) pty.send(receiver.takeAnswers(std::string::npos));
    });
    QString linkPath;
    if (args.isSet(linkOption)) {
        linkPath = args.value(linkOption);
        if (!makeLink(linkPath, pty.devicePath(), error)) return fail(error);
    }

    say(QStringLiteral("device ") + pty.devicePath());
    const int rc = app.exec();
    if (!linkPath.isEmpty()) ::unlink(linkPath.toLocal8Bit().constData());
    return rc;
}
