/*
 * Builds right-click menus from lists of entries. Both forms share fill(): the fixed one runs it
 * once when attached, the other before each popup, so that check marks and greying follow the
 * current state.
 */
#include "platform/context_menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace zorvan {

namespace {

void fill(QMenu* menu, QWidget* widget, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
        QAction* action = menu->addAction(e.text);
        if (e.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // Calling an empty std::function would throw, so an entry without one is disabled rather
        // than connected.
        if (e.run) QObject::connect(action, &QAction::triggered, widget, e.run);
        else action->setEnabled(false);
    }
}

} // namespace

QMenu* AttachContextMenu(QWidget* widget, const std::vector<MenuEntry>& entries) {
    auto* menu = new QMenu(widget);
    fill(menu, widget, entries);
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
    return menu;
}

// The connection keeps entriesNow for later clicks, so whatever it refers to must live as long as
// the menu.
QMenu* AttachContextMenu(QWidget* widget, std::function<std::vector<MenuEntry>()> entriesNow) {
    auto* menu = new QMenu(widget);
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu, entriesNow = std::move(entriesNow)](const QPoint& at) {
                         // Without this the entries of earlier clicks would pile up.
                         menu->clear();
                         fill(menu, widget, entriesNow());
                         menu->popup(widget->mapToGlobal(at));
                     });
    return menu;
}

} // namespace zorvan
