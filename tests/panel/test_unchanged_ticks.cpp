// Ticks that find nothing changed leave the window as it is: no picture drawn
// again (and so no repaint), no text box set again (and so the operator's
// selection in it stays).
#include "panel_rig.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

TEST(UnchangedTicks, PicturesAreDrawnAgainOnlyWhenTheirContentChanges) {
    struct Case {
        const char* picture;
        const char* timer;
        std::function<void(PanelRig&)> change;
        std::function<bool(PanelRig&)> showsTheChange;
    };
    const Case cases[] = {
        {"Picture4", "Timer4",
         [](PanelRig& rig) {
             rig.setLevelBarWidth(1517);
             rig.fire("tmrTimer"); // measures the new level
         },
         [](PanelRig& rig) { return rig.picture("Picture4")->pixelAtTwips(150, 5300) == 0x00FF00u; }},
        {"Picture3", "Timer2", [](PanelRig& rig) { rig.clock.advanceSeconds(1); },
         [](PanelRig& rig) { return rig.textsAt("Picture3", 4000, 200) == QStringList{"время  14-07-10"}; }},
        {"Picture6", "Timer2",
         [](PanelRig& rig) {
             rig.setText("Text8", "145.5");
             rig.click("Command35");
         },
         [](PanelRig& rig) {
             const ViewState& v = rig.station().view;
             return rig.picture("Picture6")->pixelAtTwips(v.viewScale * (145.5 - v.viewLeftMHz), 200) == 0xFF0000u;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        PanelRig rig;
        rig.station().view.viewLeftMHz = 100;
        rig.station().view.viewScale = 18700.0 / 100; // 100..200 MHz across the strip
        PictureBox* p = rig.picture(c.picture);
        rig.fire(c.timer);
        const quint64 drawn = p->generation();

        rig.fire(c.timer);
        rig.fire(c.timer);
        EXPECT_EQ(p->generation(), drawn) << "nothing changed, nothing drawn";

        c.change(rig);
        rig.fire(c.timer);
        EXPECT_NE(p->generation(), drawn);
        EXPECT_TRUE(c.showsTheChange(rig));

        // Something else drew on the box: the next tick puts the content back.
        p->clear();
        rig.fire(c.timer);
        EXPECT_TRUE(c.showsTheChange(rig));
    }
}

TEST(UnchangedTicks, SeekTickLeavesTheSelectionInItsTextBoxes) {
    for (const char* name : {"Text9", "Text18", "Text19"}) {
        SCOPED_TRACE(name);
        PanelRig rig;
        rig.fire("Timer2");
        auto* box = rig.get<QLineEdit>(name);
        ASSERT_FALSE(box->text().isEmpty());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        ASSERT_TRUE(box->hasSelectedText());
        rig.fire("Timer2");
        EXPECT_TRUE(box->hasSelectedText());
        EXPECT_EQ(box->selectedText(), box->text());
    }
}

} // namespace
} // namespace zorvan::test
