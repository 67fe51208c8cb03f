// The status display Picture3 and Text9, read back from what was drawn.
#include "panel/status_display.h"
#include "panel_rig.h"

#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Ordinary text is expected in kGreen; kRed is for automatic recording switched on and for the
// line of a running recording.
const QColor kGreen(0x80, 0xFF, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

// Tunes through the free entry box, the way an operator gives an exact value.
void tuneTo(PanelRig& rig, double mhz) {
    // Puts the number straight into the tuning state, with no text to parse, so a value such as
    // 145.50099999999998 reaches TuneAndRedraw with all its digits.
    rig.station().tuning.tuneMHz = mhz;
    TuneAndRedraw(rig.station());
}

TEST(StatusDisplay, FrequencyLinesArePaddedFromWholeHertz) {
    struct Case {
        double mhz;
        const char* mhzLine;
        const char* khzLine;
    };
    // The megahertz number is padded with blanks to five characters. The kilohertz line starts
    // with a blank, then has zeros for the missing digits, another blank and the number: 5 gives "
    // 00 5", 50 gives " 0 50", and 500 needs no zeros.
    const Case cases[] = {
        {7.005, "    7 Mгц", " 00 5 Кгц"},
        {145.05, "  145 Mгц", " 0 50 Кгц"},
        {1296.5, " 1296 Mгц", "  500 Кгц"},
        {0.001, "    0 Mгц", " 00 1 Кгц"},
        // A hair below a whole kHz still shows the kHz the receiver is sent.
        {145.50099999999998, "  145 Mгц", "  501 Кгц"},
        {3300, " 3300 Mгц", " 00 0 Кгц"},
    };
    PanelRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mhz);
        tuneTo(rig, c.mhz);
        // One rig serves all cases, so finding exactly one text at this place also shows that the
        // line of the case before is gone.
        EXPECT_EQ(rig.textsAt("Picture3", 500, 800), QStringList{QString::fromUtf8(c.mhzLine)});
        EXPECT_EQ(rig.textsAt("Picture3", 3000, 800), QStringList{QString::fromUtf8(c.khzLine)});
        const DrawnText* m = rig.drawnAt("Picture3", 500, 800);
        ASSERT_NE(m, nullptr);
        // Four digits take a smaller size (see the gap test below).
        if (c.mhz < 1000) {
            EXPECT_EQ(m->size, 30);
        }
        EXPECT_TRUE(m->bold);
        EXPECT_EQ(m->color, kGreen);
    }
}

// The megahertz line ends before the kilohertz line begins, at every
// frequency: the image shows no ink where the kilohertz line's leading blank
// stands, and both lines stay at their places.
TEST(StatusDisplay, MegahertzAndKilohertzKeepAGapAtEveryFrequency) {
    PanelRig rig;
    PictureBox* p = rig.picture("Picture3");
    // Covers one to four megahertz digits, with 999.999 and 1000.0 on both sides of the change to
    // the smaller size.
    for (double mhz : {0.001, 9.999, 99.999, 145.025, 999.999, 1000.0, 1296.005, 1999.999, 2999.999, 3300.0}) {
        SCOPED_TRACE(mhz);
        tuneTo(rig, mhz);
        const DrawnText* m = rig.drawnAt("Picture3", 500, 800);
        const DrawnText* k = rig.drawnAt("Picture3", 3000, 800);
        ASSERT_NE(m, nullptr);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->size, 30);
        EXPECT_GE(m->size, 20) << "still a large line";
        EXPECT_LT(m->pixels.right(), k->pixels.left());
        // The ink count below relies on this blank: without it the first digit's own pixels would
        // be counted as an overlap.
        ASSERT_TRUE(k->text.startsWith(' '));
        const QImage& img = p->image();
        // The bottom left pixel serves as the background colour that the scanned area is compared
        // with.
        const QRgb back = img.pixel(0, img.height() - 1);
        int ink = 0;
        // Looks at the first six pixel columns of the kilohertz line. The text box may reach below
        // the picture, so y is also held inside the image.
        for (int x = k->pixels.left(); x <= k->pixels.left() + 5; ++x)
            for (int y = k->pixels.top(); y <= k->pixels.bottom() && y < img.height(); ++y)
                if (img.pixel(x, y) != back) ++ink;
        EXPECT_EQ(ink, 0) << "pixels inked at the start of the kilohertz line";
    }
}

