// Editing the channel table on the real window: mode and filter buttons, add,
// edit and save, delete, clear, sort, and channel numbers that name no channel.
#include "channel_rig.h"

#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Position matters here: entry i is matched with Case::filters[i] in the mode test, and the filter
// test gives the same buttons the codes 1 to 5 in this order.
const char* const kFilterButtons[] = {"Command75", "Command76", "Command77", "Command78", "Command79"};

TEST(ChannelEditing, ModeButtonsSetTheModeAndTheFiltersThatGoWithIt) {
    struct Case {
        const char* button;
        int mode;
        const char* text;
        // One flag for each entry of kFilterButtons, true where the mode leaves that filter button
        // enabled. WFM, for example, allows only the last two, 50 and 230 kHz.
        bool filters[5];
    };
    const Case cases[] = {
        {"Command69", 5, " NFM", {false, true, true, true, false}},
        {"Command70", 6, " WFM", {false, false, false, true, true}},
        {"Command71", 2, " AM", {true, true, true, true, false}},
        {"Command72", 7, " LSB", {true, true, false, false, false}},
        {"Command73", 1, " USB", {true, true, false, false, false}},
        {"Command74", 3, " SW", {true, true, false, false, false}},
    };
    ChannelRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A filter chosen before is forgotten.
        rig.press("Command71");
        // AM is pressed first because it enables the 6 kHz button, so code 2 really is set before
        // the mode under test is pressed. The assertion proves there is something to forget;
        // without it a filter that was 0 all along would pass. The AM case thereby also covers
        // pressing the mode that is already set.
        rig.press("Command76");
        ASSERT_EQ(rig.channels().editorFilter, 2);
        rig.press(c.button);
        EXPECT_EQ(rig.channels().editorMode, c.mode);
        // A mode button writes the name with a leading blank, while loading a channel for editing
        // writes it without one ("NFM" in EditLoadsTheChannelIntoTheEditor). Both spellings are
        // pinned by tests.
        EXPECT_EQ(rig.text("Text21"), c.text);
        EXPECT_EQ(rig.channels().editorFilter, 0);
        EXPECT_EQ(rig.text("Text22"), "");
        for (int i = 0; i < 5; ++i) EXPECT_EQ(rig.enabled(kFilterButtons[i]), c.filters[i]) << kFilterButtons[i];
    }
}

TEST(ChannelEditing, FilterButtonsSetTheFilterAndItsName) {
    struct Case {
        const char* mode; // one that allows the filter
        const char* filter;
        int code;
        const char* text;
    };
    // AM enables the first four filters but not 230 kHz, so the last case has to go through WFM.
    // The label of code 1 is spelt "Кгц", unlike the others, and is compared letter by letter.
    const Case cases[] = {
        {"Command71", "Command75", 1, "3 Кгц"},  {"Command71", "Command76", 2, "6 кГц"},
        {"Command71", "Command77", 3, "15 кГц"}, {"Command71", "Command78", 4, "50 кГц"},
        {"Command70", "Command79", 5, "230 кГц"},
    };
    ChannelRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        rig.press(c.mode);
        rig.press(c.filter);
        EXPECT_EQ(rig.channels().editorFilter, c.code);
        EXPECT_EQ(rig.text("Text22"), c.text);
    }
}

