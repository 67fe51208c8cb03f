// Editing the scan plan on the real band-scan panel: the editor boxes, the
// combo boxes, the bars, "добавить", "удалить", "очистить" and the plan list.
#include "bandscan_rig.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Combo1 entries by index.
constexpr int kNfm6 = 4, kWfm230 = 0, kAm15 = 6, kSw6 = 10;
// Combo3 entries by index = hold code.
constexpr int kHold30s = 2, kHoldStop = 6;

// Picks one list row out of the flat list of drawn texts by its y: row 1 sits at 0, row 2 at 200,
// row 3 at 400. The match is exact and the result keeps drawing order, so a changed row height
// leaves the result empty.
QStringList rowTexts(BandScanRig& rig, int row) {
    QStringList l;
    for (const DrawnText& t : rig.get<PictureBox>("Picture5")->texts())
        if (t.y == (row - 1) * 200.0) l << QStringLiteral("%1:%2").arg(t.x).arg(t.text);
    return l;
}

// The cases pin the order of the checks: with nothing typed and no mode chosen, the range message
// comes first, and the mode is complained of only once range and step pass.
TEST(ScanPlan, AddingChecksInOrderAndLeavesThePlanAsItWasOnEveryRefusal) {
    struct Case {
        const char* what;
        QString start, end, step;
        int mode;              // Combo1 entry, -1 untouched
        const char* message;   // empty: accepted
        // A bad range empties both boxes, as an accepted one does. A bad step or mode leaves the
        // typed frequencies in place.
        bool boxesEmptied;     // Text1 and Text2 empty after it
    };
    const Case cases[] = {
        {"start equal to end", "145", "145", "25", kNfm6, "диапазон отсутсвует", true},
        {"start above end", "146", "145", "25", kNfm6, "диапазон отсутсвует", true},
        {"nothing typed", "", "", "", -1, "диапазон отсутсвует", true},
        {"start below 0", "-5", "10", "25", kNfm6, "диапазон отсутсвует", true},
        {"end above 3300", "3000", "3300.5", "25", kNfm6, "диапазон отсутсвует", true},
        {"step 0", "100", "101", "0", kNfm6, "неверный шаг диапазона сканирования", false},
        {"no step", "100", "101", "", kNfm6, "неверный шаг диапазона сканирования", false},
        {"step of 0.5 kHz", "100", "101", "0.5", kNfm6, "неверный шаг диапазона сканирования", false},
        {"mode never chosen", "100", "101", "25", -1, "неверная модуляция", false},
        {"start 0 is a start", "0", "30", "1", kNfm6, "", true},
        {"end at 3300", "3299", "3300", "1", kSw6, "", true},
        {"step 1 kHz", "100", "101", "1", kNfm6, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh rig, because a range accepted earlier would raise the start of
        // the next one to its own end.
        BandScanRig rig;
        rig.addRange(c.start, c.end, c.step, c.mode, -1);
        const bool accepted = QString::fromUtf8(c.message).isEmpty();
        // The whole message list is compared, so a second message after the first refusal would
        // also fail.
        EXPECT_EQ(rig.messages(), accepted ? QStringList() : QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(rig.station().plan.planCount, accepted ? 1 : 0);
        EXPECT_EQ(rig.text("Text1").isEmpty(), c.boxesEmptied);
        EXPECT_EQ(rig.text("Text2").isEmpty(), c.boxesEmptied);
        if (c.boxesEmptied) {
            EXPECT_EQ(rig.station().plan.activeRange.startMHz, 0);
            EXPECT_EQ(rig.station().plan.activeRange.endMHz, 0);
        }
        // Only the case of the letters differs here, and the comparison is case-sensitive.
        EXPECT_EQ(rig.text("Text15"), accepted ? "шп" : "ШП");
        EXPECT_EQ(rig.get<PictureBox>("Picture5")->texts().empty(), !accepted);
    }
}

// The plan counts from 1, so scanPlan[2] is the second range. Its typed start of 105 lies inside
// 100 to 110 and becomes 110. The step is typed in kHz and stored in MHz: 12.5 becomes 0.0125.
TEST(ScanPlan, AStartBelowTheLastEndIsRaisedToIt) {
    BandScanRig rig;
    rig.addRange("100", "110", "25");
    rig.addRange("105", "120", "12.5", kAm15);
    ASSERT_EQ(rig.station().plan.planCount, 2);
    EXPECT_EQ(rig.station().plan.scanPlan[2].startMHz, 110);
    EXPECT_EQ(rig.station().plan.scanPlan[2].stepMHz, 0.0125);
    EXPECT_EQ(rowTexts(rig, 2).mid(0, 5),
              (QStringList{"0: 110 ", "1000: 120 ", "2000: 12.5 ", "2850:AM", "3700:15 кГц"}));
    EXPECT_TRUE(rig.messages().isEmpty());

    // Raised to 120, the start meets the end: refused, both boxes emptied.
    rig.addRange("50", "120", "25");
    // The list was empty before this attempt, so the single message belongs to the third range.
    EXPECT_EQ(rig.messages(), QStringList{"диапазон отсутсвует"});
    EXPECT_EQ(rig.station().plan.planCount, 2);
}

TEST(ScanPlan, TheListShowsEveryColumnAtItsPlace) {
    BandScanRig rig;
    // The bars run from 0 down to -255 and the value is negated. The percentage is cut, not
    // rounded, to one decimal: 128 / 255 is 50.196%, shown as 50.1%.
    rig.moveBar("VScroll3", -128); // squelch 128
    EXPECT_EQ(rig.text("Text15"), "50.1%");
    rig.moveBar("VScroll7", -51); // threshold 20%
    EXPECT_EQ(rig.text("Text15"), "20%");
    rig.press("Command99"); // antenna off for the new range
    rig.addRange("144", "146", "25", kWfm230, kHold30s);
    EXPECT_EQ(rowTexts(rig, 1), (QStringList{"0: 144 ", "1000: 146 ", "2000: 25 ", "2850:WFM", "3700:230 кГц",
                                             "4700:выкл", "5400:30 сек", "6300:50.1%", "7000:20%"}));
    // rowTexts drops colour and font, so they are read from the first text drawn.
    const DrawnText& first = rig.get<PictureBox>("Picture5")->texts().front();
    EXPECT_EQ(first.color, QColor(0xC0, 0xFF, 0xFF));
    EXPECT_TRUE(first.bold);
    EXPECT_EQ(first.size, 10);
    const ScanRange& r = rig.station().plan.scanPlan[1];
    // Squelch is stored as the raw bar value, 128, while the threshold is stored as the
    // percentage, 20.
    EXPECT_EQ(r.squelch, 128);
    EXPECT_EQ(r.antenna, 1);
    EXPECT_EQ(r.holdCode, 2);
    EXPECT_EQ(r.thresholdPct, 20);
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.filter, 4);
    EXPECT_EQ(rig.station().plan.currentRange, 1);
    EXPECT_TRUE(rig.station().plan.freshStart);
    EXPECT_EQ(rig.text("Text3"), "");
}

// A squelch of -1 marks a case that moves the threshold bar, where the squelch is not compared.
TEST(ScanPlan, PercentReadOutOfTheBarsAtTheirEnds) {
    struct Case {
        const char* bar;
        int value;
        const char* shown;
        int squelch;
    };
    const Case cases[] = {{"VScroll3", -255, "100%", 255}, {"VScroll3", 0, "0%", 0}, {"VScroll7", -255, "100%", -1}};
    BandScanRig rig(LocaleGuard::comma());
    // The smallest move shows the cut again: 1 / 255 is 0.39%, shown as 0,3%.
    rig.moveBar("VScroll3", -1);
    EXPECT_EQ(rig.text("Text15"), "0,3%"); // the regional separator
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        rig.moveBar(c.bar, c.value);
        EXPECT_EQ(rig.text("Text15"), c.shown);
        if (c.squelch >= 0) {
            EXPECT_EQ(rig.station().plan.activeRange.squelch, c.squelch);
        }
    }
}

