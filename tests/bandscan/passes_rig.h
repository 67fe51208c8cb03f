#pragma once

#include "bandscan_rig.h"
#include "support/receiver_sound.h"

#include <QScrollBar>

namespace zorvan::test {

// Sweeps 100..`end` MHz at `stepKHz` (NFM 6, no hold) on the receiver's
// sound until pass 3 begins. The band is loud on the five frequencies
// 100 + 4 steps .. 100 + 8 steps: louder in pass 1 than in pass 2; in pass 3
// it is loud at `pass3MHz` alone. The view shows 100..101 MHz. With
// `stopAtMHz`, "стоп" and "пуск" are pressed once pass 1 has tuned that far:
// the sweep resumes where it stopped, behind the resume's pass marker.
struct PassesRig : BandScanRig {
    // Peaks of the loud frequencies in passes 1 and 2 (levels about 2000 and 500).
    static constexpr int kPass1Peak = 6800;
    static constexpr int kPass2Peak = 1200;

    PassesRig(const char* end, const char* stepKHz, double pass3MHz = 0, double stopAtMHz = 0)
        : stepMHz(QString::fromLatin1(stepKHz).toDouble() / 1000), pass3(pass3MHz),
          sound(*this, [this](double f, qint64) { return peakAt(f); }) {
        station().view.markMHz = 100.5f;
        press("Command46");
        QTest::keyClick(get<QScrollBar>("HScroll1"), Qt::Key_End);
        addRange("100", end, stepKHz, 4, 0);
        sound.advance(100); // the capture is running before the start
        press("Command47");
        for (int guard = 0; guard < 1000 && station().sweep.passCount < 3; ++guard) {
            sound.tick("Timer3", 30);
            if (stopAtMHz != 0 && station().sweep.passCount == 1 && station().tuning.tuneMHz >= stopAtMHz) {
                press("Command48");
                press("Command47");
                stopAtMHz = 0;
            }
        }
    }

    int peakAt(double f) {
        const double half = stepMHz / 2;
        const int pass = station().sweep.passCount;
        if (pass >= 3) return std::abs(f - pass3) < half ? kPass1Peak : 0;
        const bool loud = f > 100 + 4 * stepMHz - half && f < 100 + 8 * stepMHz + half;
        return loud ? (pass == 1 ? kPass1Peak : kPass2Peak) : 0;
    }
    // Draws the whole table again, as the frame redraw and its replay do.
    void replay() {
        fire("Timer1");
        for (int guard = 0; guard < 400 && window->timers().isEnabled("Timer10"); ++guard)
            fire("Timer10");
    }
    double xOf(double f) { return station().view.viewScale * (f - station().view.viewLeftMHz); }
    QRgb pixel(double f, double y) { return get<PictureBox>("Picture1")->pixelAtTwips(xOf(f), y); }

    double stepMHz;
    double pass3;
    ReceiverSound sound;
};

} // namespace zorvan::test
