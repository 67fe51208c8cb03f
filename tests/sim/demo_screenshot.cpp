// The demo as a newcomer sees it: the real window on the simulated receiver
// (the devices `zorvan --demo` uses, the real clock), the port opened, a
// frequency below the 2 m station keyed in and a seek upward; after a few
// seconds what the screen shows is saved as a PNG.
// Run under an X server (tools/screenshot_demo.sh starts Xvfb).
#include "app/main_window.h"
#include "app/station_hub.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/picture_box.h"
#include "sim/demo_devices.h"
#include "sim/sim_receiver.h"
#include "support/operator_input.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

int main(int argc, char** argv) {
    const char* output = zorvan::test::screenshotOutput(argc, argv);
    if (!output) return 2;
    QApplication app(argc, argv);
    zorvan::SystemClock clock;
    zorvan::QtDialogs dialogs;
    zorvan::sim::SimReceiver receiver;
    zorvan::sim::SimSerialDevice serial(receiver);
    zorvan::sim::SimAudioInput audio(receiver);
    zorvan::MainWindow window(zorvan::Services{&serial, &audio, &clock, &dialogs});
    dialogs.setOwner(&window);
    zorvan::setControlText(window.controls().find(QStringLiteral("txt(0)")),
                           QString::fromLatin1(zorvan::sim::kDemoPortName));
    zorvan::test::showForScreenshot(window);

    zorvan::test::OperatorInput op{window.controls()};
    op.showReceiverPanel();
    op.press("BTNOpenCom");
    op.typeOnKeypad(QStringLiteral("145.4"));
    window.timers().fire(QStringLiteral("Timer2"));
    op.press("Command15");
    op.press("Command18"); // NFM
    op.press("Command33"); // step 10 kHz
    op.press("Command2");  // seek up
    QTest::qWait(4000);

    if (!zorvan::test::saveScreenshot(window, output)) return 1;
    const auto& s = window.station();
    std::printf("%s: %s MHz, seek %s, receiver at %lld Hz, signal level %.0f\n", output,
                qPrintable(zorvan::controlText(window.controls().find(QStringLiteral("Text9")))),
                s.tuning.seekDirection == 0 ? "stopped" : "running", receiver.state().frequencyHz,
                s.recorder.signalLevel);
    std::printf("status display:\n%s\n",
                qPrintable(window.controls().get<zorvan::PictureBox>(QStringLiteral("Picture3"))->allText()));
    return 0;
}
