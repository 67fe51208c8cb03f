#include "platform/context_menu.h"

#include "platform/controls.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>

namespace zorvan {

namespace {

struct Contribution {
    MenuPlace place;
    std::function<std::vector<MenuEntry>()> entriesNow;
};

// The name of the child that holds a control's contributions.
const QString kContributionsName = QStringLiteral("contextMenuContributions");

// What the subsystems have added to one control's menu; the control's child,
// found again by its name when another adds to it.
class MenuContributions : public QObject {
  public:
    explicit MenuContributions(QWidget* control) : QObject(control), control_(control) {
        setObjectName(kContributionsName);
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(control, &QWidget::customContextMenuRequested, this,
                         [this](const QPoint& at) { open(at); });
    }
    void add(MenuPlace place, std::function<std::vector<MenuEntry>()> entriesNow) {
        // Stable: one place keeps the order its entries were added in.
        const auto after = std::upper_bound(
            contributions_.begin(), contributions_.end(), place,
            [](MenuPlace p, const Contribution& c) { return int(p) < int(c.place); });
        contributions_.insert(after, {place, std::move(entriesNow)});
    }

  private:
    void open(const QPoint& at) {
        auto* menu = new QMenu(control_);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        bool placeShown = false;
        for (std::size_t i = 0; i < contributions_.size(); ++i) {
            const bool newPlace = i == 0 || contributions_[i].place != contributions_[i - 1].place;
            if (newPlace && placeShown) {
                menu->addSeparator();
                placeShown = false;
            }
            const std::vector<MenuEntry> entries = contributions_[i].entriesNow();
            fill(menu, entries);
            placeShown = placeShown || !entries.empty();
        }
        // A separator left last (a later place with nothing to show) goes.
        if (!menu->actions().isEmpty() && menu->actions().last()->isSeparator())
            menu->removeAction(menu->actions().last());
        if (menu->actions().isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(control_->mapToGlobal(at));
    }
    void fill(QMenu* menu, const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& e : entries) {
            QAction* action = menu->addAction(e.text);
            if (e.checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            if (e.run) QObject::connect(action, &QAction::triggered, control_, e.run);
            else action->setEnabled(false);
        }
    }

    QWidget* control_;
    std::vector<Contribution> contributions_; // by place
};

} // namespace

void ContributeToMenu(QWidget* control, MenuPlace place, std::function<std::vector<MenuEntry>()> entriesNow) {
    // Not findChild<MenuContributions*>: without a meta-object of its own it
    // would match any child.
    auto* menu = dynamic_cast<MenuContributions*>(
        control->findChild<QObject*>(kContributionsName, Qt::FindDirectChildrenOnly));
    if (!menu) menu = new MenuContributions(control);
    menu->add(place, std::move(entriesNow));
}

void ContributeToMenu(const Controls& controls, const QString& name, MenuPlace place,
                      std::function<std::vector<MenuEntry>()> entriesNow) {
    ContributeToMenu(controls.get<QWidget>(name), place, std::move(entriesNow));
}

void AttachContextMenu(QWidget* control, const std::vector<MenuEntry>& entries) {
    ContributeToMenu(control, MenuPlace::Own, [entries] { return entries; });
}

void AttachContextMenu(QWidget* control, std::function<std::vector<MenuEntry>()> entriesNow) {
    ContributeToMenu(control, MenuPlace::Own, std::move(entriesNow));
}

} // namespace zorvan