TEST(ChannelEditing, AddStoresTheMarkAndTheEditor) {
    ChannelRig rig;
    // The bar runs opposite to the squelch: 255 - 55 = 200. EditedRig relies on the same rule,
    // where 127 gives 128.
    rig.scrollTo("VScroll5", 55); // squelch 200
    rig.type("Text25", "45");
    rig.addChannel(433.075f, "Command73", "Command76", true);
    ASSERT_EQ(rig.channels().channelCount, 1);
    const ChannelRecord& r = rig.channels().channelTable[0];
    EXPECT_EQ(r.frequencyText, "433.075");
    // The mark is a float, and 433.075f widened to double is about 433.0750122, which this
    // comparison would reject. The stored number therefore has to match the short decimal text,
    // not the raw float.
    EXPECT_DOUBLE_EQ(r.frequencyMHz, 433.075);
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.filter, 2);
    EXPECT_EQ(r.squelch, 200);
    EXPECT_EQ(r.recordSignal, 1);
    EXPECT_EQ(r.maxRecordTime, "45");
    EXPECT_EQ(r.dateStamp, "05-03-24");
    EXPECT_EQ(r.comment, "!коментарии"); // the box's initial text
    EXPECT_EQ(r.number, 0);
    EXPECT_TRUE(rig.window->timers().isEnabled("Timer1")); // spectrum redraw asked for
}

// A channel as the edit tests find it: 145.5 MHz, NFM, 15 kHz, squelch 128,
// recorded, loaded into the editor with "редактировать".
struct EditedRig : ChannelRig {
    // The locale decides the decimal sign in the boxes and the list. Tests that compare such text
    // pass the comma locale; the default point locale serves those that do not depend on it.
    explicit EditedRig(const QLocale& l = LocaleGuard::point()) : ChannelRig(l) {
        // The squelch has to be set before the adds, since an add stores what the editor holds at
        // that moment. The second channel then leaves the editor at AM, 3 kHz and not recorded, so
        // whatever the edit loads from channel 0 differs from what was there already.
        scrollTo("VScroll5", 127);
        addChannel(145.5f, "Command69", "Command77", true);
        addChannel(100, "Command71", "Command75", false);
        type("Text37", "0");
        clock.advanceSeconds(86400); // saved a day later
        press("Command92");
    }
    const ChannelRecord& row() { return channels().channelTable[0]; }
};

TEST(ChannelEditing, EditLoadsTheChannelIntoTheEditor) {
    EditedRig rig(LocaleGuard::comma());
    // Edit sets the mark to 0 because the timer copies a mark that is set into the frequency box.
    // With the old mark left in place, the next tick would replace the loaded 145,5 and a save
    // would store the wrong frequency.
    EXPECT_EQ(rig.station().view.markMHz, 0);
    EXPECT_EQ(rig.text("Text5"), "145,5");
    EXPECT_EQ(rig.text("Text25"), "30");
    EXPECT_EQ(rig.text("Text21"), "NFM");
    EXPECT_EQ(rig.text("Text22"), "15 кГц");
    EXPECT_EQ(rig.text("Text36"), "!коментарии");
    // The percentage is cut, not rounded, to one decimal: 128 / 255 is 50.196 %, shown as 50,1.
    // Saving reads this text back, which is why an untouched channel ends up with 127.755 in the
    // save test.
    EXPECT_EQ(rig.text("Text24"), "50,1");
    EXPECT_FALSE(rig.enabled("Command80"));
    EXPECT_TRUE(rig.enabled("Command93"));
    // The mark no longer overwrites the frequency box.
    rig.fire("tmrTimer");
    EXPECT_EQ(rig.text("Text5"), "145,5");
}

