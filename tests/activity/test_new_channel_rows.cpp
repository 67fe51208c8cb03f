// Every way a channel row is made gives the same defaults: the editor's
// "добавить", a list of another program loaded (CHIRP, SDR++, gqrx) and the
// spectrum's "добавить в каналы". The real window, clicked as the operator does.
#include "channels/channel_rig.h"
#include "channels/channel_table.h"
#include "support/operator_input.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

QString list(const char* name) { return QStringLiteral(ZORVAN_CHANNEL_LISTS "/") + QString::fromLatin1(name); }

void load(ChannelRig& rig, const char* file) {
    rig.dialogs.fileAnswers.push_back(list(file));
    rig.press("Command85"); // "загрузить базу"
}

TEST(NewChannelRows, EveryPathGivesTheSameDefaults) {
    struct Case {
        const char* path;
        std::function<void(ChannelRig&)> make;
        QString frequencyText;
        int recordSignal;
        QString comment;
        bool squelchOpen; // the source carries no squelch
    };
    const Case cases[] = {
        {"editor",
         [](ChannelRig& rig) {
             rig.type("Text36", "ретранслятор");
             rig.addChannel(145.5f, nullptr, nullptr, true);
         },
         "145.5", 1, "!ретранслятор", false},
        {"CHIRP", [](ChannelRig& rig) { load(rig, "chirp_bom_comments.csv"); }, "446.00625", 1, "!PMR1 Канал 1",
         true},
        {"SDR++", [](ChannelRig& rig) { load(rig, "sdrpp_eight_modes.json"); }, "3.6", 0, "!DSB test", true},
        {"gqrx", [](ChannelRig& rig) { load(rig, "gqrx_tags.csv"); }, "118.1", 0, "!Tower", true},
        {"добавить в каналы",
         [](ChannelRig& rig) {
             rig.station().view.markMHz = 433.92f;
             ASSERT_TRUE(OperatorInput::chooseFromMenu(rig.get<QWidget>("Picture1"), QPoint(40, 40),
                                                       "добавить в каналы"));
         },
         "433.92", 0, "!найдено 16.12.26 10:30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ChannelRig rig;
        rig.clock.set(QDateTime(QDate(2026, 12, 16), QTime(10, 30, 5)));
        c.make(rig);
        ASSERT_GE(rig.channels().channelCount, 1) << rig.dialogs.messageTexts().join('\n').toStdString();
        const ChannelRecord& row = rig.channels().channelTable[0];
        EXPECT_EQ(row.frequencyText, c.frequencyText);
        EXPECT_EQ(row.frequencyMHz, FrequencyValue(c.frequencyText));
        EXPECT_EQ(row.recordSignal, c.recordSignal);
        EXPECT_EQ(row.comment, c.comment);
        if (c.squelchOpen) {
            EXPECT_EQ(row.squelch, 0);
        }
        // What no source carries: the editor's starting time, and the day the row came in.
        EXPECT_EQ(row.maxRecordTime, "30");
        EXPECT_EQ(row.dateStamp, "16-12-26");
        EXPECT_EQ(row.number, 0);
    }
}

} // namespace
} // namespace zorvan::test
