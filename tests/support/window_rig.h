#pragma once

#include "app/main_window.h"
#include "app/station_hub.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/virtual_time.h"
#include "support/fake_audio_input.h"
#include "support/fake_serial_device.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <memory>

namespace zorvan::test {

// The real main window, offscreen, on fake hardware: a serial device that
// records every write, a capture device fed by the test, a set clock and
// scripted dialogs. The settings file lives in a temporary folder.
struct WindowRig {
    // `serialDevice` replaces the fake serial device (a real one on a pseudo-terminal),
    // `audioInput` the fake capture device, `dialogService` the scripted dialogs.
    // `virtualTime`, when given, runs the window's timers and is its clock (see VirtualTimeRig).
    explicit WindowRig(SerialDevice* serialDevice = nullptr, AudioInput* audioInput = nullptr,
                       Dialogs* dialogService = nullptr, VirtualTime* virtualTime = nullptr);
    ~WindowRig();

    FakeSerialDevice serial;
    FakeAudioInput audio;
    FakeClock clock;
    ScriptedDialogs dialogs;
    QTemporaryDir home;
    std::unique_ptr<MainWindow> window;

    Station& station() { return window->station(); }
    Controls& controls() { return window->controls(); }
    template <class T> T* get(const QString& name) { return controls().get<T>(name); }
    // Clicks a button by name (it must be enabled and visible to its parent).
    void click(const QString& name);
    void fire(const QString& timer) { window->timers().fire(timer); }
};

// The window on virtual time: every enabled timer fires when it is due, in
// due order, the 1 ms ticks included, and the clock reads the moment being
// run. A test lets time pass instead of firing one handler.
struct VirtualTimeRig {
    VirtualTime time;
    WindowRig rig{nullptr, nullptr, nullptr, &time};
    void run(qint64 ms) { time.runFor(ms); }
};

} // namespace zorvan::test
