#pragma once

#include "platform/controls.h"
#include "platform/widgets.h"

#include <QAbstractButton>
#include <QApplication>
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
    // The receiver panel in receiver-control mode, as the operator brings it up.
    void showReceiverPanel() {
        controls.get<TabStrip>(QStringLiteral("TabStrip1"))->clickTab(1);
        press("Command95");
    }
};

} // namespace zorvan::test