TEST(ChannelEditing, SaveStoresTheEditorIntoTheChannel) {
    struct Case {
        const char* name;
        std::vector<const char*> buttons; // pressed after the edit
        std::vector<std::pair<const char*, QString>> typed;
        bool pressCheck; // Check1 is off after the second add; pressed it is on
        QString frequencyText;
        double frequencyMHz;
        int mode, filter;
        double squelch;
        QString shownSquelch;
        QString comment;
    };
    // Squelch is stored as percent times 255 / 100: 50,1 gives 127.755 and 20.5 gives 52.275, with
    // point and comma both accepted. Values are clamped, so 150 gives 255 and -5 gives 0, while
    // text that is no number leaves 128. A frequency that is no number or lies above the range
    // keeps its text but gets the number 0. Choosing WFM drops the loaded filter, so 0 is stored
    // although 15 kHz was there before.
    const Case cases[] = {
        {"unchanged", {}, {}, false, "145,5", 145.5, 5, 3, 127.755, "50,1%", "!коментарии"},
        {"am, 6", {"Command71", "Command76"}, {}, false, "145,5", 145.5, 2, 2, 127.755, "50,1%", "!коментарии"},
        {"wfm without filter", {"Command70"}, {}, false, "145,5", 145.5, 6, 0, 127.755, "50,1%", "!коментарии"},
        {"3 keeps its own spelling", {"Command75"}, {}, false, "145,5", 145.5, 5, 1, 127.755, "50,1%", "!коментарии"},
        {"typed comma percentage", {}, {{"Text24", "50,1"}}, false, "145,5", 145.5, 5, 3, 127.755, "50,1%",
         "!коментарии"},
        {"typed point percentage", {}, {{"Text24", "20.5"}}, false, "145,5", 145.5, 5, 3, 52.275, "20,5%",
         "!коментарии"},
        {"percentage above 100", {}, {{"Text24", "150"}}, false, "145,5", 145.5, 5, 3, 255, "100%", "!коментарии"},
        {"percentage below 0", {}, {{"Text24", "-5"}}, false, "145,5", 145.5, 5, 3, 0, "0%", "!коментарии"},
        {"percentage not a number", {}, {{"Text24", "много"}}, false, "145,5", 145.5, 5, 3, 128, "50,1%",
         "!коментарии"},
        {"new frequency and comment", {}, {{"Text5", "433,075"}, {"Text36", "маяк"}}, true, "433,075", 433.075, 5,
         3, 127.755, "50,1%", "!маяк"},
        {"frequency not a number", {}, {{"Text5", "метка"}}, false, "метка", 0, 5, 3, 127.755, "50,1%",
         "!коментарии"},
        {"frequency above the range", {}, {{"Text5", "4000"}}, false, "4000", 0, 5, 3, 127.755, "50,1%",
         "!коментарии"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditedRig rig(LocaleGuard::comma());
        for (const char* b : c.buttons) rig.press(b);
        for (const auto& [box, text] : c.typed) rig.type(box, text);
        if (c.pressCheck) rig.press("Check1");
        // Turned off first because the adds in the rig have already enabled it; only then does the
        // check at the end show that the save asked for the redraw.
        rig.window->timers().setEnabled("Timer1", false);
        rig.press("Command93");
        const ChannelRecord& r = rig.row();
        EXPECT_EQ(r.frequencyText, c.frequencyText);
        EXPECT_DOUBLE_EQ(r.frequencyMHz, c.frequencyMHz);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.filter, c.filter);
        EXPECT_NEAR(r.squelch, c.squelch, 1e-9);
        // Edit does not load the record flag: channel 0 was added as recorded, yet a save without
        // pressing Check1 stores 0, the state the second add left in the check box.
        EXPECT_EQ(r.recordSignal, c.pressCheck ? 1 : 0);
        EXPECT_EQ(r.dateStamp, "06-03-24");
        // A saved comment carries exactly one leading "!": the loaded "!коментарии" does not gain
        // a second, and a typed "маяк" becomes "!маяк".
        EXPECT_EQ(r.comment, c.comment);
        EXPECT_EQ(r.maxRecordTime, "30");
        EXPECT_EQ(rig.column(3900).value(0), c.shownSquelch);
        EXPECT_EQ(rig.column(500).value(0), c.frequencyText + " Мгц");
        EXPECT_EQ(rig.channels().channelTable[1].frequencyText, "100"); // the other channel stays
        EXPECT_TRUE(rig.enabled("Command80"));
        EXPECT_FALSE(rig.enabled("Command93"));
        EXPECT_TRUE(rig.window->timers().isEnabled("Timer1"));
    }
}

