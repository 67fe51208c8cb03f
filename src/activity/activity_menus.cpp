/*
 * Puts the activity entries into the right-click menus of three views and starts their actions. A
 * view without a menu gets an event filter that builds a fresh one on each click; a spectrum that
 * already has a menu gets the entries renewed each time it is about to show. Both ways fill the
 * menu through AppendActivityActions. The handlers keep a reference to the station, so it must
 * outlive the views.
 */
#include "activity/activity_menus.h"

#include "activity/activity_feed.h"
#include "activity/activity_state.h"
#include "activity/activity_window.h"
#include "activity/add_to_channels.h"
#include "activity/lockouts.h"
#include "platform/controls.h"
#include "platform/picture_box.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QContextMenuEvent>
#include <QAction>
#include <QMenu>
#include <functional>

namespace zorvan {

namespace {

// Opens a view's context menu on a right click, with the entries `fill` puts in.
class ContextMenuHook : public QObject {
  public:
    // The view is the parent and deletes the hook, so callers keep no pointer to it.
    ContextMenuHook(QWidget* view, std::function<void(QMenu&)> fill) : QObject(view), fill_(std::move(fill)) {
        view->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ContextMenu) return QObject::eventFilter(watched, e);
        auto* menu = new QMenu(static_cast<QWidget*>(watched));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fill_(*menu);
        // popup() returns at once, so the menu lives on the heap and deletes itself when closed.
        menu->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }

  private:
    std::function<void(QMenu&)> fill_;
};

// The frequency comes from FoundAtMark when the entry is chosen, whereas lockOutAt gets the one
// read when the menu was filled.
void addToChannelsAt(Station& st) {
    AddFoundToChannels(st, {FoundAtMark(st)});
    // The window is null until its first use; then there is no status to refresh.
    if (auto* w = static_cast<ActivityWindow*>(st.activity.window)) w->showStatus();
}

void lockOutAt(Station& st, double f) {
    AddLockout(st, f, QString());
    if (auto* w = static_cast<ActivityWindow*>(st.activity.window)) w->showStatus();
}

} // namespace

void AppendActivityActions(Station& st, QMenu& menu, std::optional<double> f) {
    menu.addAction(QStringLiteral("журнал активности…"), &menu, [&st] { ShowActivityWindow(st); });
    if (!f || *f <= 0) return;
    const double mhz = *f;
    menu.addAction(QStringLiteral("добавить в каналы"), &menu, [&st] { addToChannelsAt(st); });
    menu.addAction(QStringLiteral("исключить частоту"), &menu, [&st, mhz] { lockOutAt(st, mhz); });
}

void wireActivity(Station& st) {
    st.timers.setHandler(QStringLiteral("tmrActivityClose"), [&st] { FinishQuietActivity(st); });
    auto journalOnly = [&st](QMenu& m) { AppendActivityActions(st, m, std::nullopt); };
    new ContextMenuHook(st.controls.get<PictureBox>(QStringLiteral("Picture9")), journalOnly);
    new ContextMenuHook(st.controls.get<PictureBox>(QStringLiteral("Picture3")), journalOnly);
    QWidget* spectrum = st.controls.get<PictureBox>(QStringLiteral("Picture1"));
    // The spectrum has a menu of its own (exports): the activity entries go under it.
    if (auto* menu = spectrum->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Counted once, before any activity entry is added: with 2 entries of its own, everything
        // from index 2 on is replaced at each opening. An entry added to this menu later would be
        // removed too.
        const qsizetype own = menu->actions().size();
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&st, menu, own] {
            const QList<QAction*> actions = menu->actions();
            for (qsizetype i = own; i < actions.size(); ++i) {
                menu->removeAction(actions[i]);
                // removeAction only detaches the action; without this, old ones would pile up
                // under the menu.
                actions[i]->deleteLater();
            }
            menu->addSeparator();
            AppendActivityActions(st, *menu, double(st.view.markMHz));
        });
        return;
    }
    new ContextMenuHook(spectrum, [&st](QMenu& m) { AppendActivityActions(st, m, double(st.view.markMHz)); });
}

} // namespace zorvan
