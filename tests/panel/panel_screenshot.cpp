// Shows the real main window on fake hardware, operates the receiver panel as
// an operator would (tab 1, "управление приёмником", a mode, a keyed-in
// frequency, a step, the squelch) and saves what the screen shows as a PNG.
// Run under an X server (tools/screenshot_panel.sh starts Xvfb).
#include "platform/widgets.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QScrollBar>
#include <cstdio>

int main(int argc, char** argv) {
    const char* output = zorvan::test::screenshotOutput(argc, argv);
    if (!output) return 2;
    QApplication app(argc, argv);
    zorvan::test::ScreenshotRig rig;

    rig.get<zorvan::TabStrip>("TabStrip1")->clickTab(1);
    rig.click("Command95");
    rig.click("Command18"); // NFM
    for (const char* key : {"Command4", "Command7", "Command8", "Command14", "Command8", "Command6"}) rig.click(key);
    rig.fire("Timer2");
    rig.click("Command15"); // 145.53 MHz
    rig.click("Command33"); // step 10 kHz
    rig.get<QScrollBar>("VScroll2")->setValue(-128);
    rig.get<QScrollBar>("VScroll1")->setValue(-100);
    rig.fire("Timer2");

    if (!zorvan::test::saveScreenshot(*rig.window, output)) return 1;
    std::printf("%s: %s MHz\n", output, qPrintable(zorvan::controlText(rig.controls().find("Text9"))));
    return 0;
}
