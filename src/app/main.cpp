#include "app/delay_measurement.h"
#include "app/main_window.h"
#include "platform/audio_input.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/serial_device.h"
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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("zorvan");
    // --demo: the simulated receiver stands in for the serial port and the sound card.
    const bool demo = QApplication::arguments().contains(QStringLiteral("--demo"));

    zorvan::SystemClock clock;
    zorvan::QtDialogs dialogs;
    zorvan::sim::SimReceiver receiver;
    std::unique_ptr<zorvan::SerialDevice> serial;
    std::unique_ptr<zorvan::AudioInput> audio;
    if (demo) {
        serial = std::make_unique<zorvan::sim::SimSerialDevice>(receiver);
        audio = std::make_unique<zorvan::sim::SimAudioInput>(receiver, demoDelayMs(QApplication::arguments()));
    } else {
        serial = zorvan::makeSystemSerialDevice();
        audio = zorvan::makeSystemAudioInput();
    }

    // --measure-delay MHZ: the receiver's delay is measured and printed; no window is shown.
    if (QApplication::arguments().contains(QStringLiteral("--measure-delay"))) {
        zorvan::DelayOptions options;
        QString why;
        if (!zorvan::ParseDelayOptions(QApplication::arguments(), options, why)) {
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
    // --rigctl-port / key "rigctl port": other programs tune the station. Ends before the window.
    const auto remote = zorvan::remote::StartRemoteControl(window.station(), QApplication::arguments());
    return app.exec();
}