// The hold code goes 0, 6, 6: the third range inherits the 6 of the second, since the typed text
// selects no entry.
TEST(ScanPlan, HoldChoiceLeftAtItsInitialTextKeepsThePreviousCode) {
    BandScanRig rig;
    rig.addRange("100", "101", "25", kNfm6, -1); // Combo3 still shows the Cyrillic "0 сек"
    EXPECT_EQ(rig.station().plan.scanPlan[1].holdCode, 0);
    rig.addRange("101", "102", "25", kNfm6, kHoldStop);
    EXPECT_EQ(rig.station().plan.scanPlan[2].holdCode, 6);
    // Typed back to the Cyrillic text: no entry, the code stays.
    auto* hold = rig.get<QComboBox>("Combo3");
    hold->lineEdit()->selectAll();
    BandScanRig::typeText(hold->lineEdit(), QStringLiteral("0 сек"));
    // Makes sure the typed text really stands in the box; otherwise the kept code would prove
    // nothing.
    ASSERT_EQ(hold->currentText(), "0 сек");
    rig.addRange("102", "103", "25", kNfm6, -1);
    EXPECT_EQ(rig.station().plan.scanPlan[3].holdCode, 6);
    EXPECT_EQ(rowTexts(rig, 3).filter(QStringLiteral("5400:")), QStringList{"5400:стоп"});
}

