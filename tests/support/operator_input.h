#pragma once

#include "platform/controls.h"
#include "platform/widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace zorvan::test {

// What an operator does with the mouse, through the widgets' real input path.
struct OperatorInput {
    Controls& controls;

    // A left click in the middle of the named button (it must be shown and enabled).
    void press(const char* name) {
        auto* b = controls.get<QAbstractButton>(QString::fromLatin1(name));
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    }
    // The keypad keys of a frequency text such as "145.5".
    void typeOnKeypad(const QString& digits) {
        static const char* const kDigitKeys[] = {"Command13", "Command4", "Command5", "Command6", "Command7",
                                                 "Command8",  "Command9", "Command10", "Command11", "Command12"};
        for (QChar c : digits) press(c == u'.' ? "Command14" : kDigitKeys[c.digitValue()]);
    }
    // "<" until the keypad holds no digit (four integer and three fraction digits at most).
    void clearKeypad() {
        for (int i = 0; i < 8; ++i) press("Command31");
    }
    // A left click on a tab of the strip (1-based).
    void clickTab(int tab) {
        auto* strip = controls.get<TabStrip>(QStringLiteral("TabStrip1"));
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(tab - 1).center());
    }
    // Moves a scroll bar to a position with keys: Home/End, page and arrow steps.
    void scrollTo(const char* name, int value) {
        auto* bar = controls.get<QScrollBar>(QString::fromLatin1(name));
        bar->setFocus();
        if (value == bar->minimum()) return QTest::keyClick(bar, Qt::Key_Home);
        if (value == bar->maximum()) return QTest::keyClick(bar, Qt::Key_End);
        while (bar->value() - value >= bar->pageStep()) QTest::keyClick(bar, Qt::Key_PageUp);
        while (value - bar->value() >= bar->pageStep()) QTest::keyClick(bar, Qt::Key_PageDown);
        while (bar->value() > value) QTest::keyClick(bar, Qt::Key_Up);
        while (bar->value() < value) QTest::keyClick(bar, Qt::Key_Down);
    }
    // A right click at `at` on a widget of a shown window (through the window,
    // which turns it into the context-menu request), then a left click on the
    // entry of the menu that opens. False when no such entry shows.
    static bool chooseFromMenu(QWidget* widget, QPoint at, const QString& entry) {
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          widget->mapTo(widget->window(), at));
        for (QMenu* menu : widget->findChildren<QMenu*>()) {
            if (!menu->isVisible()) continue;
            for (QAction* action : menu->actions())
                if (action->text() == entry) {
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                    return true;
                }
            menu->close();
        }
        return false;
    }
    // The receiver panel in receiver-control mode, as the operator brings it up.
    void showReceiverPanel() {
        controls.get<TabStrip>(QStringLiteral("TabStrip1"))->clickTab(1);
        press("Command95");
    }
};

} // namespace zorvan::test
