// Shows the real main window on fake hardware, builds a plan of three ranges
// on the band-scan panel, sweeps five passes over a made-up band of stations
// heard through the fake sound card and saves what the screen shows as a PNG:
// waterfall bands, grid labels, plan list, signal log. Run under an X server
// (tools/screenshot_bandscan.sh).
#include "bandscan/spectrum_view.h"
#include "platform/picture_box.h"
#include "platform/widgets.h"
#include "support/receiver_sound.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <cmath>
#include <cstdio>

namespace {

// The peak of the sound the made-up band gives at a frequency in a pass:
// strong and weak stations, some on the air only in some passes. Each station
// is given as the width (twips of the 3135-twip meter) its level bar shows at
// its centre, falling off towards its edges; the peak is the one the meter's
// decibel scale shows at that width.
int stationPeak(double mhz, int pass) {
    struct Station {
        double mhz, widthMHz;
        int bar;
        int passes; // bit k: on the air in pass k + 1
    };
    static const Station band[] = {{101.7, 0.4, 3000, 0b11111}, {104.2, 0.3, 2200, 0b10101},
                                   {106.5, 0.4, 1500, 0b11110}, {145.5, 0.08, 2600, 0b00111},
                                   {144.8, 0.05, 900, 0b11001},  {433.9, 0.6, 1900, 0b01111},
                                   {438.3, 0.2, 2800, 0b11000}};
    int w = 0;
    for (const Station& s : band)
        if ((s.passes >> (pass - 1) & 1) && std::abs(mhz - s.mhz) < s.widthMHz)
            w = std::max(w, int(s.bar * (1 - 0.6 * std::abs(mhz - s.mhz) / s.widthMHz)));
    if (w == 0) return 0;
    // The meter: width = (dB + 100) × 3135 / 90, dB = 20 ln(peak / 32767).
    const double db = w * 90.0 / 3135 - 100;
    return int(std::lround(32767 * std::exp(db / 20)));
}

} // namespace

int main(int argc, char** argv) {
    const char* output = zorvan::test::screenshotOutput(argc, argv);
    if (!output) return 2;
    QApplication app(argc, argv);
    zorvan::test::ScreenshotRig rig;
    rig.window->timers().setEnabled("tmrTimer", false);
    rig.window->timers().setEnabled("Timer4", false);

    rig.get<zorvan::TabStrip>("TabStrip1")->clickTab(1);
    rig.click("Command96");
    struct Range {
        const char *start, *end, *step;
        int mode, hold;
    };
    const Range plan[] = {{"100", "108", "100", 0, 0}, {"144", "146", "25", 4, 0}, {"430", "440", "100", 5, 0}};
    for (const Range& r : plan) {
        zorvan::setControlText(rig.controls().find("Text1"), r.start);
        zorvan::setControlText(rig.controls().find("Text2"), r.end);
        zorvan::setControlText(rig.controls().find("Text3"), r.step);
        rig.get<QComboBox>("Combo1")->setCurrentIndex(r.mode);
        rig.get<QComboBox>("Combo3")->setCurrentIndex(r.hold);
        rig.get<QScrollBar>("VScroll7")->setValue(-30);
        rig.click("Command61");
    }

    zorvan::Station& st = rig.station();
    // The sweep's passes, then pass 1 again for the steps after the replay.
    int pass = 0;
    zorvan::test::ReceiverSound sound(rig, [&](double mhz, qint64) {
        return stationPeak(mhz, pass > 0 ? pass : st.sweep.passCount);
    });
    sound.advance(100); // the capture is running before the start
    rig.click("Command47");
    for (int guard = 0; st.sweep.passCount <= 5 && guard < 20000; ++guard)
        sound.tick("Timer3", 30);
    // A view of 80 .. 480 MHz, redrawn and replayed.
    st.view.markMHz = 280;
    rig.click("Command46");
    rig.get<QScrollBar>("HScroll1")->setValue(28790);
    rig.fire("Timer1");
    while (rig.window->timers().isEnabled("Timer10")) rig.fire("Timer10");
    pass = 1;
    for (int k = 0; k < 40; ++k)
        sound.tick("Timer3", 30);
    rig.window->timers().setEnabled("Timer3", false);

    if (!zorvan::test::saveScreenshot(*rig.window, output)) return 1;
    std::printf("%s: pass %d, %d rows\n", output, st.sweep.passCount, st.sweep.resultRow);
    return 0;
}
