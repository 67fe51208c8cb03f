// The channel list on the real window: header, row texts and colours, the page
// rule of the list bar and of the panel switch, the editor's squelch slider.
#include "channel_rig.h"

#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

QStringList numbers(int first, int last) {
    QStringList l;
    for (int i = first; i <= last; ++i) l << QString::number(i);
    return l;
}

const QColor kCyan(0xC0, 0xFF, 0xFF), kGreen(0x00, 0xFF, 0x00);
// Rows 1..28 fit into the list picture (200 twips each below the header).
constexpr int kVisibleRows = 28;

TEST(ChannelList, HeaderIsTheExactLineInBoldSizeTen) {
    ChannelRig rig;
    const auto& texts = rig.list()->texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text,
              QString::fromUtf8("№      частота            мод.     фильтр    ШП          запись          коментарии "));
    // The length pins the runs of spaces, the trailing one included, which are easy to miss when
    // the text above is read.
    EXPECT_EQ(texts[0].text.size(), 84);
    EXPECT_EQ(texts[0].x, 0);
    EXPECT_EQ(texts[0].y, 0);
    EXPECT_TRUE(texts[0].bold);
    EXPECT_EQ(texts[0].size, 10);
    EXPECT_EQ(texts[0].color, kCyan);
}

TEST(ChannelList, RowShowsEveryColumnAtItsPlace) {
    ChannelRig rig(LocaleGuard::comma());
    rig.scrollTo("VScroll5", 127); // squelch 128
    rig.type("Text36", "рынок");
    rig.addChannel(145.5f, "Command69", "Command77", true);
    struct Cell {
        double x;
        QString text;
    };
    const Cell cells[] = {
        {0, "0"},      {500, "145,5 Мгц"}, {2100, "NFM"},  {2900, "15 кГц"},
        {3900, "50,1%"}, {4800, "вкл"},    {5400, "30"},   {6050, "05-03-24   !рынок"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.x);
        const QStringList at = rig.column(c.x);
        ASSERT_EQ(at.size(), 1);
        EXPECT_EQ(at[0], c.text);
    }
    EXPECT_EQ(rig.list()->texts().size(), 9u); // the header and the eight columns
}

TEST(ChannelList, RecordedRowsAreGreenThroughTheirComment) {
    ChannelRig rig;
    rig.addChannel(100, "Command71", "Command75", false);
    rig.addChannel(101, "Command71", "Command75", true);
    rig.addChannel(102, "Command71", "Command75", false);
    int rowTexts[4] = {};
    for (const DrawnText& t : rig.list()->texts()) {
        if (t.y == 0) continue;
        // The header stands at y 0 and rows are 200 twips high, so y 200..399 is row 1 and the
        // recorded second channel is row 2.
        const int row = int(t.y / 200);
        ++rowTexts[row];
        SCOPED_TRACE(t.text.toStdString());
        EXPECT_EQ(t.color, row == 2 ? kGreen : kCyan);
    }
    EXPECT_EQ(rowTexts[1], 8);
    EXPECT_EQ(rowTexts[2], 8);
    EXPECT_EQ(rig.column(4800), (QStringList{"выкл", "вкл", "выкл"}));
    // The picture itself shows the green: some pixel of the second row is green.
    bool green = false;
    // 15 twips are one pixel at 96 dpi, so the row's band, y 400 to 599, is searched pixel by
    // pixel up to the first green one.
    for (int x = 0; x < 6000 && !green; x += 15)
        for (int y = 400; y < 600 && !green; y += 15) green = rig.list()->pixelAtTwips(x, y) == 0x00FF00u;
    EXPECT_TRUE(green);
}

TEST(ChannelList, ModeAndFilterWithoutACodeShowNothing) {
    ChannelRig rig;
    rig.addChannel(100);
    EXPECT_TRUE(rig.column(2100).isEmpty());
    EXPECT_TRUE(rig.column(2900).isEmpty());
    // Squelch 0 still draws its text; only mode and filter leave their place empty at code 0.
    EXPECT_EQ(rig.column(3900), QStringList{"0%"});
}

TEST(ChannelList, SquelchSliderSetsTheEditorSquelchAndItsPercentage) {
    struct Case {
        int position;
        int squelch;
        const char* comma;
        const char* point;
    };
    // Squelch is 255 - position, shown as squelch / 2.55 cut after one decimal, with no decimal
    // for whole results: 1 gives 254 and 99.607, shown as 99,6; 247 gives 8 and 3.137, shown as
    // 3,1; 204 gives 51 and a plain 20.
    const Case cases[] = {
        {127, 128, "50,1", "50.1"}, {1, 254, "99,6", "99.6"}, {0, 255, "100", "100"},
        {255, 0, "0", "0"},         {204, 51, "20", "20"},    {247, 8, "3,1", "3.1"},
    };
    for (const bool comma : {true, false}) {
        ChannelRig rig(comma ? LocaleGuard::comma() : LocaleGuard::point());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.position);
            rig.scrollTo("VScroll5", c.position);
            EXPECT_EQ(rig.channels().editorSquelch, c.squelch);
            EXPECT_EQ(rig.text("Text24"), comma ? c.comma : c.point);
            rig.addChannel(100);
            EXPECT_EQ(rig.column(3900).last(), QString(comma ? c.comma : c.point) + "%");
        }
    }
}

TEST(ChannelList, ChannelNumberIsUnsetUntilTheBoxFirstChanges) {
    struct Case {
        const char* typed;
        double number;
    };
    // The number at the start of the text counts and the rest is dropped; a text that begins with
    // no number gives 0.
    const Case cases[] = {{"12", 12}, {"2.5", 2.5}, {"3 канал", 3}, {"канал 3", 0}, {"", 0}, {"-1", -1}};
    ChannelRig rig;
    EXPECT_FALSE(rig.channels().selectedChannelSet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Typing "x" first makes every case a real change of the box, the empty text included.
        rig.type("Text37", "x");
        rig.type("Text37", c.typed);
        EXPECT_TRUE(rig.channels().selectedChannelSet);
        EXPECT_EQ(rig.channels().selectedChannel, c.number);
    }
}

