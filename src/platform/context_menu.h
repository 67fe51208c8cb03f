#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace zorvan {

class Controls;

// One entry of a right-click menu.
struct MenuEntry {
    QString text;
    std::function<void()> run; // none: the entry is shown greyed out
    bool checked = false;      // shown with a check mark (the current choice)
};

// Where a subsystem's entries stand in a control's menu, first to last: the
// control's own entries (its panel's), then those of the activity log.
enum class MenuPlace { Own = 0, Activity = 1 };

// Adds entries to a control's right-click menu, asked for at each right click.
// Several subsystems may add to one control: the menu shows their entries by
// place (one place in the order added), a separator between two places,
// whatever order they were wired in. The menu is the control's child and
// opens at the pointer without blocking.
void ContributeToMenu(QWidget* control, MenuPlace place, std::function<std::vector<MenuEntry>()> entriesNow);
// The same for the control of that name (it must exist).
void ContributeToMenu(const Controls& controls, const QString& name, MenuPlace place,
                      std::function<std::vector<MenuEntry>()> entriesNow);

// A control's own entries, fixed or asked for at each right click.
void AttachContextMenu(QWidget* control, const std::vector<MenuEntry>& entries);
void AttachContextMenu(QWidget* control, std::function<std::vector<MenuEntry>()> entriesNow);

} // namespace zorvan