TEST(ScanPlan, DeleteAndClear) {
    BandScanRig rig;
    rig.addRange("100", "101", "25");
    rig.addRange("101", "102", "25");
    // Switched on by hand, so that the delete button has a running timer to stop.
    rig.window->timers().setEnabled("Timer3", true);
    rig.press("Command56");
    EXPECT_FALSE(rig.window->timers().isEnabled("Timer3"));
    EXPECT_EQ(rig.station().plan.planCount, 1);
    // Deleting takes the last range and leaves the first one listed.
    EXPECT_TRUE(rowTexts(rig, 2).isEmpty());
    EXPECT_FALSE(rowTexts(rig, 1).isEmpty());
    // The second of these two presses meets an empty plan, and the count must stay at 0, not drop
    // to -1.
    rig.press("Command56");
    rig.press("Command56");
    EXPECT_EQ(rig.station().plan.planCount, 0);
    EXPECT_EQ(rig.station().plan.currentRange, 0);
    EXPECT_TRUE(rig.get<PictureBox>("Picture5")->texts().empty());

    rig.addRange("100", "101", "25");
    rig.addRange("101", "102", "25");
    rig.press("Command62");
    EXPECT_EQ(rig.station().plan.planCount, 0);
    // Clearing must wipe the records as well as the count, since the stored ends are what later
    // starts are raised to.
    EXPECT_EQ(rig.station().plan.scanPlan[2].endMHz, 0);
    EXPECT_TRUE(rig.get<PictureBox>("Picture5")->texts().empty());
    // The frame redraw draws the (empty) list again.
    rig.fire("Timer1");
    EXPECT_TRUE(rig.get<PictureBox>("Picture5")->texts().empty());
    // A new range starts from the empty plan, not from the end of a cleared one.
    rig.addRange("50", "60", "25");
    // Had the old end of 102 survived, the start of 50 would be raised above the end of 60 and the
    // range refused.
    EXPECT_EQ(rig.station().plan.scanPlan[1].startMHz, 50);
}

TEST(ScanPlan, TheHundredAndFirstRangeIsRefusedBeforeAnythingElse) {
    BandScanRig rig;
    // The ranges join end to end, from 100-101 to 199-200, so no start is raised and none is
    // refused.
    for (int i = 0; i < 100; ++i) rig.addRange(QString::number(100 + i), QString::number(101 + i), "25");
    ASSERT_EQ(rig.station().plan.planCount, 100);
    ASSERT_TRUE(rig.messages().isEmpty());
    // 300 to 301 lies above the last end of 200 and is valid in itself, which leaves the full plan
    // as the only ground for refusal.
    rig.type("Text1", "300");
    rig.type("Text2", "301");
    rig.type("Text3", "25");
    rig.press("Command61");
    EXPECT_EQ(rig.messages(), QStringList{"План сканирования заполнен: не более 100 диапазонов"});
    EXPECT_EQ(rig.station().plan.planCount, 100);
    EXPECT_EQ(rig.text("Text1"), "300"); // nothing else ran
    // The hundredth slot still holds the range added with i = 99, so the refused one has not
    // overwritten it.
    EXPECT_EQ(rig.station().plan.scanPlan[100].startMHz, 199);
}

} // namespace
} // namespace zorvan::test
