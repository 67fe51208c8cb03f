#include "app/main_window.h"
#include "platform/audio_input.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/serial_device.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("zorvan");

    zorvan::SystemClock clock;
    zorvan::QtDialogs dialogs;
    auto serial = zorvan::makeSystemSerialDevice();
    auto audio = zorvan::makeSystemAudioInput();

    zorvan::MainWindow window(zorvan::Services{serial.get(), audio.get(), &clock, &dialogs});
    dialogs.setOwner(&window);
    window.show();
    return app.exec();
}
