// Right-click menus that several subsystems fill: a real widget in a shown
// window, right-clicked through the window as the window system does it.
#include "platform/context_menu.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zorvan {
namespace {

struct MenuRig {
    MenuRig() {
        window.resize(200, 100);
        control = new QWidget(&window);
        control->setGeometry(10, 10, 100, 50);
        // The control has children of its own before any menu is added to it
        // (a frame's bars, a picture's helpers).
        new QObject(control);
        window.show();
    }
    // The menu a right click opens; its entries ("" a separator), then it closes.
    QStringList entries() {
        QMenu* menu = rightClick();
        QStringList texts;
        if (!menu) return texts;
        for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QString() : a->text());
        menu->close();
        return texts;
    }
    QMenu* rightClick() {
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, control->mapTo(&window, QPoint(5, 5)));
        for (QMenu* menu : control->findChildren<QMenu*>())
            if (menu->isVisible()) return menu;
        return nullptr;
    }
    QWidget window;
    QWidget* control = nullptr;
};

std::function<std::vector<MenuEntry>()> entries(QStringList texts) {
    return [texts] {
        std::vector<MenuEntry> list;
        for (const QString& t : texts) list.push_back({t, [] {}});
        return list;
    };
}

// Whatever order the subsystems are wired in, the menu shows the control's own
// entries first, then the activity log's, a separator between them.
TEST(ContextMenu, PlacesKeepTheirOrderWhateverTheWiringOrder) {
    struct Wiring {
        const char* name;
        std::vector<std::pair<MenuPlace, QStringList>> added;
    };
    const Wiring wirings[] = {
        {"own first", {{MenuPlace::Own, {"экспорт"}}, {MenuPlace::Activity, {"журнал", "исключить"}}}},
        {"activity first", {{MenuPlace::Activity, {"журнал", "исключить"}}, {MenuPlace::Own, {"экспорт"}}}},
        {"own added to after activity",
         {{MenuPlace::Own, {"экспорт"}}, {MenuPlace::Activity, {"журнал", "исключить"}}, {MenuPlace::Own, {"ещё"}}}},
    };
    const QStringList expected[] = {
        {"экспорт", "", "журнал", "исключить"},
        {"экспорт", "", "журнал", "исключить"},
        {"экспорт", "ещё", "", "журнал", "исключить"},
    };
    for (std::size_t i = 0; i < std::size(wirings); ++i) {
        SCOPED_TRACE(wirings[i].name);
        MenuRig rig;
        for (const auto& [place, texts] : wirings[i].added) ContributeToMenu(rig.control, place, entries(texts));
        EXPECT_EQ(rig.entries(), expected[i]);
        EXPECT_EQ(rig.entries(), expected[i]) << "a second right click shows the same, not more";
    }
}

// Entries are asked for at each right click; a place with nothing to show
// leaves no separator behind, and a menu with nothing in it does not open.
TEST(ContextMenu, EntriesAreAskedForAtEachClick) {
    MenuRig rig;
    bool marked = false;
    ContributeToMenu(rig.control, MenuPlace::Activity, [&] {
        return marked ? entries({"журнал", "добавить"})() : std::vector<MenuEntry>{};
    });
    EXPECT_EQ(rig.rightClick(), nullptr);
    AttachContextMenu(rig.control, {{"экспорт", [] {}}});
    EXPECT_EQ(rig.entries(), QStringList{"экспорт"});
    marked = true;
    EXPECT_EQ(rig.entries(), (QStringList{"экспорт", "", "журнал", "добавить"}));
}

// An entry runs what it was given; one without anything to run is greyed out.
TEST(ContextMenu, ChosenEntryRunsAndOneWithoutARunIsGreyedOut) {
    MenuRig rig;
    int runs = 0;
    AttachContextMenu(rig.control, {{"экспорт", [&] { ++runs; }}, {"нет", nullptr}});
    QMenu* menu = rig.rightClick();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace zorvan
