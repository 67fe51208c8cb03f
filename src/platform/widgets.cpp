#include "platform/widgets.h"

#include <QPainter>

namespace zorvan {

void CircleShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawEllipse(rect());
}

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) {
            setCurrentIndex(index);
            emit tabClicked(index + 1);
        }
    });
}

void TabStrip::clickTab(int tab) {
    setCurrentIndex(tab - 1);
    emit tabClicked(tab);
}

} // namespace zorvan