// Add takes its frequency from the mark and not from the frequency box. Edit has set the mark to 0
// and nothing has set it since, so the third channel gets 0 although 145.5 was the channel being
// edited.
TEST(ChannelEditing, AddAfterAnEditStoresFrequencyZero) {
    EditedRig rig;
    rig.press("Command93");
    rig.press("Command80");
    ASSERT_EQ(rig.channels().channelCount, 3);
    EXPECT_EQ(rig.channels().channelTable[2].frequencyMHz, 0);
    EXPECT_EQ(rig.column(500).last(), "0 Мгц");
}

TEST(ChannelEditing, ChannelNumbersThatNameNoChannelChangeNothing) {
    // With three channels the valid numbers are 0 to 2. The cases are one below, a fraction that
    // must not be rounded or cut to 2, the first number past the end, and one far beyond the table
    // itself.
    const char* const numbers[] = {"-1", "2.5", "3", "99999"};
    for (const char* n : numbers) {
        SCOPED_TRACE(n);
        ChannelRig rig;
        rig.addChannels(3);
        rig.station().view.markMHz = 0;
        // This text differs from that of every channel, so it exposes both mistakes: an edit that
        // loads something replaces it, and a save that stores something copies it into a row.
        rig.type("Text5", "500");
        rig.type("Text37", n);
        const auto before = rig.channels().channelTable;

        rig.press("Command92");
        EXPECT_EQ(rig.text("Text5"), "500");
        EXPECT_TRUE(rig.enabled("Command80"));

        rig.press("Command81");
        EXPECT_EQ(rig.channels().channelCount, 3);

        rig.get<QWidget>("Command93")->setEnabled(true); // as after an edit of another channel
        rig.window->timers().setEnabled("Timer1", false);
        rig.press("Command93");
        EXPECT_EQ(rig.channels().channelCount, 3);
        // Four rows are compared for three channels, because number 3 would name the free row
        // right behind the last one.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.channels().channelTable[size_t(i)].frequencyText, before[size_t(i)].frequencyText);
        // Save's steps for every case still run.
        EXPECT_TRUE(rig.enabled("Command80"));
        EXPECT_FALSE(rig.enabled("Command93"));
        EXPECT_TRUE(rig.window->timers().isEnabled("Timer1"));
    }
}

TEST(ChannelEditing, EmptyTableHasNoChannelToEditSaveOrDelete) {
    ChannelRig rig;
    // Row 0 exists in storage even when the table is empty, so 0 has to be judged against the
    // channel count and not against the size of the table.
    rig.type("Text37", "0");
    rig.press("Command92");
    EXPECT_EQ(rig.text("Text5"), "метка");
    rig.press("Command81");
    EXPECT_EQ(rig.channels().channelCount, 0);
    rig.get<QWidget>("Command93")->setEnabled(true);
    rig.press("Command93");
    EXPECT_EQ(rig.channels().channelCount, 0);
    EXPECT_EQ(rig.channels().channelTable[0].frequencyText, "");
}

// The number box is left untouched here, so no channel has been named. Save must not fall back to
// channel 0 and overwrite its "100" with 777; it only finishes by disabling itself.
TEST(ChannelEditing, SaveBeforeTheNumberBoxChangedStoresNothing) {
    ChannelRig rig;
    rig.addChannels(2);
    rig.get<QWidget>("Command93")->setEnabled(true);
    rig.type("Text5", "777");
    rig.press("Command93");
    EXPECT_EQ(rig.channels().channelTable[0].frequencyText, "100");
    EXPECT_FALSE(rig.enabled("Command93"));
}

