// Mode, filter, step and seek buttons of the receiver panel, clicked by name.
#include "panel_rig.h"

#include <QDir>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// The order matters: the index of a button here is also the index into the filters array of the
// mode test and the last digit of its filter code, so Command42 at index 2 stands for code 02.
const char* const kFilterButtons[] = {"Command40", "Command41", "Command42", "Command43", "Command44"};

// Tunes the rig through the panel as an operator would, then drains the written commands with
// take(), so that the caller's next take() holds only what its own clicks wrote.
void enter(PanelRig& rig, const char* mhz) {
    rig.setText("Text8", mhz);
    rig.click("Command35");
    rig.take();
}

// One rig goes through all six modes in turn. Each case differs from the one before it in mode
// code, so each click has a new command to write and exactly one is expected.
TEST(TuningButtons, ModesSetCodesDefaultFilterAndUsableFilters) {
    struct Case {
        const char* button;
        const char* mode;
        const char* filter;
        const char* shownMode;
        const char* shownFilter;
        bool filters[5]; // 3, 6, 15, 50, 230 kHz
    };
    const Case cases[] = {
        {"Command19", "00", "01", "LSB", "6 кгц", {true, true, false, false, false}},
        {"Command25", "01", "01", "USB", "6 кгц", {true, true, false, false, false}},
        {"Command16", "02", "02", "AM", "15 кгц", {true, true, true, true, false}},
        {"Command20", "03", "01", "CW", "6 кгц", {true, true, false, false, false}},
        {"Command18", "05", "03", "NFM", "50 кгц", {false, true, true, true, false}},
        {"Command17", "06", "04", "WFM", "230 кгц", {false, false, false, true, true}},
    };
    PanelRig rig;
    // The command carries the frequency as ten digits of whole hertz: 145.5 MHz is 145500000 Hz,
    // padded to 0145500000.
    enter(rig, "145.5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        rig.click(c.button);
        EXPECT_EQ(rig.station().tuning.modeCode, c.mode);
        EXPECT_EQ(rig.station().tuning.filterCode, c.filter);
        EXPECT_EQ(rig.take(), tuneCommand("0145500000", c.mode, c.filter));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(rig.get<QWidget>(kFilterButtons[i])->isEnabled(), c.filters[i]) << kFilterButtons[i];
        EXPECT_EQ(rig.textsAt("Picture3", 4500, 2550), QStringList{c.shownMode});
        EXPECT_EQ(rig.textsAt("Picture3", 100, 2550), QStringList{QString::fromUtf8(c.shownFilter)});
    }
}

// A command is written only when it differs from the last one written, so a repeated click on the
// same mode or filter leaves take() empty.
TEST(TuningButtons, NfmThenFifteenKilohertzWritesTwoCommandsThenNothing) {
    PanelRig rig;
    enter(rig, "145.5");
    rig.click("Command18");
    EXPECT_EQ(rig.take(), tuneCommand("0145500000", "05", "03"));
    rig.click("Command42");
    EXPECT_EQ(rig.station().tuning.filterCode, "02");
    EXPECT_EQ(rig.take(), tuneCommand("0145500000", "05", "02"));
    rig.click("Command42");
    EXPECT_EQ(rig.take(), QByteArray());
    // Pressing the mode again goes back to its default filter.
    rig.click("Command18");
    EXPECT_EQ(rig.take(), tuneCommand("0145500000", "05", "03"));
    rig.click("Command18");
    EXPECT_EQ(rig.take(), QByteArray());
}

// The commands are not drained between clicks, so the single take() at the end checks all eight of
// them and their order.
TEST(TuningButtons, FilterButtonsSetTheirCodes) {
    PanelRig rig;
    enter(rig, "7.1");
    rig.click("Command16"); // AM leaves four filters usable
    // Stops before index 4, because AM leaves Command44 disabled.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kFilterButtons[i]);
        rig.click(kFilterButtons[i]);
        EXPECT_EQ(rig.station().tuning.filterCode, QStringLiteral("0%1").arg(i));
    }
    rig.click("Command17"); // WFM: 230 kHz usable
    // WFM already starts with code 04, so the test moves to 03 first; otherwise the click on
    // Command44 would change nothing and write nothing.
    rig.click("Command43");
    rig.click("Command44");
    EXPECT_EQ(rig.station().tuning.filterCode, "04");
    EXPECT_EQ(rig.take(), tuneCommand("0007100000", "02", "02") + tuneCommand("0007100000", "02", "00") + tuneCommand("0007100000", "02", "01") +
                              tuneCommand("0007100000", "02", "02") + tuneCommand("0007100000", "02", "03") +
                              tuneCommand("0007100000", "06", "04") + tuneCommand("0007100000", "06", "03") +
                              tuneCommand("0007100000", "06", "04"));
}

