/*
 * Builds the real main window from injected services, taking the rig's own fake for each one the
 * caller leaves null. A given virtual time serves twice, as clock and as timer driver.
 */
#include "support/window_rig.h"

#include <QTest>

namespace zorvan::test {

WindowRig::WindowRig(SerialDevice* serialDevice, AudioInput* audioInput, Dialogs* dialogService,
                     VirtualTime* virtualTime) {
    // Configuration and data folders of the station go under a temporary home.
    qputenv("HOME", home.path().toUtf8());
    // Both variables must be set before the window is constructed below.
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    window = std::make_unique<MainWindow>(Services{serialDevice ? serialDevice : &serial,
                                                   audioInput ? audioInput : &audio,
                                                   virtualTime ? static_cast<Clock*>(virtualTime) : &clock,
                                                   dialogService ? dialogService : &dialogs, virtualTime});
}

// The window goes first, while the services it points to still exist.
WindowRig::~WindowRig() { window.reset(); }

void WindowRig::click(const QString& name) {
    auto* b = get<QAbstractButton>(name);
    b->click();
}

} // namespace zorvan::test
