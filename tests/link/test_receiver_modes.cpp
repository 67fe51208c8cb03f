#include "link/command_set.h"
#include "link/receiver_modes.h"
#include "link/serial_port.h"
#include "sim/command_parser.h"
#include "sim/receiver_state.h"
#include "support/window_rig.h"

#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Every mode with every filter it takes, as the station writes it, reaches the
// simulated receiver as that mode and filter, and the filter is as wide there.
TEST(ReceiverModes, EveryModeAndFilterItTakesReachesTheReceiverAsWritten) {
    WindowRig rig;
    rig.station().serialPort.OpenPort("COM3:", "38400,n,8,1", rig.dialogs, "t");
    for (const ReceiverMode& m : kReceiverModes) {
        for (const ReceiverFilter& f : kReceiverFilters) {
            if (!ModeTakes(m, f)) continue;
            SCOPED_TRACE(std::string(m.shownName) + " " + f.code);
            rig.serial.writes.clear();
            auto& t = rig.station().tuning;
            t.tuneMHz = 145.5;
            t.modeCode = QString::fromLatin1(m.code);
            t.filterCode = QString::fromLatin1(f.code);
            SplitFrequency(t);
            SendTuneCommand(rig.station());
            ASSERT_EQ(rig.serial.writes.size(), 1);
            const QByteArray written = rig.serial.writes[0];
            const auto commands = sim::CommandParser().feed(written.constData(), std::size_t(written.size()));
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].kind, sim::SimCommand::Kind::Tune);
            EXPECT_EQ(commands[0].hz, 145500000);
            EXPECT_EQ(commands[0].mode, m.code);
            EXPECT_EQ(commands[0].filter, f.code);
            EXPECT_EQ(2 * sim::halfBandwidthHz(f.code), f.hertz);
        }
    }
}

TEST(ReceiverModes, EachModesOwnFiltersAreAmongThoseItTakes) {
    for (const ReceiverMode& m : kReceiverModes) {
        SCOPED_TRACE(m.shownName);
        const ReceiverFilter* byDefault = FilterOfCode(QString::fromLatin1(m.defaultFilter));
        ASSERT_NE(byDefault, nullptr);
        EXPECT_TRUE(ModeTakes(m, *byDefault));
        EXPECT_TRUE(ModeTakes(m, UsualFilter(m)));
    }
}

// Each number stored in a channel list or a scan plan, and each client's name,
// leads back to its own mode or filter; a number used twice would not.
TEST(ReceiverModes, StoredNumbersAndNamesLeadBackToTheirOwn) {
    for (const ReceiverMode& m : kReceiverModes) {
        SCOPED_TRACE(m.shownName);
        EXPECT_EQ(ModeOfCode(QString::fromLatin1(m.code)), &m);
        EXPECT_EQ(ModeOfChannel(m.channel), &m);
        EXPECT_EQ(ModeOfPlan(m.plan), &m);
        EXPECT_EQ(ModeOfRigName(m.rigName), &m);
    }
    for (const ReceiverFilter& f : kReceiverFilters) {
        SCOPED_TRACE(f.code);
        EXPECT_EQ(FilterOfCode(QString::fromLatin1(f.code)), &f);
        EXPECT_EQ(FilterOfChannel(f.channel), &f);
        if (f.plan != 0) {
            EXPECT_EQ(FilterOfPlan(f.plan), &f);
        }
    }
    // "04" is a filter but no mode; 0 stands for none where numbers are stored.
    EXPECT_EQ(ModeOfCode(QStringLiteral("04")), nullptr);
    EXPECT_EQ(ModeOfChannel(0), nullptr);
    EXPECT_EQ(FilterOfChannel(0), nullptr);
    EXPECT_EQ(FilterOfPlan(0), nullptr);
}

TEST(ReceiverModes, NearestFilterGoesByRatioAmongThoseTheModeTakes) {
    const ReceiverMode* nfm = ModeOfCode(QStringLiteral("05"));
    const ReceiverMode* wfm = ModeOfCode(QStringLiteral("06"));
    struct Case {
        const ReceiverMode* mode;
        double hertz;
        const char* filter; // nullptr: none
    };
    const Case cases[] = {
        {nfm, 12500, "02"},  {nfm, 1000, "01"},    {wfm, 100000, "03"}, {wfm, 200000, "04"},
        {nullptr, 1000, "00"}, {nullptr, 1e6, "04"}, {nfm, 0, nullptr},   {nfm, -5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        const ReceiverFilter* f = NearestFilter(c.mode, c.hertz);
        if (!c.filter) {
            EXPECT_EQ(f, nullptr);
        } else {
            EXPECT_EQ(f ? QString::fromLatin1(f->code) : QString(), QString::fromLatin1(c.filter));
        }
    }
}

} // namespace
} // namespace zorvan::test
