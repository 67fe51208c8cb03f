#include "platform/widgets.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace zorvan {

void CircleShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawEllipse(rect());
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this).adjusted(1, 0, -1, 0);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text());
}

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) clickTab(index + 1);
    });
    // The wheel and the arrow keys change the tab without a click: they run the
    // same switch, so the panel shown always matches the tab selected.
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (!clicking_ && index >= 0) emit tabClicked(index + 1);
    });
}

void TabStrip::clickTab(int tab) {
    clicking_ = true;
    setCurrentIndex(tab - 1);
    clicking_ = false;
    emit tabClicked(tab);
}

} // namespace zorvan