// Rows count from 0 and last is included. The two page tests share it, with pages of 26 and 33.
struct PageCase {
    int channels;
    int position;
    int first; // first row shown, -1: none
    int last;
};

// The bar's page of 26 and the panel's page of 33 follow one rule; the bar
// reaches every channel of a long list.
TEST(ChannelList, PageRuleOfTheListBar) {
    // The page starts at the position unless fewer than 26 rows would follow, and then at channels
    // - 26, but not below 0. 200 channels at 255 start at 174, 281 at 255 just fit with 255..280,
    // and 10 start at 0.
    const PageCase cases[] = {
        {0, 0, -1, -1},      {0, 255, -1, -1},    {10, 0, 0, 9},        {10, 100, 0, 9},
        {10, 255, 0, 9},     {200, 255, 174, 199}, {281, 255, 255, 280}, {300, 100, 100, 125},
        {300, 255, 255, 280}, {300, 274, 274, 299}, {600, 255, 255, 280}, {600, 574, 574, 599},
        {600, 0, 0, 25},
    };
    std::unique_ptr<ChannelRig> rig;
    int filled = -1;
    for (const PageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.position);
        if (filled != c.channels) {
            rig = std::make_unique<ChannelRig>();
            rig->addChannels(c.channels);
            filled = c.channels;
        }
        EXPECT_EQ(rig->get<QScrollBar>("VScroll4")->maximum(), std::max(255, c.channels - 26));
        // Away and back, so the position is always a change.
        rig->scrollTo("VScroll4", c.position == 0 ? 1 : 0);
        rig->scrollTo("VScroll4", c.position);
        ASSERT_EQ(rig->barValue("VScroll4"), c.position);
        EXPECT_EQ(rig->shownNumbers(), c.first < 0 ? QStringList() : numbers(c.first, c.last));
        if (c.first >= 0) {
            // Channel n has the frequency 100 + n, so this checks that the number and the data
            // come from the same row.
            EXPECT_EQ(rig->column(500).first(), QString::number(100 + c.first) + " Мгц");
            EXPECT_EQ(rig->channels().listTop, c.first);
        }
    }
}

TEST(ChannelList, ShowingThePanelDrawsAPageOfThirtyThree) {
    // The same rule with 33: 300 channels at 274 start at 300 - 33 = 267, though the bar's own
    // page would start at 274.
    const PageCase cases[] = {
        {0, 0, -1, -1}, {10, 200, 0, 9}, {300, 100, 100, 132}, {300, 274, 267, 299}, {200, 255, 167, 199},
        {600, 574, 567, 599},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.position);
        ChannelRig rig;
        rig.addChannels(c.channels);
        rig.scrollTo("VScroll4", c.position);
        // Leaving the tab and clearing the list by hand make sure that what is checked was drawn
        // by the switch back to tab 2.
        rig.clickTab(1);
        rig.list()->clear();
        rig.clickTab(2);
        if (c.first < 0) {
            EXPECT_TRUE(rig.shownNumbers().isEmpty());
            EXPECT_EQ(rig.list()->texts().size(), 1u);
            continue;
        }
        EXPECT_EQ(rig.channels().listTop, c.first);
        EXPECT_EQ(rig.channels().listEnd, c.last + 1);
        // listEnd is one past the page of 33, but just 28 rows fit in the picture, so 300 channels
        // at 100 give listEnd 133 and show 100..127.
        EXPECT_EQ(rig.shownNumbers(), numbers(c.first, std::min(c.last, c.first + kVisibleRows - 1)));
    }
}

// However long the list grows, the row just added is drawn whole within the
// list picture, as its last row, and the bar stands where that page is.
TEST(ChannelList, ANewRowIsDrawnWithinTheVisibleList) {
    ChannelRig rig;
    auto* bar = rig.get<QScrollBar>("VScroll4");
    const int height = rig.list()->heightTwips();
    for (int n = 1; n <= 60; ++n) {
        rig.addChannel(float(100 + n));
        const QString number = QString::number(n - 1);
        // A pointer into the list's texts can't be relied on after the next redraw, so the row is
        // looked up anew after each add.
        const DrawnText* row = nullptr;
        for (const DrawnText& t : rig.list()->texts())
            if (t.x == 0 && t.y > 0 && t.text == number) row = &t;
        ASSERT_TRUE(row) << n;
        EXPECT_LE(row->y + 200, height) << n;
        if (n > 30) {
            EXPECT_GE(row->y + 400, height) << n; // the last whole row, not one higher
            EXPECT_EQ(ListTopForBar(bar->value(), bar->maximum()), rig.channels().listTop) << n;
        }
    }
}

TEST(ChannelList, WheelOnTheListBarScrollsByRows) {
    ChannelRig rig;
    rig.addChannels(100);
    auto* bar = rig.get<QScrollBar>("VScroll4");
    rig.scrollTo("VScroll4", 0);
    const QPoint at = bar->rect().center();
    QWheelEvent down(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the new value can be read at once.
    QApplication::sendEvent(bar, &down);
    ASSERT_GT(bar->value(), 0);
    // With 100 channels the top row equals the bar's value up to 100 - 26 = 74, so the comparison
    // holds as long as the notch ends there or before.
    EXPECT_EQ(rig.shownNumbers().first(), QString::number(bar->value()));
}

} // namespace
} // namespace zorvan::test
