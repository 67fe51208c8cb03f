// The spectrum view on the real window: geometry, grid, the view controls
// driven by mouse and keys, the replay of the result table read back from the
// picture's pixels, the live entries, the gain bar and the mark click.
#include "passes_rig.h"

#include "bandscan/spectrum_view.h"
#include "panel/status_display.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

constexpr int kNfm6 = 4;
// Pixels read back from a picture carry no alpha.
constexpr QRgb rgb(int r, int g, int b) { return QRgb(r << 16 | g << 8 | b); }
constexpr QRgb kWhite = rgb(255, 255, 255);

// From 510 to 1530 the ramp changes one colour component at a time over legs of 255: at 600 red
// has fallen to 765 - 600 = 165. A component above the clamp jumps to 255, so 507 gives green 252
// with clamp 255 but full green with clamp 250. Indexes outside the ramp keep its end colours.
TEST(SpectrumView, ColourRampRunsFromRedToMagentaWithItsClamp) {
    struct Case {
        int b, clamp;
        QRgb colour;
    };
    const Case cases[] = {
        {0, 250, qRgb(255, 0, 0)},      {-400, 250, qRgb(255, 0, 0)}, {510, 250, qRgb(255, 255, 0)},
        {600, 250, qRgb(165, 255, 0)},  {765, 250, qRgb(0, 255, 0)},  {1020, 250, qRgb(0, 255, 255)},
        {1275, 250, qRgb(0, 0, 255)},   {1530, 250, qRgb(255, 0, 255)}, {1600, 250, qRgb(255, 0, 255)},
        {762, 250, qRgb(3, 255, 0)},    {507, 255, qRgb(255, 252, 0)}, {507, 250, qRgb(255, 255, 0)},
        {505, 250, qRgb(255, 250, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelColour(c.b, c.clamp), c.colour) << c.b << " " << c.clamp;
    // The index is half the distance of the level below 3200, so louder means nearer red: level 0
    // gives 1600 and 4000 gives -400. For 3199 the remaining half comes out as 0.
    EXPECT_EQ(ColourIndexOfLevel(4000), -400);
    EXPECT_EQ(ColourIndexOfLevel(0), 1600);
    EXPECT_EQ(ColourIndexOfLevel(3199), 0);
}

// The span shrinks with the zoom but never below 1 MHz, and half of 3299 comes out as 1649. A
// centre too near an end slides the view instead of shrinking it: centred on 3200, the right edge
// stops at 3300 and the left one lands on 3300 - 1649 = 1651.
TEST(SpectrumView, GeometryOfZoomPanAndCentring) {
    struct Case {
        const char* what;
        int zoom, pan;
        bool centred;
        double centre;
        double left, right, grid;
    };
    const Case cases[] = {
        {"whole axis", 0, 0, false, 0, 0.01, 3299.01, 200},
        {"deepest zoom: 1 MHz", 32767, 0, false, 0, 0.01, 1.01, 0.2},
        {"deepest zoom panned right", 32767, 32767, false, 0, 3299.01, 3300.01, 0.2},
        {"half zoom centred on 145", 16384, 0, true, 145, 0.01, 1649.01, 100},
        {"half zoom centred near the top", 16384, 0, true, 3200, 1651, 3300, 100},
        {"half zoom panned to the middle", 16384, 16383, false, 0, 824.01, 2473.01, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewState v;
        v.zoomPosition = c.zoom;
        // The fraction is a separate field that the test must fill to match the bar position:
        // position 0 gives 1, 16384 gives 0.5 and 32767 gives 1 / 32768.
        v.zoomFraction = (32768 - c.zoom) / 32768.0;
        v.panPosition = c.pan;
        v.viewCentred = c.centred;
        v.viewCentreMHz = c.centre;
        ComputeViewGeometry(v);
        EXPECT_NEAR(v.viewLeftMHz, c.left, 1e-4);
        EXPECT_NEAR(v.viewRightMHz, c.right, 1e-4);
        // The scale is twips per MHz over a view 18700 twips wide.
        EXPECT_NEAR(v.viewScale, 18700 / (v.viewRightMHz - v.viewLeftMHz), 1e-9);
        EXPECT_EQ(v.gridStepMHz, c.grid);
    }
}

TEST(SpectrumView, FirstRedrawShowsTheWholeAxisWithItsGridLabels) {
    BandScanRig rig;
    rig.fire("Timer1");
    QStringList labels;
    for (const DrawnText& t : rig.get<PictureBox>("Picture1")->texts()) labels << t.text;
    QStringList expected;
    // The view starts at 0.01 MHz, so there is no label for 0. The 200 MHz grid gives 16 labels,
    // 200 to 3200.
    for (int f = 200; f <= 3200; f += 200) expected << QStringLiteral(" %1 ").arg(f);
    EXPECT_EQ(labels, expected);
    EXPECT_NEAR(rig.station().view.viewRightMHz, 3299.01, 1e-4);
    // Timer1 draws the empty view once, switches itself off and hands over to Timer10, which
    // replays the table.
    EXPECT_TRUE(rig.window->timers().isEnabled("Timer10"));
    EXPECT_FALSE(rig.window->timers().isEnabled("Timer1"));
    // Grid line at 1000 MHz and the baseline, in the picture's black.
    const ViewState& v = rig.station().view;
    PictureBox* p = rig.get<PictureBox>("Picture1");
    // A frequency's x is the scale times its distance from the left edge. The baseline lies at y
    // 3200.
    EXPECT_EQ(p->pixelAtTwips(v.viewScale * (1000 - v.viewLeftMHz), 1500), rgb(0, 0, 0));
    EXPECT_EQ(p->pixelAtTwips(9000, 3200), rgb(0, 0, 0));
    EXPECT_EQ(p->pixelAtTwips(9000, 3000), kWhite);
    // The legend: red at the top, magenta at the bottom.
    PictureBox* legend = rig.get<PictureBox>("Picture11");
    EXPECT_EQ(legend->pixelAtTwips(150, 20), rgb(255, 0, 0));
    // The legend takes 3.52 twips for each colour index. At index 1529 red has reached 1529 - 1275
    // = 254.
    EXPECT_EQ(legend->pixelAtTwips(150, 3.52 * 1529), rgb(255, 0, 255)); // 254 is above the clamp
}

TEST(SpectrumView, ZoomAndPanBarsRespondToKeys) {
    BandScanRig rig;
    auto* zoom = rig.get<QScrollBar>("HScroll1");
    QTest::keyClick(zoom, Qt::Key_End);
    EXPECT_EQ(rig.station().view.zoomPosition, 32767);
    // The key only stores the position and requests a redraw; the view edges change when Timer1
    // fires.
    EXPECT_TRUE(rig.window->timers().isEnabled("Timer1"));
    rig.fire("Timer1");
    EXPECT_NEAR(rig.station().view.viewRightMHz - rig.station().view.viewLeftMHz, 1, 1e-6);
    auto* pan = rig.get<QScrollBar>("HScroll2");
    QTest::keyClick(pan, Qt::Key_End);
    rig.fire("Timer1");
    EXPECT_NEAR(rig.station().view.viewLeftMHz, 3299.01, 1e-3);
    // The pan bar is still at its right end here, yet the full span must come back.
    QTest::keyClick(zoom, Qt::Key_Home);
    rig.fire("Timer1");
    EXPECT_NEAR(rig.station().view.viewRightMHz - rig.station().view.viewLeftMHz, 3299, 1e-3);
}

// The mark of 145.525 is kept as a centre of 145, whole MHz. Half a span is 824.5, so centring
// there would put the left edge below zero, and the view stops at 0.01.
TEST(SpectrumView, CentringButtons) {
    BandScanRig rig;
    ViewState& v = rig.station().view;
    v.zoomPosition = 16384;
    v.zoomFraction = 0.5;
    v.markMHz = 145.525f;
    rig.press("Command46"); // "закрепить"
    rig.fire("Timer1");
    EXPECT_EQ(v.viewCentreMHz, 145);
    EXPECT_NEAR(v.viewLeftMHz, 0.01, 1e-6);
    EXPECT_NEAR(v.viewRightMHz, 1649.01, 1e-4);

    // ">" moves right by half a span until the right edge is 3300.
    const double rights[] = {2473.51, 3298.01, 3300, 3300};
    for (double right : rights) {
        rig.press("Command67");
        rig.fire("Timer1");
        EXPECT_NEAR(v.viewRightMHz, right, 1e-3);
    }
    // The extra press at the edge must not pile up: a single step back already moves the view to
    // 2475.5.
    rig.press("Command64"); // "<": back by half a span
    rig.fire("Timer1");
    EXPECT_NEAR(v.viewRightMHz, 3300 - 824.5, 1e-3);
}

// Moving the bar up, to negative values, raises the gain, and 0 is neutral. The curve is not a
// straight line: -50 gives 1.95, while the midpoint between 1 and 3.37 would be 2.185.
TEST(SpectrumView, GainBarSetsTheLevelGain) {
    BandScanRig rig;
    BandScanRig::moveBarTo(rig.get<QScrollBar>("VScroll6"), -100);
    EXPECT_DOUBLE_EQ(rig.station().view.levelGain, 3.37);
    BandScanRig::moveBarTo(rig.get<QScrollBar>("VScroll6"), 100);
    EXPECT_DOUBLE_EQ(rig.station().view.levelGain, 0.12);
    BandScanRig::moveBarTo(rig.get<QScrollBar>("VScroll6"), 0);
    EXPECT_DOUBLE_EQ(rig.station().view.levelGain, 1);
    EXPECT_DOUBLE_EQ(GainOfBar(-50), 1.95);
}

TEST(SpectrumView, MouseClickMarksTheFrequencyUnderThePointer) {
    ViewState v;
    v.viewLeftMHz = 100;
    v.viewRightMHz = 200;
    // Half of the 18700 twip width, so the middle of 100 to 200.
    v.pointerX = 9350;
    EXPECT_FLOAT_EQ(float(PointerMHz(v)), 150.0f);

    BandScanRig rig;
    ViewState& view = rig.station().view;
    view.viewLeftMHz = 100;
    view.viewRightMHz = 200;
    // Set by hand to agree with the edges, 18700 / 100, since no redraw has run to work it out.
    view.viewScale = 187;
    PictureBox* p = rig.get<PictureBox>("Picture1");
    QTest::mouseMove(p, QPoint(624, 100));
    // One pixel is 15 twips, so 624 becomes 9360. Moving the pointer only records it; the mark
    // waits for the click.
    EXPECT_EQ(view.pointerX, 9360);
    EXPECT_EQ(view.markMHz, 0);
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(624, 100));
    // 9360 / 187 is 50.0535, and the mark keeps whole kHz: 150.053.
    EXPECT_FLOAT_EQ(view.markMHz, 150.053f);
    EXPECT_FALSE(rig.window->timers().isEnabled("Timer3")); // a click tunes nothing
}

// With three passes of height 1000 the bands lie at 200 to 1200, 1200 to 2200 and 2200 to 3200.
// The probes sit 15 twips inside the edges, so a line that spills over or falls short shows up.
TEST(SpectrumView, ColourViewDrawsEachPassInItsOwnBand) {
    struct Case {
        const char* end;
        const char* step;
        double liveMHz; // a frequency in view where passes 1 and 2 stored nothing
    };
    const Case cases[] = {{"101", "25", 100.3}, {"103", "100", 100.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        PassesRig rig(c.end, c.step, c.liveMHz);
        ASSERT_EQ(rig.station().sweep.passCount, 3);
        ASSERT_EQ(rig.station().sweep.bandHeight, 1000);
        ASSERT_TRUE(rig.window->timers().isEnabled("Timer1"));
        rig.replay();
        // Timer10 turns itself off when the replay is done; pixels read earlier could miss
        // entries.
        ASSERT_FALSE(rig.window->timers().isEnabled("Timer10"));

        // The first loud entry of each pass off the grid lines, found in the table.
        const SweepState& s = rig.station().sweep;
        std::vector<ResultCell> loud;
        // Ten cells make a row, so this walks the first four rows in the order they were stored.
        for (int i = 0; i < 40; ++i) {
            const ResultCell& cell = s.resultTable.at(i / 10, i % 10);
            // Grid lines lie every 0.2 MHz here and would hide the entry's colour: 100.2 gives
            // 100200, divisible by 200, and is skipped, while 100.3 is kept.
            const bool onGridLine = std::llround(cell.frequencyMHz * 1000) % 200 == 0;
            // Level 0 is silence and 4000 or more is a pass marker. The next line wants a level
            // more than 100 away from the last one found, so the two entries get clearly different
            // colours.
            if (cell.level > 0 && cell.level < 4000 && !onGridLine &&
                (loud.empty() || std::abs(loud.back().level - cell.level) > 100))
                loud.push_back(cell);
        }
        ASSERT_EQ(loud.size(), 2u);
        // LevelColour sets the alpha bits, which pixels read back lack, so they are masked off
        // before comparing.
        const QRgb pass1 = LevelColour(ColourIndexOfLevel(loud[0].level), 250) & 0xFFFFFF;
        const QRgb pass2 = LevelColour(ColourIndexOfLevel(loud[1].level), 250) & 0xFFFFFF;
        ASSERT_NE(pass1, pass2);
        for (double y : {215.0, 700.0, 1185.0}) {
            EXPECT_EQ(rig.pixel(loud[0].frequencyMHz, y), pass1) << y;
        }
        for (double y : {1215.0, 1700.0, 2185.0}) {
            EXPECT_EQ(rig.pixel(loud[1].frequencyMHz, y), pass2) << y;
        }
        // Pass 3 has nothing yet; above the grid nothing is drawn.
        EXPECT_EQ(rig.pixel(loud[1].frequencyMHz, 2700), kWhite);
        EXPECT_EQ(rig.pixel(loud[1].frequencyMHz, 150), kWhite);
        // Pass markers are red.
        EXPECT_EQ(rig.pixel(s.resultTable.at(0, 0).frequencyMHz, 700), rgb(255, 0, 0));

        // A live entry of pass 3 rises from the baseline to 2190 once its sound is in.
        const double f = c.liveMHz;
        // Runs the scan until the newest log entry is the wanted frequency. The guard ends the
        // loop if it never comes, and the assertion after it then fails.
        for (int guard = 0; guard < 200 && s.signalLog[1] != f; ++guard)
            rig.sound.tick("Timer3", 30);
        ASSERT_DOUBLE_EQ(s.signalLog[1], f);
        ASSERT_GT(rig.xOf(f), 0);
        ASSERT_LT(rig.xOf(f), 18700);
        // Pass 2 stored nothing at this frequency, so its band must be blank for the checks below
        // to speak of pass 3 alone.
        ASSERT_EQ(rig.pixel(f, 1700), kWhite);
        EXPECT_NE(rig.pixel(f, 2300), kWhite);
        EXPECT_NE(rig.pixel(f, 3150), kWhite);
        EXPECT_EQ(rig.pixel(f, 2100), kWhite);
    }
}

// A range with a smaller step begins below the last frequency of the range
// before it (that one ends one step past its end): still the same pass.
TEST(SpectrumView, ARangeWithASmallerStepStartsNoNewBand) {
    // The first range runs one 25 kHz step past 100.1, to 100.125, and the second begins at 100.1.
    // The frequency falls although the pass goes on, so a fall alone must not open a new band.
    BandScanRig rig;
    rig.addRange("100", "100.1", "25", kNfm6, 0);
    rig.addRange("100.1", "100.2", "5", kNfm6, 0);
    ReceiverSound sound(rig, [](double, qint64) { return 20000; }); // heard on every step
    sound.advance(100);
    rig.press("Command47");
    const SweepState& s = rig.station().sweep;
    for (int guard = 0; guard < 200 && s.passCount < 2; ++guard)
        sound.tick("Timer3", 30);
    ASSERT_EQ(s.passCount, 2);
    sound.tick("Timer3", 30); // pass 2's marker
    // Range 2's first entry lies below range 1's last one.
    bool fallWithoutMarker = false;
    // Treats rows and slots as one running index up to the last stored cell, starting at 1 because
    // each cell is compared with the one before it. Index 10, for example, compares row 1 slot 0
    // with row 0 slot 9.
    for (int i = 1; i <= s.resultRow * 10 + s.resultSlot; ++i) {
        const ResultCell& c = s.resultTable.at(i / 10, i % 10);
        const ResultCell& before = s.resultTable.at((i - 1) / 10, (i - 1) % 10);
        fallWithoutMarker = fallWithoutMarker ||
                            (c.frequencyMHz != 0 && c.frequencyMHz < before.frequencyMHz && c.level < 4000);
    }
    // Checks that the table really contains the fall between ranges; without it the band check at
    // the end would pass for nothing.
    ASSERT_TRUE(fallWithoutMarker);
    rig.fire("Timer1");
    // Timer10 replays the table a batch at a time, so it is fired until it switches itself off,
    // with a cap against an endless loop.
    for (int guard = 0; guard < 400 && rig.window->timers().isEnabled("Timer10"); ++guard) rig.fire("Timer10");
    ASSERT_FALSE(rig.window->timers().isEnabled("Timer10"));
    // Pass 1 in the first band, pass 2 in the second.
    EXPECT_EQ(rig.station().view.bandBottom, 2 * s.bandHeight);
}

// A line rises from the baseline at 3200 by 0.8 twips per unit of level, so level 2000 ends at y
// 1600. A marker's level of 4000 covers the full 3200 and reaches the top.
TEST(SpectrumView, AmplitudeViewDrawsLevelsAsRedLinesAndMarkersReachTheTop) {
    PassesRig rig("101", "25");
    rig.press("Command50");
    EXPECT_EQ(rig.station().view.spectrumStyle, 1);
    rig.replay();
    const SweepState& s = rig.station().sweep;
    const double marker = s.resultTable.at(0, 0).frequencyMHz;
    EXPECT_EQ(rig.pixel(marker, 20), rgb(255, 0, 0));
    EXPECT_EQ(rig.pixel(marker, 3150), rgb(255, 0, 0));
    const ResultCell& loud = s.resultTable.at(0, 1);
    ASSERT_GT(loud.level, 1000);
    // Probes 30 twips on either side of the expected tip: red just below it, white just above.
    EXPECT_EQ(rig.pixel(loud.frequencyMHz, 3200 - 0.8 * loud.level + 30), rgb(255, 0, 0));
    EXPECT_EQ(rig.pixel(loud.frequencyMHz, 3200 - 0.8 * loud.level - 30), kWhite);
    rig.press("Command51");
    EXPECT_EQ(rig.station().view.spectrumStyle, 0);
}

TEST(SpectrumView, ReplayStopsAtTheEndOfTheTableAndChannelMarksStayInTheirs) {
    BandScanRig rig;
    SweepState& s = rig.station().sweep;
    // The row count claims far more rows than the table has, so the replay must stop at kRows by
    // itself.
    s.rowsComplete = 1e9f; // as if a file had said so
    s.resultTable.at(ResultTable::kRows - 1, 9) = ResultCell{1000, 100};
    auto& channels = rig.station().channels;
    channels.channelTable[0] = ChannelRecord{1000, 1};
    channels.channelTable[3000] = ChannelRecord{2000, 0};
    // The channel count is overstated in the same way, with only two records filled in here.
    channels.channelCount = 100000;
    rig.fire("Timer1");
    int ticks = 0;
    // The cap of 1000 ticks turns a replay that never ends into a failed count below.
    while (rig.window->timers().isEnabled("Timer10") && ticks < 1000) {
        rig.fire("Timer10");
        ++ticks;
    }
    // Rows divided by rows per tick, rounded up, so a last partial batch still takes a tick: 10
    // rows at 4 per tick would need 3.
    EXPECT_EQ(ticks, (ResultTable::kRows + kReplayRowsPerTick - 1) / kReplayRowsPerTick);
    EXPECT_EQ(rig.station().view.replayRow, ResultTable::kRows);
    PictureBox* p = rig.get<PictureBox>("Picture1");
    const ViewState& v = rig.station().view;
    // Channel marks are read at y 3300, below the baseline. The record's second value picks the
    // colour: 1 gives green, 0 gives violet.
    EXPECT_EQ(p->pixelAtTwips(v.viewScale * (1000 - v.viewLeftMHz), 3300), rgb(0, 200, 0));
    EXPECT_EQ(p->pixelAtTwips(v.viewScale * (2000 - v.viewLeftMHz), 3300), rgb(200, 0, 200));
    EXPECT_NE(p->pixelAtTwips(v.viewScale * (1000 - v.viewLeftMHz), 1000), kWhite);
}

} // namespace
} // namespace zorvan::test
