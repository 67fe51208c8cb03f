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
    std::function<void()> run;
};

// Gives a widget a right-click menu of these entries: the menu is the widget's
// child and opens at the pointer without blocking. Returns it.
QMenu* AttachContextMenu(QWidget* widget, const std::vector<MenuEntry>& entries);

} // namespace zorvan