TEST(StatusDisplay, StepLineShowsWholeKilohertz) {
    struct Case {
        double stepMHz;
        const char* line;
    };
    // The step is rounded to whole kilohertz, not cut: 0.0029999999999999996 MHz must show 3,
    // where cutting would give 2. Steps above 1 MHz stay in kilohertz, so 1.5 shows 1500.
    const Case cases[] = {
        {0, "    0  Кгц"},
        {0.003, "    3  Кгц"},
        {0.025, "   25  Кгц"},
        {0.125, "  125  Кгц"},
        {1.5, " 1500  Кгц"},
        {0.0029999999999999996, "    3  Кгц"},
    };
    PanelRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepMHz);
        rig.station().tuning.tuneStepMHz = c.stepMHz;
        DrawStatusPanel(rig.station());
        EXPECT_EQ(rig.textsAt("Picture3", 4500, 3000), QStringList{QString::fromUtf8(c.line)});
    }
}

TEST(StatusDisplay, BeforeAnyChoiceModeFilterAndSquelchAreEmpty) {
    WindowRig rig; // fresh: nothing chosen, port never opened
    DrawStatusPanel(rig.station());
    auto* p = rig.get<PictureBox>("Picture3");
    QStringList at2550, at1950;
    // Picks texts by row alone, so a stray value is caught at any x. Row 2550 holds the filter and
    // mode values, row 1950 the squelch number and its percent sign.
    for (const auto& t : p->texts()) {
        if (t.y == 2550) at2550 << t.text;
        if (t.y == 1950) at1950 << t.text;
    }
    EXPECT_TRUE(at2550.isEmpty()) << at2550.join('|').toStdString();
    // The percent sign is drawn even when there is no number before it, and so are the three
    // captions checked below.
    EXPECT_EQ(at1950, QStringList{"%"});
    EXPECT_TRUE(p->allText().contains("фильтр"));
    EXPECT_TRUE(p->allText().contains("модуляция"));
    EXPECT_TRUE(p->allText().contains("ШП"));
}

TEST(StatusDisplay, DateTimeAndLabelsAtTheirPlaces) {
    PanelRig rig;
    rig.clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
    // The codes are turned into words for the display: mode 05 reads NFM and filter 02 reads 15
    // кгц. The squelch text is shown as it stands.
    rig.station().tuning.modeCode = "05";
    rig.station().tuning.filterCode = "02";
    rig.station().panel.squelchPercentText = "50.1";
    DrawStatusPanel(rig.station());

    struct Item {
        double x, y;
        const char* text;
        double size;
    };
    // Day, month, hour, minute and second keep a leading zero, and the year has two digits:
    // 9:07:03 reads 09-07-03.
    const Item items[] = {
        {4000, 20, "дата    05-03-24", 10}, {4000, 200, "время  09-07-03", 10}, {100, 2300, "фильтр", 10},
        {100, 2550, "15 кгц", 10},          {4500, 2300, "модуляция", 10},      {4500, 2550, "NFM", 10},
        {100, 1700, "ШП", 10},              {100, 1950, "50.1", 10},            {530, 1950, "%", 10},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.text);
        const DrawnText* d = rig.drawnAt("Picture3", i.x, i.y);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->text, QString::fromUtf8(i.text));
        EXPECT_EQ(d->size, i.size);
        EXPECT_TRUE(d->bold);
        EXPECT_EQ(d->color, kGreen);
    }
}

