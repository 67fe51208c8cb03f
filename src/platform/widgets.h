#pragma once

#include <QColor>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>

namespace zorvan {

// A filled circle (ellipse in its box) without border, like the link indicator.
class CircleShape : public QWidget {
    Q_OBJECT
public:
    explicit CircleShape(QWidget* parent = nullptr) : QWidget(parent) {}
    void setFillColor(QColor c) {
        fill_ = c;
        update();
    }
    QColor fillColor() const { return fill_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_{Qt::yellow};
};

// A push button whose caption wraps onto more lines when the button is
// narrower than the text, as the station's tall, narrow buttons need.
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    explicit CaptionButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}

protected:
    void paintEvent(QPaintEvent*) override;
};

// The two-tab strip. Tabs are numbered from 1, as the window's logic counts them;
// `tabClicked` fires on every click on a tab, also on the one already selected,
// and on every other change of the selected tab (wheel, keys), once.
class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);
    int selectedTab() const { return currentIndex() + 1; }
    // Selects a tab as a click would, firing tabClicked.
    void clickTab(int tab);

signals:
    void tabClicked(int tab);

private:
    bool clicking_ = false; // a click's own change of tab is not a second switch
};

} // namespace zorvan
