#pragma once

#include "app/main_window.h"
#include "app/station_hub.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "support/fake_audio_input.h"
#include "support/fake_serial_device.h"

#include <QTemporaryDir>
#include <memory>

namespace zorvan {

// The real main window, shown (offscreen), on fake devices, with its settings
// file in a home of its own so a benchmark never touches the user's. A
// measurement that needs real time passes the real clock.
struct BenchWindow {
    QTemporaryDir home;
    test::FakeSerialDevice serial;
    test::FakeAudioInput audio;
    FakeClock clock;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    explicit BenchWindow(Clock* realClock = nullptr) {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        window = std::make_unique<MainWindow>(Services{&serial, &audio, realClock ? realClock : &clock, &dialogs});
        window->show();
    }
    Station& st() { return window->station(); }
};

} // namespace zorvan
