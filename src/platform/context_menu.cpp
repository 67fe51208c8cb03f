#include "platform/context_menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace zorvan {

QMenu* AttachContextMenu(QWidget* widget, const std::vector<MenuEntry>& entries) {
    auto* menu = new QMenu(widget);
    for (const MenuEntry& e : entries) {
        QAction* action = menu->addAction(e.text);
        QObject::connect(action, &QAction::triggered, widget, e.run);
    }
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
    return menu;
}

} // namespace zorvan
