#pragma once

#include "activity/activity_window.h"
#include "bandscan/bandscan_rig.h"
#include "sim/band.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>

namespace zorvan::test {

inline constexpr int kNfm6 = 4;

// The band-scan panel sweeping 145.4–145.8 MHz at 5 kHz over simulated
// stations, one second a step on the set clock.
struct SweepRig : BandScanRig {
    explicit SweepRig(const char* bandText = "145.450 NFM 200 1000 0 0\n"
                                             "145.600 NFM 120 1000 0 0\n"
                                             "145.700 NFM 60 1000 0 0\n") {
        std::string error;
        sim::parseBand(bandText, band, error);
        clock.set(QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0)));
        addRange("145.4", "145.8", "5", kNfm6, 0);
    }
    // The level the receiver hears at a frequency: a station within 7.5 kHz, its strength × 10.
    double levelAt(double mhz) const {
        const sim::Reception r = sim::receive(band, llround(mhz * 1e6), 7500, true, 0);
        return r.station ? 10.0 * r.strength : 0;
    }
    // Sweeps until `passes` passes are over, the receiver hearing the
    // frequency it is tuned to.
    void sweep(int passes) {
        press("Command47");
        for (int guard = 0; guard < 1000 && station().sweep.passCount <= passes; ++guard) {
            setLevel(levelAt(station().tuning.tuneMHz));
            clock.advanceSeconds(1);
            fire("Timer3");
        }
        setLevel(0);
    }
    // A right click: the button, then the context-menu request the window
    // system makes of it. The menu it opens, if any.
    static QMenu* rightClick(QWidget* view, QPoint at) {
        QTest::mouseClick(view, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &request);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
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
};

} // namespace zorvan::test
