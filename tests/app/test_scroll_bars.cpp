// Scroll bars of the window change once per arrow or track click, key or wheel
// step, and once when a dragged thumb is let go: never once per position while
// it is dragged. Real mouse, key and wheel events on the real bars.
#include "panel/panel_rig.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

QRect partOf(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

void mouse(QScrollBar* bar, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &e);
}

// Presses the thumb, moves it `steps` times by `pixels` along the bar and lets
// go; `during` runs after each move, before the release.
void dragThumb(QScrollBar* bar, int steps, int pixels, const std::function<void()>& during = {}) {
    QPoint at = partOf(bar, QStyle::SC_ScrollBarSlider).center();
    mouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (int i = 0; i < steps; ++i) {
        at += bar->orientation() == Qt::Vertical ? QPoint(0, pixels) : QPoint(pixels, 0);
        mouse(bar, QEvent::MouseMove, at, Qt::LeftButton);
        if (during) during();
    }
    mouse(bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void wheel(QScrollBar* bar, int notches) {
    const QPointF at = QRectF(bar->rect()).center();
    QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(bar, &e);
}

// The squelch bar: one level command (and so one redraw) per change the
// operator makes, whatever the input.
TEST(ScrollBars, SquelchBarWritesOneCommandPerChange) {
    struct Case {
        const char* what;
        std::function<void(QScrollBar*)> input;
    };
    const Case cases[] = {
        {"thumb dragged over many positions", [](QScrollBar* b) { dragThumb(b, 40, 2); }},
        {"arrow clicked",
         [](QScrollBar* b) { QTest::mouseClick(b, Qt::LeftButton, {}, partOf(b, QStyle::SC_ScrollBarAddLine).center()); }},
        {"track clicked",
         [](QScrollBar* b) {
             const QRect thumb = partOf(b, QStyle::SC_ScrollBarSlider);
             QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(thumb.center().x(), thumb.bottom() + 20));
         }},
        {"down key", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_Down); }},
        {"page-down key", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_PageDown); }},
        {"wheel notch", [](QScrollBar* b) { wheel(b, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelRig rig;
        auto* bar = rig.get<QScrollBar>("VScroll2");
        bar->setValue(-200); // a level with room on both sides
        rig.take();
        QSignalSpy changes(bar, &QScrollBar::valueChanged);
        const int before = bar->value();
        c.input(bar);
        ASSERT_NE(bar->value(), before) << "the input moved the bar";
        const QByteArray written = rig.take();
        EXPECT_EQ(written.count("J41"), 1) << written.toStdString();
        // The command carries the level the bar shows now.
        EXPECT_TRUE(written.startsWith(QByteArray("J41") +
                                       QByteArray::number(-bar->value(), 16).toUpper().rightJustified(2, '0')))
            << written.toStdString();
        EXPECT_EQ(changes.count(), 1);
    }
}

// Every scroll bar of the window, whatever panel it is on: a dragged thumb
// changes the value once, when it is let go.
TEST(ScrollBars, EveryBarChangesOnceWhenADraggedThumbIsLetGo) {
    PanelRig rig;
    int bars = 0;
    for (const QString& name : rig.controls().names()) {
        auto* bar = qobject_cast<QScrollBar*>(rig.controls().find(name));
        if (!bar) continue;
        ++bars;
        SCOPED_TRACE(name.toStdString());
        bar->setEnabled(true);
        bar->setValue(bar->minimum());
        QSignalSpy changes(bar, &QScrollBar::valueChanged);
        int changesDuringDrag = 0;
        dragThumb(bar, 10, 3, [&] { changesDuringDrag = int(changes.count()); });
        EXPECT_EQ(changesDuringDrag, 0);
        ASSERT_NE(bar->value(), bar->minimum()) << "the drag moved the thumb";
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(0).toInt(), bar->value());
    }
    EXPECT_GE(bars, 2);
}

} // namespace
} // namespace zorvan::test
