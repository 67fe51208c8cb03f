// Volume and squelch bars, the volume-to-zero button and the two antenna pairs.
#include "panel_rig.h"

#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// The scroll bar runs from 0 down to minus 255, so the level is the bar value with its sign
// turned. The command is J41 and the level as two hex digits: 171 gives J41AB.
TEST(LevelsAndAntenna, SquelchBarSendsLevelAndShowsPercent) {
    struct Case {
        int level; // the bar shows minus the level
        const char* command;
        const char* pointPercent;
        const char* commaPercent;
    };
    // The percentage is level * 100 / 255, cut after one decimal and not rounded: 128 gives 50.196
    // and shows 50.1, 1 gives 0.392 and shows 0.3. A zero decimal is dropped, so 171 (67.06) shows
    // 67.
    const Case cases[] = {
        {128, "J4180", "50.1", "50,1"}, {255, "J41FF", "100", "100"}, {1, "J4101", "0.3", "0,3"},
        {0, "J4100", "0", "0"},         {171, "J41AB", "67", "67"},
    };
    // The locale may change only the shown text; the command must be the same in both passes.
    for (const bool comma : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command);
            PanelRig rig(comma ? LocaleGuard::comma() : LocaleGuard::point());
            rig.click("Command16");
            rig.take();
            auto* bar = rig.get<QScrollBar>("VScroll2");
            if (c.level == 0) bar->setValue(-5); // move away first, so the change to 0 is seen
            // Drops what the move to -5 wrote, so that the next take() holds the command of the
            // tested level alone.
            rig.take();
            bar->setValue(-c.level);
            // The level has no line end; the unchanged tune command is not rewritten.
            EXPECT_EQ(rig.take(), QByteArray(c.command));
            EXPECT_EQ(rig.station().panel.squelchLevel, c.level);
            const QString percent = comma ? c.commaPercent : c.pointPercent;
            EXPECT_EQ(rig.textsAt("Picture3", 100, 1950), QStringList{percent});
            EXPECT_EQ(rig.textsAt("Picture3", 530, 1950), QStringList{"%"});
        }
    }
}

TEST(LevelsAndAntenna, VolumeBarEndsAndZeroButton) {
    PanelRig rig;
    auto* bar = rig.get<QScrollBar>("VScroll1");
    bar->setValue(-255);
    EXPECT_EQ(rig.take(), QByteArray("J40FF"));
    EXPECT_EQ(rig.station().panel.volumeLevel, 255);
    bar->setValue(-10);
    // Levels below 16 keep a leading zero, so the command has a fixed length.
    EXPECT_EQ(rig.take(), QByteArray("J400A"));
    bar->setValue(0);
    EXPECT_EQ(rig.take(), QByteArray("J4000"));
    // The bar has to stand away from zero here, or a button that also moved the bar could not be
    // told from one that only sends the command.
    bar->setValue(-128);
    rig.take();
    rig.click("Command38");
    EXPECT_EQ(rig.take(), QByteArray("J4000"));
    EXPECT_EQ(bar->value(), -128); // the bar does not move
}

TEST(LevelsAndAntenna, LevelCommandRunsIntoTheNextTuneCommand) {
    PanelRig rig;
    rig.click("Command16");
    rig.take();
    rig.get<QScrollBar>("VScroll1")->setValue(-16);
    rig.setText("Text8", "7.1");
    rig.click("Command35");
    // Both commands are read with one take() to show that they join with nothing between: level 16
    // is hex 10, and 7.1 MHz is sent as ten digits of hertz.
    EXPECT_EQ(rig.take(), "J4010" + tuneCommand("0007100000", "02", "02"));
}

TEST(LevelsAndAntenna, ReceiverPanelAntennaPair) {
    PanelRig rig;
    // The panel switch left the antenna off; bring the pair to a known start.
    rig.get<QWidget>("Command98")->setEnabled(true);
    struct Step {
        const char* button;
        const char* written;
        int state;
        bool offEnabled, onEnabled;
    };
    // Each step presses the button the step before left enabled, and the third repeats the first
    // to show that the pair can be switched back and forth.
    const Step steps[] = {
        {"Command98", "J4700\r\n", 1, false, true},
        {"Command84", "J4701\r\n", 0, true, false},
        {"Command98", "J4700\r\n", 1, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        // Starts from the opposite state (0 for 1, 1 for 0), so a click that leaves the state
        // alone fails the check below.
        rig.station().panel.antennaState = 1 - s.state;
        rig.click(s.button);
        EXPECT_EQ(rig.take(), QByteArray(s.written));
        EXPECT_EQ(rig.station().panel.antennaState, s.state);
        EXPECT_EQ(rig.station().panel.antennaCommand, s.written);
        EXPECT_EQ(rig.get<QWidget>("Command98")->isEnabled(), s.offEnabled);
        EXPECT_EQ(rig.get<QWidget>("Command84")->isEnabled(), s.onEnabled);
    }
}

TEST(LevelsAndAntenna, PlanAntennaPairSendsNothing) {
    PanelRig rig;
    rig.click("Command96"); // range scan: the plan's pair is usable
    rig.take();
    rig.get<QWidget>("Command99")->setEnabled(true);
    // Remembered before the clicks and compared afterwards, so the test does not depend on how the
    // range scan left the receiver's pair.
    const bool receiverOff = rig.get<QWidget>("Command98")->isEnabled();
    const bool receiverOn = rig.get<QWidget>("Command84")->isEnabled();
    struct Step {
        const char* button;
        int state;
        bool offEnabled, onEnabled;
    };
    const Step steps[] = {{"Command99", 1, false, true}, {"Command100", 0, true, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        rig.station().panel.antennaState = 1 - s.state;
        rig.click(s.button);
        EXPECT_EQ(rig.take(), QByteArray());
        // This is the same state field the receiver's pair sets, so it changes here although no
        // command goes out.
        EXPECT_EQ(rig.station().panel.antennaState, s.state);
        EXPECT_EQ(rig.get<QWidget>("Command99")->isEnabled(), s.offEnabled);
        EXPECT_EQ(rig.get<QWidget>("Command100")->isEnabled(), s.onEnabled);
        // The two pairs leave each other alone.
        EXPECT_EQ(rig.get<QWidget>("Command98")->isEnabled(), receiverOff);
        EXPECT_EQ(rig.get<QWidget>("Command84")->isEnabled(), receiverOn);
    }
}

} // namespace
} // namespace zorvan::test
