// zorvan-rxsim: the simulated receiver on a pseudo-terminal. Prints the device
// the station opens as its serial port ("device /dev/pts/N"), then one line per
// command it takes; plays its line output into a PulseAudio sink.
#include "rxsim/line_output.h"
#include "rxsim/pty_endpoint.h"
#include "sim/sim_receiver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

char linkPath[4096] = {}; // removed again when the simulator ends

void endOnSignal(int) {
    if (linkPath[0]) ::unlink(linkPath);
    ::_exit(0);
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
    pty.onBytes([&](const char* data, std::size_t size) {
        receiver.write(data, size);
        if (receiver.hasAnswers()) pty.send(receiver.takeAnswers(std::string::npos));
    });

    zorvan::rxsim::LineOutput output(receiver);
    if (!args.isSet(silentOption) && !output.start(args.value(sinkOption), error)) return fail(error);
    if (args.isSet(linkOption)) {
        const QString path = args.value(linkOption);
        if (!makeLink(path, pty.devicePath(), error)) return fail(error);
        std::strncpy(linkPath, path.toLocal8Bit().constData(), sizeof linkPath - 1);
    }
    std::signal(SIGTERM, endOnSignal);
    std::signal(SIGINT, endOnSignal);

    say(QStringLiteral("device ") + pty.devicePath());
    const int rc = app.exec();
    if (linkPath[0]) ::unlink(linkPath);
    return rc;
}
