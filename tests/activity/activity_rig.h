#pragma once

#include "activity/activity_window.h"
#include "bandscan/bandscan_rig.h"
#include "recorder/level_meter.h"
#include "sim/band.h"
#include "support/receiver_sound.h"

#include <QApplication>
#include <QMenu>
#include <QTableView>

namespace zorvan::test {

inline constexpr int kNfm6 = 4;

// The band-scan panel sweeping 145.4–145.8 MHz at 5 kHz over simulated
// stations, their sound on the fake sound card; the date and time move on a
// second a step, so a transmission's seconds count its steps.
struct SweepRig : BandScanRig {
    explicit SweepRig(const char* bandText = "145.450 NFM 200 1000 0 0\n"
                                             "145.600 NFM 120 1000 0 0\n"
                                             "145.700 NFM 60 1000 0 0\n") {
        std::string error;
        sim::parseBand(bandText, band, error);
        clock.set(QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0)));
        addRange("145.4", "145.8", "5", kNfm6, 0);
        // The whole form on screen, as on a display that holds it: the signal
        // log lies past the edge of the small offscreen one.
        window->resize(window->childrenRect().united(window->rect()).size());
    }
    // The sound's peak at a frequency: a station within 7.5 kHz, its strength
    // after the filter × 100 (a station of strength 200 heard at its centre peaks at 20000).
    int peakAt(double mhz) const {
        const sim::Reception r = sim::receive(band, llround(mhz * 1e6), 7500, true, 0);
        return r.station ? 100 * r.strength : 0;
    }
    // The sweep's level of a station of that strength heard at its centre.
    double levelOfStrength(int strength) { return LevelOfPeak(station(), 100 * strength); }
    // Sweeps until `passes` passes are over, 30 ms of sound a step.
    void sweep(int passes) {
        press("Command47");
        for (int guard = 0; guard < 2000 && station().sweep.passCount <= passes; ++guard) {
            clock.advanceSeconds(1);
            sound.tick("Timer3", 30);
        }
    }
    // A right click through the window, which the window system turns into
    // the view's context-menu request. The menu it opens, if any.
    static QMenu* rightClick(QWidget* view, QPoint at) {
        QTest::mouseClick(view->window()->windowHandle(), Qt::RightButton, {},
                          view->mapTo(view->window(), at));
        for (QMenu* menu : view->findChildren<QMenu*>())
            if (menu->isVisible()) return menu;
        return nullptr;
    }
    // Opens a view's context menu with a right click and picks an entry by its text.
    bool chooseFromMenu(QWidget* view, const QString& entry, QPoint at = QPoint(5, 5)) {
        QMenu* menu = rightClick(view, at);
        if (!menu) return false;
        for (QAction* a : menu->actions())
            if (a->text() == entry) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return true;
            }
        menu->close();
        return false;
    }
    QStringList menuEntries(QWidget* view, QPoint at = QPoint(5, 5)) {
        QMenu* menu = rightClick(view, at);
        QStringList l;
        if (!menu) return l;
        for (QAction* a : menu->actions())
            l << a->text();
        menu->close();
        return l;
    }
    ActivityWindow* activityWindow() { return static_cast<ActivityWindow*>(station().activity.window); }
    QString activityFile() { return QDir(home.path() + "/zorvan").filePath("activity-2026-03-14.csv"); }

    sim::Band band;
    ReceiverSound sound{*this, [this](double mhz, qint64) { return peakAt(mhz); }};
};

} // namespace zorvan::test