TEST(TuningButtons, StepSizeThenStepUp) {
    PanelRig rig;
    // The mode is chosen before enter(), whose take() then discards the mode's command too.
    rig.click("Command16");
    enter(rig, "145.5");
    // Three presses of +1 kHz make a step of 0.003 MHz, so one step up from 145.5 gives 145.503.
    for (int i = 0; i < 3; ++i) rig.click("Command24");
    EXPECT_EQ(rig.take(), QByteArray()); // the step alone changes no command
    EXPECT_EQ(rig.textsAt("Picture3", 4500, 3000), QStringList{"    3  Кгц"});
    rig.click("Command23");
    EXPECT_EQ(rig.take(), tuneCommand("0145503000", "02", "02"));
    EXPECT_EQ(rig.text("Text9"), "145.503");
    // Two steps down pass through 145.500 to 145.497, and each writes its own command.
    rig.click("Command22");
    rig.click("Command22");
    EXPECT_EQ(rig.take(), tuneCommand("0145500000", "02", "02") + tuneCommand("0145497000", "02", "02"));
}

TEST(TuningButtons, StepSizeNeverGoesBelowZero) {
    struct Case {
        const char* presses;
        // Presses add up in kHz and are held at zero after each one: "bbaac" is 10 + 10 + 1 + 1 -
        // 1 = 21 kHz, or 0.021 MHz, while "ad" would reach -9 and stays at 0.
        double stepMHz;
    };
    // "a" = +1, "b" = +10, "c" = -1, "d" = -10
    const Case cases[] = {
        {"c", 0}, {"d", 0}, {"ad", 0}, {"bc", 0.009}, {"bbaac", 0.021}, {"acc", 0},
    };
    const QHash<QChar, QString> buttons{{'a', "Command24"}, {'b', "Command33"}, {'c', "Command26"}, {'d', "Command34"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        // A new rig for each case, so that every sequence starts from a step of zero.
        PanelRig rig;
        for (QChar p : QString(c.presses)) rig.click(buttons.value(p));
        EXPECT_NEAR(rig.station().tuning.tuneStepMHz, c.stepMHz, 1e-12);
        // The tolerance above would let a tiny negative rounding remainder through, so the sign is
        // checked on its own.
        EXPECT_GE(rig.station().tuning.tuneStepMHz, 0);
    }
}

TEST(TuningButtons, StepWithStepZeroRewritesNothingButRedraws) {
    PanelRig rig;
    rig.click("Command16");
    enter(rig, "145.5");
    // Moves the clock from 14-07-09 to 14-07-14, so the time text can only match if the click drew
    // the picture again.
    rig.clock.advanceSeconds(5);
    rig.click("Command22");
    EXPECT_EQ(rig.take(), QByteArray());
    EXPECT_EQ(rig.textsAt("Picture3", 4000, 200), QStringList{"время  14-07-14"});
}

TEST(TuningButtons, SeekButtonsOnlyRequestTheSeek) {
    struct Case {
        const char* button;
        int direction;
    };
    const Case cases[] = {{"Command2", 1}, {"Command3", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        PanelRig rig;
        // Timer2 is switched off first, so finding it enabled afterwards proves that the button
        // started it.
        rig.window->timers().setEnabled("Timer2", false);
        rig.station().tuning.tuneStepMHz = 0.01;
        rig.click(c.button);
        EXPECT_EQ(rig.station().tuning.seekDirection, c.direction);
        EXPECT_TRUE(rig.window->timers().isEnabled("Timer2"));
        EXPECT_EQ(rig.take(), QByteArray());
        rig.click("Command45");
        EXPECT_EQ(rig.station().tuning.seekDirection, 0);
    }
}

TEST(TuningButtons, DuringAManualRecordingStepsAreLockedButModesAreNot) {
    PanelRig rig;
    rig.click("Command16");
    enter(rig, "145.5");
    // A step of 1 kHz gives the locked buttons something to change; with a step of zero the
    // frequency would stay put anyway.
    rig.click("Command24");
    rig.startManualRecording();
    ASSERT_EQ(rig.station().recorder.manualRecording, 1);
    rig.take();

    // The presses cover both the step size and the step itself, so the frequency, the step and the
    // command stream must all stay as they were.
    for (const char* b : {"Command33", "Command34", "Command24", "Command26", "Command23", "Command22"}) rig.click(b);
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 145.5);
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneStepMHz, 0.001);
    EXPECT_EQ(rig.take(), QByteArray());

    rig.click("Command18");
    EXPECT_EQ(rig.take(), tuneCommand("0145500000", "05", "03"));
    rig.click("Command2");
    EXPECT_EQ(rig.station().tuning.seekDirection, 1);
}

} // namespace
} // namespace zorvan::test
