#include "support/window_rig.h"

#include "platform/twips.h"
#include "platform/widgets.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

TEST(MainWindow, StartsWithStartPageOnTopAndDesignTimers) {
    WindowRig rig;
    auto* frame4 = rig.controls().find("Frame4");
    ASSERT_NE(frame4, nullptr);
    EXPECT_FALSE(frame4->isHidden());
    // The start page is the top-most child of the window.
    EXPECT_EQ(rig.window->children().last(), frame4);

    struct Row {
        const char* name;
        int interval;
        bool on;
    };
    const Row design[] = {{"TMRComm", 1000, false}, {"tmrTimer", 1, true}, {"Timer1", 10, false},
                          {"Timer10", 1, false},    {"Timer2", 50, false}, {"Timer3", 30, false},
                          {"Timer4", 1, true},      {"Timer5", 20, false}, {"Timer6", 1000, false},
                          {"Timer7", 50, false},    {"Timer8", 1, false},  {"Timer9", 1, true},
                          {"Timer11", 200, false}};
    for (const auto& r : design) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(rig.window->timers().interval(r.name), r.interval);
        EXPECT_EQ(rig.window->timers().isEnabled(r.name), r.on);
    }
}

TEST(MainWindow, StartsOnTabOneWithTheRecorderSettingsShowing) {
    WindowRig rig;
    EXPECT_EQ(rig.get<TabStrip>("TabStrip1")->selectedTab(), 1);
    // Every panel has its design visibility: all shown, the start page on top.
    for (const char* name : {"Frame4", "Frame1", "Frame3", "Frame5", "Picture1", "fraRecSets", "txtFile",
                             "cmbFrequency", "cmbBits", "cmbOutMode", "btnHelp", "Label4"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(rig.controls().find(name)->isHidden());
    }
}

TEST(MainWindow, TopLevelElementsLieInTheirStackingOrder) {
    WindowRig rig;
    // Top first, as the operator sees them overlap.
    const QStringList order = {"Frame4",   "HScroll1", "Command64", "Text14",   "Command46", "Command67",
                               "HScroll2", "Text9",    "Command51", "Command50", "TabStrip1", "Picture1",
                               "Frame5",   "Frame3",   "Frame1"};
    QStringList stacked; // bottom first, as children() keeps them
    for (QObject* child : rig.window->children())
        if (order.contains(child->objectName())) stacked.prepend(child->objectName());
    EXPECT_EQ(stacked, order);
}

TEST(MainWindow, IsAsWideAsItsPanelsUnlessTheScreenIsNarrower) {
    WindowRig rig;
    QSize design(1265, 681); // 18972 x 10215 twips, the last part-pixel kept
    QSize expected = design.boundedTo(QGuiApplication::primaryScreen()->availableSize());
    EXPECT_EQ(rig.window->size(), expected);
    // The panels keep their design width whatever the window's.
    EXPECT_EQ(rig.controls().find("Frame1")->width(), twipsToPixels(18972));
}

} // namespace
} // namespace zorvan::test
