// Shows the real main window on fake hardware, sweeps four passes over the
// simulator's 2 m and 70 cm stations, locks one frequency out and opens the
// activity window over it; saves what the screen shows as a PNG. Run under an
// X server (tools/screenshot_activity.sh).
#include "activity/activity_rig.h"
#include "activity/lockouts.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QTableView>
#include <cstdio>

int main(int argc, char** argv) {
    const char* output = zorvan::test::screenshotOutput(argc, argv);
    if (!output) return 2;
    QApplication app(argc, argv);
    zorvan::test::SweepRig rig(zorvan::sim::defaultBandText());
    zorvan::test::showForScreenshot(*rig.window);
    rig.window->timers().setEnabled("tmrTimer", false);
    rig.window->timers().setEnabled("Timer4", false);
    zorvan::AddLockout(rig.station(), 145.75, "слабая, всегда в эфире");
    rig.sweep(4);
    rig.fire("Timer1");
    for (int i = 0; i < 5; ++i)
        rig.fire("Timer10");

    if (!rig.chooseFromMenu(rig.get<QWidget>("Picture9"), QStringLiteral("журнал активности…"))) return 1;
    zorvan::ActivityWindow* w = rig.activityWindow();
    w->move(60, 80);
    w->table()->selectRow(1);
    if (!QTest::qWaitForWindowExposed(w)) std::fprintf(stderr, "the activity window was not shown in time\n");
    return zorvan::test::saveScreenshot(*w, output) ? 0 : 1;
}