TEST(ChannelEditing, DeleteMovesTheLaterChannelsUp) {
    struct Case {
        const char* number;
        QStringList left;
    };
    const Case cases[] = {
        {"0", {"101 Мгц", "102 Мгц"}}, {"1", {"100 Мгц", "102 Мгц"}}, {"2", {"100 Мгц", "101 Мгц"}},
        {"", {"101 Мгц", "102 Мгц"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ChannelRig rig;
        rig.addChannels(3);
        // Typing 9 first makes the next text a real change of the box, also for the empty case. An
        // empty box then counts as channel 0, as the last case expects, and not as the 9 typed
        // before.
        rig.type("Text37", "9");
        rig.type("Text37", c.number);
        rig.press("Command81");
        EXPECT_EQ(rig.channels().channelCount, 2);
        EXPECT_EQ(rig.column(500), c.left);
        EXPECT_EQ(rig.shownNumbers(), (QStringList{"0", "1"}));
        EXPECT_EQ(rig.channels().channelTable[0].number, 0);
        EXPECT_EQ(rig.channels().channelTable[1].number, 1);
        EXPECT_EQ(rig.channels().channelTable[2].frequencyText, ""); // the freed row is empty
    }
}

TEST(ChannelEditing, DeleteOfTheLastOfAFullTableReadsNoRowBeyond) {
    ChannelRig rig;
    auto& ch = rig.channels();
    // The rows are written straight into the table, which fills it without 3001 adds through the
    // window. The last valid number is then 3000. Deleting it has no later row to move up, so that
    // row must be emptied without reading index 3001.
    for (int i = 0; i < kChannelRows; ++i) {
        ch.channelTable[size_t(i)].frequencyText = QString::number(i);
        ch.channelTable[size_t(i)].frequencyMHz = i;
    }
    ch.channelCount = kChannelRows;
    rig.type("Text37", "3000");
    rig.press("Command81");
    EXPECT_EQ(ch.channelCount, 3000);
    EXPECT_EQ(ch.channelTable[2999].frequencyText, "2999");
    EXPECT_EQ(ch.channelTable[3000].frequencyText, "");
    EXPECT_EQ(ch.channelTable.size(), size_t(kChannelRows));
}

TEST(ChannelEditing, DeleteAndSaveDrawFromTheBarPosition) {
    ChannelRig rig;
    rig.addChannels(600);
    rig.scrollTo("VScroll4", 300);
    rig.type("Text37", "310");
    rig.press("Command81");
    EXPECT_EQ(rig.channels().listTop, 300);
    EXPECT_EQ(rig.shownNumbers().first(), "300");
    // addChannels starts at 100 MHz, so row 310 held 410 and row 311 held 411 before the delete.
    // Value 10 of a page that starts at row 300 is row 310.
    EXPECT_EQ(rig.column(500).value(10), "411 Мгц"); // row 310 now holds the former row 311
    rig.press("Command92");
    rig.press("Command93");
    EXPECT_EQ(rig.shownNumbers().first(), "300");
}

TEST(ChannelEditing, ClearEmptiesTheTable) {
    for (const char* button : {"Command82", "Command68"}) {
        SCOPED_TRACE(button);
        ChannelRig rig;
        rig.addChannels(5);
        rig.get<QLineEdit>("Text27")->setText("/tmp/base.mdb");
        rig.window->timers().setEnabled("Timer1", false);
        rig.press(button);
        EXPECT_EQ(rig.channels().channelCount, 0);
        EXPECT_EQ(rig.channels().channelTable[0].frequencyText, "");
        EXPECT_EQ(rig.list()->texts().size(), 1u); // the header alone
        EXPECT_TRUE(rig.window->timers().isEnabled("Timer1"));
        EXPECT_EQ(rig.text("Text27"), QString(button) == "Command68" ? "" : "/tmp/base.mdb");
        // Adding after the clear checks that numbering starts again from 0 instead of going on
        // from the five channels removed.
        rig.addChannel(50);
        EXPECT_EQ(rig.shownNumbers(), QStringList{"0"});
    }
}

TEST(ChannelEditing, SortIsAscendingAndKeepsEqualFrequenciesInOrder) {
    ChannelRig rig;
    // The two channels at 145.5 MHz differ only in their comments, which is how the test can tell
    // them apart after sorting. Frequency 0 sorts as an ordinary number and comes first.
    const std::pair<float, const char*> channels[] = {{145.5f, "первый"}, {100, "б"}, {145.5f, "второй"}, {0, "г"}};
    for (const auto& [mhz, comment] : channels) {
        rig.type("Text36", comment);
        rig.addChannel(mhz);
    }
    rig.window->timers().setEnabled("Timer1", false);
    rig.press("Command94");
    EXPECT_EQ(rig.column(500), (QStringList{"0 Мгц", "100 Мгц", "145.5 Мгц", "145.5 Мгц"}));
    EXPECT_EQ(rig.column(6050),
              (QStringList{"05-03-24   !г", "05-03-24   !б", "05-03-24   !первый", "05-03-24   !второй"}));
    EXPECT_EQ(rig.shownNumbers(), (QStringList{"0", "1", "2", "3"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.channels().channelTable[size_t(i)].number, i);
    // Sorting changes only the order of the channels, so unlike add, save and clear it does not
    // ask for a redraw of the spectrum.
    EXPECT_FALSE(rig.window->timers().isEnabled("Timer1"));
}

// Sort shows the list from its first row; the bar goes there too, so a save
// that follows redraws the page the operator sees, not the one the adds left.
TEST(ChannelEditing, SortPutsTheListBarAtTheTop) {
    ChannelRig rig;
    rig.addChannels(60);
    auto* bar = rig.get<QScrollBar>("VScroll4");
    // A page holds 27 rows, so after 60 adds it covers rows 33 to 59 and starts at 60 - 27 = 33.
    // The assertion makes sure the bar has somewhere to come back from.
    ASSERT_EQ(bar->value(), 33);
    rig.press("Command94");
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(rig.channels().listTop, 0);
    EXPECT_EQ(rig.shownNumbers().first(), "0");
    rig.type("Text37", "3");
    rig.press("Command92");
    rig.press("Command93");
    EXPECT_EQ(rig.shownNumbers().first(), "0");
}

// The page ends with the new row as the last whole row of the picture (27
// rows under the header), so the row just added is in sight.
TEST(ChannelEditing, AddDrawsThePageEndingWithTheNewRow) {
    ChannelRig rig;
    rig.addChannels(40);
    rig.addChannel(999);
    EXPECT_EQ(rig.channels().listTop, 14);
    QStringList rows;
    for (int i = 14; i <= 40; ++i)
        rows << QString::number(i);
    EXPECT_EQ(rig.shownNumbers(), rows);
    EXPECT_EQ(rig.column(500).last(), "999 Мгц");
    EXPECT_EQ(rig.get<QScrollBar>("VScroll4")->value(), 14);
    EXPECT_EQ(rig.channels().channelTable[40].number, 40);
    EXPECT_EQ(rig.channels().channelCount, 41);
}

TEST(ChannelEditing, FrequencyBoxFollowsTheMarkWhileItIsSet) {
    ChannelRig rig(LocaleGuard::comma());
    rig.station().view.markMHz = 145.525f;
    rig.fire("tmrTimer");
    EXPECT_EQ(rig.text("Text5"), "145,525");
    // A mark of 0 means that none is set, so the timer must leave typed text alone. Without this
    // line the next tick would put 145,525 back.
    rig.station().view.markMHz = 0;
    rig.type("Text5", "88,8");
    rig.fire("tmrTimer");
    EXPECT_EQ(rig.text("Text5"), "88,8");
}

TEST(ChannelEditing, ShowingThePanelDisablesSave) {
    EditedRig rig;
    ASSERT_TRUE(rig.enabled("Command93"));
    rig.clickTab(1);
    rig.clickTab(2);
    EXPECT_FALSE(rig.enabled("Command93"));
}

} // namespace
} // namespace zorvan::test
