// Shows the real main window on fake hardware with the channel panel: a dozen
// channels added as an operator would (some marked for recording, so green),
// the plain scan running a few steps, then saves what the screen shows as a PNG.
// Run under an X server (tools/screenshot_channels.sh starts Xvfb).
#include "platform/widgets.h"
#include "support/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <cstdio>

int main(int argc, char** argv) {
    const char* output = zorvan::test::screenshotOutput(argc, argv);
    if (!output) return 2;
    QApplication app(argc, argv);
    zorvan::test::ScreenshotRig rig;
    rig.get<zorvan::TabStrip>("TabStrip1")->clickTab(2);

    struct Channel {
        float mhz;
        const char* mode;
        const char* filter;
        int squelchPosition;
        bool record;
        const char* comment;
    };
    const Channel channels[] = {
        {27.185f, "Command71", "Command76", 200, false, "СиБи 19"},   {118.1f, "Command71", "Command76", 180, true, "вышка"},
        {121.5f, "Command71", "Command76", 180, true, "аварийная"},   {144.8f, "Command69", "Command77", 150, false, "APRS"},
        {145.5f, "Command69", "Command77", 127, true, "вызывной"},    {145.6f, "Command69", "Command77", 127, false, "репитер"},
        {156.8f, "Command69", "Command77", 140, true, "16 канал"},    {433.075f, "Command69", "Command76", 160, false, "LPD 1"},
        {446.006f, "Command69", "Command76", 160, true, "PMR 1"},     {101.7f, "Command70", "Command79", 255, false, "радио"},
        {7.1f, "Command72", "Command75", 220, false, "40 м"},         {14.2f, "Command73", "Command75", 220, true, "20 м"},
    };
    auto* check = rig.get<QCheckBox>("Check1");
    for (const Channel& c : channels) {
        rig.station().view.markMHz = c.mhz;
        rig.click(c.mode);
        rig.click(c.filter);
        rig.get<QScrollBar>("VScroll5")->setValue(c.squelchPosition);
        rig.get<QLineEdit>("Text36")->setText(QString::fromUtf8(c.comment));
        if (check->isChecked() != c.record) check->click();
        rig.click("Command80");
    }
    rig.click("Command86");
    for (int i = 0; i < 3; ++i) {
        rig.fire("Timer5");
        rig.fire("Timer11");
    }
    rig.window->timers().setEnabled("Timer5", false);

    if (!zorvan::test::saveScreenshot(*rig.window, output)) return 1;
    std::printf("%s: scanning %s MHz\n", output, qPrintable(zorvan::controlText(rig.controls().find("Text9"))));
    return 0;
}
