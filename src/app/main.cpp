#include "app/command_line.h"
#include "app/delay_measurement.h"
#include "app/main_window.h"
#include "platform/audio_input.h"
#include "platform/clock.h"
#include "platform/close_on_signal.h"
#include "platform/dialogs.h"
#include "platform/serial_device.h"
#include "platform/serial_port_list.h"
#include "remote/remote_control.h"
#include "sim/demo_devices.h"
#include "sim/sim_receiver.h"

#include <QApplication>
#include <cstdio>

namespace {

// --demo-delay MS: the simulated receiver's delay from a retune to its sound.
int demoDelayMs(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--demo-delay"));
    bool ok = false;
    const int ms = at >= 0 && at + 1 < args.size() ? args[at + 1].toInt(&ok) : 0;
    return ok && ms >= 0 ? ms : zorvan::sim::kDemoReceiverDelayMs;
}

void print(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

// --help, --version and --list-ports answer on the terminal without a window,
// so they work where no display is.
int answerEarly(zorvan::EarlyAction action, int argc, char** argv) {
    switch (action) {
    case zorvan::EarlyAction::Help: print(zorvan::helpText()); return 0;
    case zorvan::EarlyAction::Version: print(zorvan::versionText() + QLatin1Char('\n')); return 0;
    case zorvan::EarlyAction::ListPorts: {
        QCoreApplication app(argc, argv);
        print(zorvan::serialPortListing(zorvan::listSerialPorts()));
        return 0;
    }
    case zorvan::EarlyAction::None: break;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QStringList rawArgs;
    for (int i = 0; i < argc; ++i) rawArgs << QString::fromLocal8Bit(argv[i]);
    if (const auto action = zorvan::earlyAction(rawArgs); action != zorvan::EarlyAction::None)
        return answerEarly(action, argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName("zorvan");
    // Desktops match the window to its menu entry and icon by this name.
    QApplication::setDesktopFileName(QStringLiteral("org.zorvan.station"));
    // Qt's own options (-platform, -style, …) are gone from this list.
    const QStringList args = zorvan::splitOptionValues(QApplication::arguments());
    if (QString why; !zorvan::checkOptions(args, why)) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return 2;
    }

    // --demo: the simulated receiver stands in for the serial port and the sound card.
    const bool demo = args.contains(QStringLiteral("--demo"));

    zorvan::SystemClock clock;
    zorvan::QtDialogs dialogs;
    zorvan::sim::SimReceiver receiver;
    std::unique_ptr<zorvan::SerialDevice> serial;
    std::unique_ptr<zorvan::AudioInput> audio;
    if (demo) {
        serial = std::make_unique<zorvan::sim::SimSerialDevice>(receiver);
        audio = std::make_unique<zorvan::sim::SimAudioInput>(receiver, demoDelayMs(args));
    } else {
        serial = zorvan::makeSystemSerialDevice();
        audio = zorvan::makeSystemAudioInput();
    }

    // --measure-delay MHZ: the receiver's delay is measured and printed; no window is shown.
    if (args.contains(QStringLiteral("--measure-delay"))) {
        zorvan::DelayOptions options;
        QString why;
        if (!zorvan::ParseDelayOptions(args, options, why)) {
            std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
            return 2;
        }
        if (demo && options.port.isEmpty()) options.port = QString::fromLatin1(zorvan::sim::kDemoPortName);
        zorvan::ConsoleDialogs console;
        zorvan::MainWindow window(zorvan::Services{serial.get(), audio.get(), &clock, &console});
        return zorvan::RunDelayMeasurement(window.station(), options);
    }

    zorvan::MainWindow window(zorvan::Services{serial.get(), audio.get(), &clock, &dialogs});
    if (demo)
        zorvan::setControlText(window.controls().find(QStringLiteral("txt(0)")),
                               QString::fromLatin1(zorvan::sim::kDemoPortName));
    dialogs.setOwner(&window);
    window.show();
    // A session's end or `kill` closes the window as its close button does.
    zorvan::CloseOnSignal closeOnSignal([&window] { window.close(); });
    // --rigctl-port / key "rigctl port": other programs tune the station. Ends before the window.
    const auto remote = zorvan::remote::StartRemoteControl(window.station(), args);
    return app.exec();
}
