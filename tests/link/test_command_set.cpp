/*
 * Checks the tune command, the level command and the code names against literal expected text. The
 * tune tests put a frequency, mode and filter into the station's tuning state, split the
 * frequency, send, and read the bytes the recording serial device took. That state outlives a
 * send, so whether a command is written depends on the one remembered before it. The level and
 * name tests call their functions directly and need no window or port.
 */
#include "link/command_set.h"
#include "link/serial_port.h"
#include "support/window_rig.h"

#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

struct TuneCase {
    double mhz;
    const char* mode;
    const char* filter;
    const char* written; // without CR LF
};

// The command a state produces, read from the bytes that reached the device.
class TuneCommandTest : public ::testing::Test {
protected:
    // Opened directly rather than through BTNOpenCom, so no start-up texts are sent; after the
    // clear, writes[0] is the first tune command.
    void SetUp() override {
        rig.station().serialPort.OpenPort("COM3:", "38400,n,8,1", rig.dialogs, "t");
        rig.serial.writes.clear();
    }
    // Sets only these three fields; lastSentTuneCommand carries over from earlier calls in the
    // same test.
    void tune(double mhz, const char* mode, const char* filter) {
        auto& t = rig.station().tuning;
        t.tuneMHz = mhz;
        t.modeCode = mode;
        t.filterCode = filter;
        SplitFrequency(t);
        SendTuneCommand(rig.station());
    }
    WindowRig rig;
};

TEST_F(TuneCommandTest, WorkedCommandsAreWrittenDigitForDigit) {
    // After "K0" come one digit of thousands of MHz, then three digits each of MHz, kHz and Hz,
    // then mode, filter and "00". So 1296.25 MHz is 1 296 250 000 Hz. The spaces are for reading
    // only.
    const TuneCase cases[] = {
        {145.5, "02", "02", "K0 0 145 500 000 02 02 00"},
        {1296.25, "05", "02", "K0 1 296 250 000 05 02 00"},
        {7.1, "00", "01", "K0 0 007 100 000 00 01 00"},
        {0.001, "02", "04", "K0 0 000 001 000 02 04 00"},
        {145.0126, "05", "03", "K0 0 145 012 600 05 03 00"},
        // Left a hair below a whole kHz by earlier arithmetic: still 145 501 000.
        {145.50099999999998, "06", "00", "K0 0 145 501 000 06 00 00"},
        {0.0, "01", "01", "K0 0 000 000 000 01 01 00"},
        // The largest tunable frequency still has one first digit.
        {9999.999999, "03", "04", "K0 9 999 999 999 03 04 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mhz);
        // Neighbouring cases differ, so none is held back as a repeat, and the count of one
        // belongs to this case alone.
        rig.serial.writes.clear();
        tune(c.mhz, c.mode, c.filter);
        const QByteArray expected = QByteArray(c.written).replace(" ", "") + "\r\n";
        ASSERT_EQ(rig.serial.writes.size(), 1);
        EXPECT_EQ(rig.serial.writes[0], expected);
        EXPECT_EQ(rig.station().tuning.tuneCommand.toLatin1(), expected);
        EXPECT_EQ(rig.station().tuning.lastSentTuneCommand.toLatin1(), expected);
    }
}

TEST_F(TuneCommandTest, SameStateIsWrittenOnceAndAnyChangeAgain) {
    tune(145.5, "02", "02");
    tune(145.5, "02", "02");
    EXPECT_EQ(rig.serial.writes.size(), 1);
    tune(145.5, "02", "03"); // only the filter changed
    tune(145.5, "05", "03"); // only the mode changed
    tune(145.501, "05", "03");
    tune(145.501, "05", "03");
    // The first command, then the filter, mode and frequency changes; both repeats add nothing.
    ASSERT_EQ(rig.serial.writes.size(), 4);
    EXPECT_EQ(rig.serial.writes[1], "K00145500000020300\r\n");
    EXPECT_EQ(rig.serial.writes[3], "K00145501000050300\r\n");
}

TEST_F(TuneCommandTest, FrequenciesWithoutATunableCommandWriteNothing) {
    tune(145.5, "02", "02");
    const QString last = rig.station().tuning.lastSentTuneCommand;
    // 9999.9999996 MHz is 9 999 999 999.6 Hz, which rounds to 10 000 000 000 and needs a second
    // leading digit.
    for (double mhz : {-0.001, -145.5, 10000.0, 9999.9999996, 12345.678, 1e300}) {
        SCOPED_TRACE(mhz);
        tune(mhz, "02", "02");
        EXPECT_EQ(rig.serial.writes.size(), 1);
        EXPECT_EQ(rig.station().tuning.lastSentTuneCommand, last);
    }
    // Tuning back to a good frequency after a refused one writes at once.
    tune(145.5, "02", "03");
    EXPECT_EQ(rig.serial.writes.size(), 2);
}

TEST_F(TuneCommandTest, CommandHandedToAClosedPortCountsAsWritten) {
    rig.station().serialPort.ClosePort();
    // Nothing reaches the device, yet the command is remembered, so the same state stays unsent
    // after reopening until 433.925 differs.
    tune(433.92, "05", "01");
    EXPECT_TRUE(rig.serial.writes.isEmpty());
    rig.station().serialPort.OpenPort("COM3:", "38400,n,8,1", rig.dialogs, "t");
    tune(433.92, "05", "01");
    EXPECT_TRUE(rig.serial.writes.isEmpty());
    tune(433.925, "05", "01");
    EXPECT_EQ(rig.serial.writes.size(), 1);
}

TEST(LevelCommand, TwoUpperCaseHexDigitsAfterThePrefix) {
    struct Case {
        const char* prefix;
        int level;
        const char* text;
    };
    // 171 is 10 * 16 + 11, hence AB. The out of range rows tell clamping from masking: keeping the
    // low byte would turn 256 into 00 and -1 into FF.
    const Case cases[] = {
        {"J40", 0, "J4000"},   {"J41", 255, "J41FF"}, {"J41", 171, "J41AB"}, {"J40", 9, "J4009"},
        {"J40", 10, "J400A"},  {"J41", 16, "J4110"},  {"J41", 160, "J41A0"},
        // Out of range levels keep two digits.
        {"J41", 256, "J41FF"}, {"J40", -1, "J4000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(BuildLevelCommand(c.prefix, c.level), QString(c.text));
    }
}

TEST(CodeNames, EveryCodeHasTheNameTheDisplayShows) {
    // Codes without a name, here "04" and the empty one, give an empty string.
    const std::pair<const char*, const char*> modes[] = {{"00", "LSB"}, {"01", "USB"}, {"02", "AM"}, {"03", "CW"},
                                                         {"05", "NFM"}, {"06", "WFM"}, {"04", ""},   {"", ""}};
    for (auto [code, name] : modes) EXPECT_EQ(ModeName(code), QString::fromUtf8(name)) << code;
    // Here "04" is a valid code and "05" is the nameless one, unlike the modes.
    const std::pair<const char*, const char*> filters[] = {{"00", "3 кгц"},  {"01", "6 кгц"},   {"02", "15 кгц"},
                                                           {"03", "50 кгц"}, {"04", "230 кгц"}, {"05", ""}};
    for (auto [code, name] : filters) EXPECT_EQ(FilterName(code), QString::fromUtf8(name)) << code;
}

} // namespace
} // namespace zorvan::test
