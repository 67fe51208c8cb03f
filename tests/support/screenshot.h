#pragma once

#include "support/window_rig.h"

class QWidget;

// The pieces every screenshot program shares (tools/screenshot_*.sh run them
// under Xvfb).
namespace zorvan::test {

// The output path, the program's one argument; nullptr, with the usage
// printed, when it is missing.
const char* screenshotOutput(int argc, char** argv);

// Shows the window at the screen's corner and waits until it is mapped.
void showForScreenshot(QWidget& window);

// Saves what the screen shows (the window alone where the screen cannot be
// grabbed) after a moment for the last repaints; false, with a message, when
// the file cannot be written.
bool saveScreenshot(QWidget& window, const char* path);

// Russian number texts, set before the window is built.
struct RussianNumbers {
    RussianNumbers();
};

// The real window on fake hardware as the panel screenshots show it: Russian
// number texts, the port open on the fake device, the window shown and mapped.
struct ScreenshotRig : RussianNumbers, WindowRig {
    ScreenshotRig();
};

} // namespace zorvan::test