TEST(StatusDisplay, AutomaticRecordingAndRecordingLines) {
    struct Case {
        int autoEnabled;
        bool recording;
        const char* autoLine;
        QColor autoColor;
    };
    // The two lines are independent: the last case records while automatic recording is off, as a
    // recording started by hand does.
    const Case cases[] = {
        {1, false, "автомат записи включен", kRed},
        {0, false, "автомат записи выключен", kGreen},
        {0, true, "автомат записи выключен", kGreen},
    };
    PanelRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoLine);
        rig.station().recorder.autoRecordEnabled = c.autoEnabled;
        rig.station().recorder.recordState = c.recording;
        DrawStatusPanel(rig.station());
        const DrawnText* a = rig.drawnAt("Picture3", 100, 10);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text, QString::fromUtf8(c.autoLine));
        EXPECT_EQ(a->color, c.autoColor);
        // A null result means nothing was drawn at this place, which is what is expected while no
        // recording runs.
        const DrawnText* r = rig.drawnAt("Picture3", 0, 90);
        if (c.recording) {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->text, "запись");
            EXPECT_EQ(r->color, kRed);
            EXPECT_EQ(r->size, 15);
        } else {
            EXPECT_EQ(r, nullptr);
        }
    }
}

// The shown frequency is left + pointerX / 18700 * (right - left), cut to whole kilohertz and
// without trailing zeros. For 100 to 200 MHz and pointerX 10 that is 100.0534..., shown as
// 100.053.
TEST(StatusDisplay, PointerFrequencyFollowsTheSpectrumRule) {
    struct Case {
        float left;
        double right;
        float pointerX;
        const char* shown;
    };
    const Case cases[] = {
        {100, 200, 9350, "150Мгц"},     // half way across 18700 twips
        {145.5f, 146.5, 187, "145.51Мгц"}, // 0.01 MHz in
        {100, 200, 10, "100.053Мгц"},   // 0.0534... kHz part dropped
        {0, 0, 5000, "0Мгц"},           // no span yet
    };
    PanelRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // All three view values are set before the draw, because the frequency is worked out from
        // them while the panel is drawn.
        rig.station().view.viewLeftMHz = c.left;
        rig.station().view.viewRightMHz = c.right;
        rig.station().view.pointerX = c.pointerX;
        DrawStatusPanel(rig.station());
        EXPECT_EQ(rig.textsAt("Picture3", 0, 3000), QStringList{QString::fromUtf8(c.shown)});
    }
}

TEST(StatusDisplay, BackgroundIsDarkRedAfterEveryRedraw) {
    PanelRig rig;
    // The frequency and its texts are drawn first, so the colour is checked on a display in normal
    // use and not on an empty picture.
    tuneTo(rig, 145.5);
    // A corner no text reaches.
    EXPECT_EQ(rig.picture("Picture3")->pixelAtTwips(5800, 3300), 0x400000u);
}

TEST(StatusDisplay, Text9ShowsTheFrequencyInTheLocaleFormat) {
    struct Case {
        QLocale locale;
        double mhz;
        const char* shown;
    };
    // The value is rounded to whole kilohertz, so 145.50099999999998 shows 145.501. Only the
    // decimal sign follows the locale; 3300 has neither decimals nor a thousands separator.
    const Case cases[] = {
        {LocaleGuard::point(), 145.50099999999998, "145.501"},
        {LocaleGuard::comma(), 145.50099999999998, "145,501"},
        {LocaleGuard::comma(), 0.001, "0,001"},
        {LocaleGuard::point(), 3300, "3300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The locale is given when the rig is made, so each case needs a rig of its own.
        PanelRig rig(c.locale);
        tuneTo(rig, c.mhz);
        EXPECT_EQ(rig.text("Text9"), c.shown);
    }
}

TEST(StatusDisplay, TuneAndRedrawWritesOnlyAChangedCommand) {
    PanelRig rig;
    // Mode and filter codes are part of the tune command, so they are fixed first to make the
    // whole command predictable.
    rig.station().tuning.modeCode = "02";
    rig.station().tuning.filterCode = "02";
    tuneTo(rig, 145.5);
    EXPECT_EQ(rig.take(), tuneCommand("0145500000", "02", "02"));
    // The same frequency, mode and filter give the same command, which must not be sent again. The
    // display must still show the frequency, and only once.
    tuneTo(rig, 145.5);
    EXPECT_EQ(rig.take(), QByteArray());
    EXPECT_EQ(rig.textsAt("Picture3", 3000, 800), QStringList{"  500 Кгц"});
}

} // namespace
} // namespace zorvan::test
