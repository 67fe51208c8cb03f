// Keypad, free entry and mark entry of the receiver panel, clicked by name.
#include "panel_rig.h"

#include <QDir>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Key captions to their buttons.
QString keyName(QChar c) {
    static const QHash<QChar, QString> keys{{'1', "Command4"},  {'2', "Command5"},  {'3', "Command6"},
                                            {'4', "Command7"},  {'5', "Command8"},  {'6', "Command9"},
                                            {'7', "Command10"}, {'8', "Command11"}, {'9', "Command12"},
                                            {'0', "Command13"}, {'.', "Command14"}, {'<', "Command31"}};
    return keys.value(c);
}

void press(PanelRig& rig, const QString& keys) {
    for (QChar c : keys)
        if (c != ' ') rig.click(keyName(c));
}

// "AM" gives the tune commands known codes ("02", "02").
void chooseAm(PanelRig& rig) {
    rig.click("Command16");
    rig.take();
}

TEST(FrequencyEntry, KeypadSequencesComposeAndTune) {
    struct Case {
        const char* keys;
        const char* shown;   // Text19 after one seek-loop tick
        double tunedMHz;     // after "enter" by Text19
    };
    const Case cases[] = {
        {"145.5", "145.5", 145.5},
        {"3456", "3300", 3300},
        {"12345", "1234", 1234},             // fifth integer digit ignored
        {"", "0.001", 0.001},                // nothing typed
        {"145.< .7", "14.7", 14.7},          // "<" right after "." takes the last integer digit
        {"1.025", "1.025", 1.025},           // truncation keeps the 25 kHz
        {"1.2345", "1.234", 1.234},          // fourth fraction digit ignored
        {"<<", "0.001", 0.001},              // nothing to remove
        {"7.1<<8", "8", 8},                  // the second "<" leaves the fraction and takes the 7
        {"0.0005", "0.001", 0.001},          // below the lowest frequency
        {"..5", "0.5", 0.5},                 // a second "." changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PanelRig rig;
        press(rig, c.keys);
        rig.fire("Timer2");
        EXPECT_EQ(rig.text("Text19"), c.shown);
        rig.click("Command15");
        EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, c.tunedMHz);
    }
}

TEST(FrequencyEntry, KeypadEnterWritesTheCommandAndStartsTheMeter) {
    PanelRig rig;
    chooseAm(rig);
    EXPECT_FALSE(rig.station().recorder.monitoringActive);
    press(rig, "145.5");
    rig.fire("Timer2");
    rig.take();
    rig.click("Command15");
    EXPECT_EQ(rig.take(), tuneCommand("0145500000", "02", "02"));
    EXPECT_TRUE(rig.station().recorder.monitoringActive);
    EXPECT_TRUE(rig.window->timers().isEnabled("tmrTimer"));
    EXPECT_EQ(rig.text("Text9"), "145.5");
    EXPECT_EQ(rig.textsAt("Picture3", 500, 800), QStringList{"  145 Mгц"});
}

TEST(FrequencyEntry, KeypadReadOutAndEnterInACommaLocale) {
    PanelRig rig(LocaleGuard::comma());
    press(rig, "1.025");
    rig.fire("Timer2");
    EXPECT_EQ(rig.text("Text19"), "1,025");
    rig.click("Command15");
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 1.025);
    EXPECT_EQ(rig.text("Text9"), "1,025");
}

TEST(FrequencyEntry, TypedFrequencyIsNotTruncated) {
    PanelRig rig;
    rig.click("Command18"); // NFM: "05", "03"
    rig.take();
    rig.setText("Text8", "145.0126");
    rig.click("Command35");
    EXPECT_EQ(rig.take(), tuneCommand("0145012600", "05", "03"));
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 145.0126);
}

TEST(FrequencyEntry, TextThatIsNotANumberLeavesEverythingAsItWas) {
    struct Case {
        QLocale locale;
        const char* box;
        const char* enter;
        const char* text;
    };
    const Case cases[] = {
        {LocaleGuard::point(), "Text8", "Command35", ""},
        {LocaleGuard::point(), "Text8", "Command35", "abc"},
        {LocaleGuard::point(), "Text8", "Command35", "145.5 MHz"},
        {LocaleGuard::comma(), "Text8", "Command35", "145.5"}, // a point in a comma locale
        {LocaleGuard::point(), "Text8", "Command35", "nan"},
        {LocaleGuard::point(), "Text19", "Command15", "порог"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PanelRig rig(c.locale);
        rig.station().tuning.tuneMHz = 7.1;
        rig.setText(c.box, c.text);
        rig.click(c.enter);
        EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 7.1);
        EXPECT_EQ(rig.take(), QByteArray());
        EXPECT_TRUE(rig.dialogs.shown.empty());
        EXPECT_FALSE(rig.station().recorder.monitoringActive);
    }
}

TEST(FrequencyEntry, MarkEnterTakesTheMarkInWholeKilohertz) {
    struct Case {
        float mark;
        double tuned;
    };
    const Case cases[] = {
        {145.0126f, 145.012}, {433.92f, 433.92}, {0.0f, 0.0},
        // Whole-kHz marks whose single lies just below them keep their last kHz.
        {145.499f, 145.499}, {16.178f, 16.178}, {433.925f, 433.925}, {3299.999f, 3299.999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        PanelRig rig;
        rig.station().view.markMHz = c.mark;
        rig.click("Command36");
        EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, c.tuned);
    }
}

TEST(FrequencyEntry, SeekTickShowsTheMarkInText18) {
    PanelRig rig(LocaleGuard::comma());
    rig.station().view.markMHz = 145.0126f;
    rig.fire("Timer2");
    EXPECT_EQ(rig.text("Text18"), "145,0126");
}

TEST(FrequencyEntry, KeysIgnoreInputDuringAManualRecording) {
    PanelRig rig;
    press(rig, "12");
    rig.fire("Timer2");
    ASSERT_EQ(rig.text("Text19"), "12");

    rig.startManualRecording();
    ASSERT_EQ(rig.station().recorder.manualRecording, 1);

    press(rig, ".5<<<3");
    rig.fire("Timer2");
    EXPECT_EQ(rig.text("Text19"), "12");

    // A frequency with hertz, as the free entry leaves it.
    rig.station().tuning.tuneMHz = 145.0126;
    rig.setText("Text8", "7.1");
    rig.click("Command35");
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 145.0126);
    rig.station().view.markMHz = 433.92f;
    rig.click("Command36");
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 145.0126);
    // The keypad enter still drops the part below 1 kHz of the current frequency.
    rig.click("Command15");
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 145.012);
}

} // namespace
} // namespace zorvan::test
