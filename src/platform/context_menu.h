#pragma once

#include <QString>
#include <functional>
#include <vector>

class QMenu;
class QWidget;

namespace zorvan {

// One entry of a right-click menu.
struct MenuEntry {
    QString text;
    std::function<void()> run; // none: the entry is shown greyed out
    bool checked = false;      // shown with a check mark (the current choice)
};

// Gives a widget a right-click menu of these entries: the menu is the widget's
// child and opens at the pointer without blocking. Returns it.
QMenu* AttachContextMenu(QWidget* widget, const std::vector<MenuEntry>& entries);
// The same for entries that change: they are asked for at each right click.
QMenu* AttachContextMenu(QWidget* widget, std::function<std::vector<MenuEntry>()> entriesNow);

} // namespace zorvan
