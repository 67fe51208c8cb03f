#pragma once

#include "channels/channel_list.h"
#include "channels/channel_state.h"
#include "panel/panel_rig.h"
#include "platform/picture_box.h"
#include "platform/widgets.h"
#include "support/operator_input.h"
#include "support/window_rig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace zorvan::test {

// The real window on fake hardware with the channel panel shown (tab 2 clicked
// with the mouse), as the operator finds it. Every control is driven through
// its real input path: mouse clicks on buttons, typed keys in boxes, keys on
// scroll bars.
struct ChannelRig : WindowRig {
    explicit ChannelRig(const QLocale& locale = LocaleGuard::point(), SerialDevice* device = nullptr)
        : WindowRig(device), localeGuard(locale) {
        window->show();
        if (!device) {
            int error = 0;
            serial.open(QStringLiteral("/dev/ttyS2"), error);
        }
        clickTab(2);
        // The recorder tick writes the tuning state the window starts with once.
        fire(QStringLiteral("tmrTimer"));
        serial.writes.clear();
    }

    void clickTab(int tab) {
        auto* strip = get<TabStrip>(QStringLiteral("TabStrip1"));
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab - 1).center());
    }
    // A mouse click on a button or check box (nothing happens while it is disabled).
    void press(const char* name) {
        auto* b = get<QAbstractButton>(QString::fromLatin1(name));
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    bool enabled(const char* name) { return controls().find(QString::fromLatin1(name))->isEnabled(); }
    // Replaces the text of a box by typing: select all, then the keys (any script).
    void type(const char* name, const QString& text) {
        auto* box = get<QLineEdit>(QString::fromLatin1(name));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
        }
    }
    QString text(const char* name) { return controlText(controls().find(QString::fromLatin1(name))); }
    // Moves a scroll bar to a position with keys: Home/End, page and arrow steps.
    void scrollTo(const char* name, int value) { OperatorInput{controls()}.scrollTo(name, value); }
    int barValue(const char* name) { return get<QScrollBar>(QString::fromLatin1(name))->value(); }

    ChannelState& channels() { return station().channels; }
    PictureBox* list() { return get<PictureBox>(QStringLiteral("Picture7")); }

    // The list as shown: each drawn line's texts joined by "|", header first.
    QStringList listLines() {
        QMap<double, QStringList> rows;
        for (const DrawnText& t : list()->texts()) rows[t.y] << t.text;
        QStringList lines;
        for (auto it = rows.begin(); it != rows.end(); ++it) lines << it.value().join(QLatin1Char('|'));
        return lines;
    }
    // The "№" texts of the rows drawn, in order.
    QStringList shownNumbers() {
        QStringList n;
        for (const DrawnText& t : list()->texts())
            if (t.x == 0 && t.y > 0) n << t.text;
        return n;
    }
    // The texts drawn in one list column, in row order.
    QStringList column(double x) {
        QStringList n;
        for (const DrawnText& t : list()->texts())
            if (t.x == x && t.y > 0) n << t.text;
        return n;
    }

    // Adds a channel as the operator does: a mark on the spectrum, the editor's
    // choices, "добавить". `mode` and `filter` are button names or null.
    void addChannel(float markMHz, const char* mode = nullptr, const char* filter = nullptr, bool record = false) {
        station().view.markMHz = markMHz;
        if (mode) press(mode);
        if (filter) press(filter);
        if (get<QCheckBox>(QStringLiteral("Check1"))->isChecked() != record) press("Check1");
        press("Command80");
    }
    // "n" channels at 100, 101, … MHz.
    void addChannels(int n, double firstMHz = 100) {
        for (int i = 0; i < n; ++i) addChannel(float(firstMHz + i));
    }

    LocaleGuard localeGuard;
};

} // namespace zorvan::test
