#pragma once

#include "app/station_hub.h"
#include "bandscan/result_table.h"
#include "panel/panel_rig.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace zorvan::test {

// The real window with the port open on the fake device, tab 1 and
// "сканирование диапазона" pressed: the band-scan panel as the operator finds
// it. Bytes written on the way there are dropped.
struct BandScanRig : WindowRig {
    // `virtualTime`: the window's timers run on it (the test lets time pass).
    explicit BandScanRig(const QLocale& locale = LocaleGuard::point(), SerialDevice* device = nullptr,
                         VirtualTime* virtualTime = nullptr)
        : WindowRig(device, nullptr, nullptr, virtualTime), localeGuard(locale) {
        if (!device) {
            int error = 0;
            serial.open(QStringLiteral("/dev/ttyS2"), error);
        }
        window->show();
        get<TabStrip>("TabStrip1")->clickTab(1);
        press("Command96");
        serial.writes.clear();
        // The one-shot start-up step has run by now in the program.
        fire("Timer9");
        serial.writes.clear();
    }

    // A left click with the mouse on a button (ignored while it is disabled).
    void press(const char* name) { QTest::mouseClick(get<QWidget>(name), Qt::LeftButton); }
    // Types into a multi-line editor box, replacing what it held.
    void type(const char* name, const QString& text) {
        auto* box = get<QPlainTextEdit>(name);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
    }
    // Key presses carrying each character, Cyrillic included.
    static void typeText(QWidget* w, const QString& text) {
        for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Picks a combo entry with the arrow keys, as the keyboard does.
    void choose(const char* combo, int index) {
        auto* c = get<QComboBox>(combo);
        for (int guard = 0; c->currentIndex() != index && guard < 20; ++guard)
            QTest::keyClick(c, c->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    // Moves a scroll bar to `value` with Home/End and arrow keys.
    void moveBar(const char* name, int value) { moveBarTo(get<QScrollBar>(name), value); }
    static void moveBarTo(QScrollBar* b, int value) {
        QTest::keyClick(b, value - b->minimum() < b->maximum() - value ? Qt::Key_Home : Qt::Key_End);
        for (int guard = 0; b->value() != value && guard < 600; ++guard)
            QTest::keyClick(b, b->value() < value ? Qt::Key_Down : Qt::Key_Up);
    }
    // One range through the editor and "добавить". `modeIndex` is the Combo1
    // entry, `holdIndex` the Combo3 entry (−1: left at the text shown).
    void addRange(const QString& start, const QString& end, const QString& stepKHz, int modeIndex = 4,
                  int holdIndex = 0) {
        type("Text1", start);
        type("Text2", end);
        type("Text3", stepKHz);
        if (modeIndex >= 0) choose("Combo1", modeIndex);
        if (holdIndex >= 0) choose("Combo3", holdIndex);
        press("Command61");
    }
    bool enabled(const char* name) { return get<QWidget>(name)->isEnabled(); }
    QString text(const char* name) { return controlText(controls().find(name)); }
    void setText(const char* name, const QString& t) { setControlText(controls().find(name), t); }
    QByteArray take() {
        const QByteArray w = serial.written();
        serial.writes.clear();
        return w;
    }
    // Sets the left level bar so that the next measure reads that width.
    void setLevelBarWidth(int twips) { get<PictureBox>("picPeakLeft")->setWidthTwips(twips); }
    // Makes the next step see `level` (a measure is taken again inside the
    // step, from the bar; the bar is set to give about the same).
    void setLevel(double level) {
        station().recorder.signalLevel = level;
        setLevelBarWidth(widthFor(level));
    }
    // Bar width whose measure at gain 1 is at least `level`.
    static int widthFor(double level) {
        int w = 0;
        while ((1.1 * w) * (1.1 * w) / 3480 < level) ++w;
        return w;
    }
    const ResultCell& cell(int row, int list) { return station().sweep.resultTable.at(row, list); }
    QStringList messages() const { return dialogs.messageTexts(); }

    LocaleGuard localeGuard;
};

} // namespace zorvan::test
