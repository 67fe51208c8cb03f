/*
 * Drives PictureBox through its drawing calls and checks the result in image(), mostly by counting
 * one exact colour and taking its bounding rectangle. Coordinates go in as twips, 15 to a pixel,
 * while expected rectangles are in pixels. The fixture supplies a white box of known size, so red,
 * blue or green found in it came from the calls under test. Other tests add nested boxes for
 * sizes, a shown one for paint events, or a second box as the reference picture.
 */
#include "platform/picture_box.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <functional>
#include <cmath>
#include <limits>
#include <vector>

using namespace zorvan;

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kGreen(0x00, 0xC0, 0x00);

// Where a colour was painted: its pixel count and bounding rectangle.
struct Painted {
    int count = 0;
    QRect bounds;
};

// Matches red, green and blue exactly and ignores alpha. Glyph edges blended with the background
// aren't counted. A colour that is absent leaves the bounds null.
Painted painted(const QImage& image, QColor c) {
    Painted p;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (c.rgb() & 0xFFFFFF)) {
                ++p.count;
                p.bounds |= QRect(x, y, 1, 1);
            }
    return p;
}

// A white box of 3000 x 1500 twips: 200 x 100 pixels.
class PictureBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        box.setGeometryTwips(0, 0, 3000, 1500);
        box.setBackColor(kWhite);
    }
    PictureBox box;
};

} // namespace

// Coordinates are divided by 15 and rounded down: y 200 is 13.3, row 13, and x 1499 is 99.9,
// column 99. Both ends are painted. With a scale width of 100, x 50 is half of 200 pixels, column
// 100, while y stays in twips: 1485 / 15 = 99.
TEST_F(PictureBoxTest, LinesLandOnThePixelsOfTheirTwips) {
    struct Case {
        const char* what;
        double scaleWidth;
        double x1, y1, x2, y2;
        QRect want; // pixels, corners inclusive
    };
    const std::vector<Case> cases = {
        {"vertical", 0, 300, 200, 300, 1200, QRect(QPoint(20, 13), QPoint(20, 80))},
        {"vertical drawn upwards", 0, 300, 1200, 300, 200, QRect(QPoint(20, 13), QPoint(20, 80))},
        {"horizontal", 0, 150, 749, 1499, 749, QRect(QPoint(10, 49), QPoint(99, 49))},
        {"vertical in a user scale", 100, 50, 0, 50, 1485, QRect(QPoint(100, 0), QPoint(100, 99))},
        {"clipped at the edges", 0, 2985, -3000, 2985, 9000, QRect(QPoint(199, 0), QPoint(199, 99))},
    };
    for (const auto& c : cases) {
        box.clear();
        // Set in each round so that the scale of 100 doesn't reach the next case; zero means plain
        // twips.
        box.setScaleWidth(c.scaleWidth);
        box.line(c.x1, c.y1, c.x2, c.y2, kRed);
        const Painted p = painted(box.image(), kRed);
        EXPECT_EQ(p.bounds, c.want) << c.what;
        // Bounds alone would miss gaps; for a line one pixel wide the rectangle's area is its
        // length.
        EXPECT_EQ(p.count, c.want.width() * c.want.height()) << c.what;
    }
}

// The far corner is painted too: 150 to 450 is columns 10 to 30, 21 of them, by 11 rows, 231
// pixels. Each corner is rounded by itself, so 164 to 179 covers columns 10 and 11. An int can't
// hold 1e30, so such values need limiting before conversion.
TEST_F(PictureBoxTest, FilledBoxesIncludeBothCorners) {
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        QRect want;
    };
    const std::vector<Case> cases = {
        {"plain", 150, 150, 450, 300, QRect(QPoint(10, 10), QPoint(30, 20))},
        {"corners swapped", 450, 300, 150, 150, QRect(QPoint(10, 10), QPoint(30, 20))},
        {"within one pixel", 164, 164, 179, 179, QRect(QPoint(10, 10), QPoint(11, 11))},
        {"partly outside", -150, -150, 150, 150, QRect(QPoint(0, 0), QPoint(10, 10))},
        {"far beyond every edge", -1e30, -1e30, 1e30, 1e30, QRect(QPoint(0, 0), QPoint(199, 99))},
    };
    for (const auto& c : cases) {
        box.clear();
        box.filledBox(c.x1, c.y1, c.x2, c.y2, kGreen);
        const Painted p = painted(box.image(), kGreen);
        EXPECT_EQ(p.bounds, c.want) << c.what;
        EXPECT_EQ(p.count, c.want.width() * c.want.height()) << c.what;
    }
}

TEST_F(PictureBoxTest, PointsAndDrawingsOutsideTheBox) {
    // 119 twips is 7.9 pixels, still column 7. The read below uses other twips of the same pixel,
    // 105 and 59, and must find this point.
    box.point(7 * 15 + 14, 3 * 15, kRed);
    const Painted p = painted(box.image(), kRed);
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(p.bounds, QRect(7, 3, 1, 1));
    EXPECT_EQ(box.pixelAtTwips(7 * 15, 3 * 15 + 14), kRed.rgb() & 0xFFFFFF);

    // Nothing of these reaches the image, and none of them may crash.
    box.clear();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // -1 / 15 has to round down to column -1; cutting towards zero would paint column 0. The next
    // call hits column 200, one past the last.
    box.point(-1, 0, kRed);
    box.point(3000, 0, kRed);
    // NaN compares false with any bound, so a plain range test can let it through, and converting
    // it to an int is undefined.
    box.point(nan, nan, kRed);
    box.line(1e30, 0, 1e30, 1500, kRed);
    box.line(nan, 0, nan, 1500, kRed);
    box.filledBox(4000, 0, 5000, 1500, kRed);
    EXPECT_EQ(painted(box.image(), kRed).count, 0);
}

// Each record keeps the font in force when its text was printed: the first must still say 12 and
// bold after both settings change. Its point, 300 by 450 twips, is pixel 20, 30.
TEST_F(PictureBoxTest, TextIsRecordedAndDrawnBelowRightOfItsPoint) {
    box.setFontSize(12);
    box.setFontBold(true);
    box.printText(300, 450, QStringLiteral("145"), kBlue);
    box.setFontSize(8.25);
    box.setFontBold(false);
    box.printText(1500, 0, QStringLiteral("Мгц"), kRed);

    ASSERT_EQ(box.texts().size(), 2u);
    const DrawnText& t = box.texts()[0];
    EXPECT_EQ(t.x, 300);
    EXPECT_EQ(t.y, 450);
    EXPECT_EQ(t.text, QStringLiteral("145"));
    EXPECT_EQ(t.color, kBlue);
    EXPECT_EQ(t.size, 12);
    EXPECT_TRUE(t.bold);
    EXPECT_FALSE(box.texts()[1].bold);
    EXPECT_EQ(box.allText(), QStringLiteral("145\nМгц"));

    // The glyphs sit inside the box that starts at the text's top-left corner.
    const Painted blue = painted(box.image(), kBlue);
    ASSERT_GT(blue.count, 0);
    // Fonts differ, so the limits are loose. At 15 twips a pixel an inch has 96 pixels and 12 pt
    // is 16 of them, which puts the lower limit at 30 + 32 = 62.
    EXPECT_GE(blue.bounds.left(), 20);
    EXPECT_GE(blue.bounds.top(), 30);
    EXPECT_LT(blue.bounds.left(), 24);
    EXPECT_LT(blue.bounds.bottom(), 30 + 2 * 16); // within two lines of a 12 pt font
    const Painted red = painted(box.image(), kRed);
    ASSERT_GT(red.count, 0);
    EXPECT_GE(red.bounds.left(), 100);
    EXPECT_GE(red.bounds.top(), 0);
}

TEST_F(PictureBoxTest, ClearEmptiesTheTextsAndRepaintsTheBackColour) {
    box.printText(0, 0, QStringLiteral("old"), kBlue);
    box.filledBox(0, 0, 1500, 750, kRed);
    box.clear();
    EXPECT_TRUE(box.texts().empty());
    EXPECT_EQ(box.allText(), QString());
    EXPECT_EQ(painted(box.image(), kWhite).count, 200 * 100);

    // A new back colour clears to that colour.
    box.printText(0, 0, QStringLiteral("old"), kBlue);
    // Works as a clear too, so a caller has to set the back colour before drawing.
    box.setBackColor(kGreen);
    EXPECT_TRUE(box.texts().empty());
    EXPECT_EQ(painted(box.image(), kGreen).count, 200 * 100);
}

TEST_F(PictureBoxTest, TheWidgetPaintsWhatTheImageHolds) {
    box.filledBox(150, 150, 450, 300, kRed);
    box.line(1500, 0, 1500, 1500, kBlue);
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), box.image().size());
    EXPECT_EQ(shown, box.image());
}

TEST_F(PictureBoxTest, ResizingKeepsTheDrawingAndFillsTheNewPartWithTheBackColour) {
    box.filledBox(0, 0, 2985, 1485, kRed); // the whole box
    box.setGeometryTwips(0, 0, 4500, 1500);
    box.ensurePolished();
    box.point(0, 0, kRed); // the image follows the new size at the next drawing
    ASSERT_EQ(box.image().width(), 300);
    EXPECT_EQ(painted(box.image(), kRed).bounds, QRect(0, 0, 200, 100));
    EXPECT_EQ(painted(box.image(), kWhite).count, 100 * 100);
}

// The twip width is stored, not worked back from pixels: 1879 gives 125 pixels, and 125 * 15 would
// return 1875. Negative widths become 0, and 3483 isn't cut to the meter's 3135.
TEST(PictureBoxGeometry, WidthInTwipsIsKeptExactlyAndThePixelsFollow) {
    struct Case {
        int widthTwips;
        int pixels;
    };
    // A bar inside a box whose scale width is 3135, as the level bars are.
    const std::vector<Case> cases = {{3483, 232}, {3135, 209}, {975, 65}, {1879, 125}, {14, 0}, {0, 0}, {-5, 0}};
    // Declared before its children so that they are destroyed first; a QWidget deletes the
    // children it still has, and these live on the stack.
    QWidget parent;
    PictureBox meter(&parent);
    meter.setGeometryTwips(7560, 240, 3135, 690);
    meter.setScaleWidth(3135);
    PictureBox bar(&meter);
    bar.setGeometryTwips(1080, 0, 975, 330);
    for (const auto& c : cases) {
        bar.setWidthTwips(c.widthTwips);
        EXPECT_EQ(bar.widthTwips(), std::max(0, c.widthTwips));
        EXPECT_EQ(bar.width(), c.pixels) << c.widthTwips;
        EXPECT_EQ(bar.geometry().topLeft(), QPoint(72, 0)) << c.widthTwips;
        EXPECT_EQ(bar.height(), 22);
        EXPECT_EQ(bar.heightTwips(), 330);
    }
    EXPECT_EQ(meter.scaleWidth(), 3135);
    EXPECT_EQ(meter.widthTwips(), 3135);
}

// The fast call takes pixels, so line() gets the same numbers times 15. Rows may come reversed or
// reach past the edges: -50 to 500 paints 0 to 99. The lines add up in both images, and one
// comparison covers them all.
TEST_F(PictureBoxTest, FastVerticalLinesMatchLinesDrawnThePlainWay) {
    struct Case {
        int x, y1, y2;
    };
    const std::vector<Case> cases = {{20, 13, 80}, {21, 80, 13}, {0, 0, 99}, {199, -50, 500}, {50, 40, 40}};
    PictureBox plain;
    plain.setGeometryTwips(0, 0, 3000, 1500);
    plain.setBackColor(kWhite);
    for (const auto& c : cases) {
        box.fastVerticalLine(c.x, c.y1, c.y2, kRed.rgb());
        plain.line(c.x * 15, c.y1 * 15, c.x * 15, c.y2 * 15, kRed);
    }
    EXPECT_EQ(box.image(), plain.image());

    // Columns outside the image change nothing.
    const QImage before = box.image();
    // The columns just before 0 and just after 199, then rows starting just below the last one,
    // 99.
    box.fastVerticalLine(-1, 0, 99, kBlue.rgb());
    box.fastVerticalLine(200, 0, 99, kBlue.rgb());
    box.fastVerticalLine(10, 100, 200, kBlue.rgb());
    EXPECT_EQ(box.image(), before);
}

namespace {
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False passes the event on to the widget; true would swallow it and leave the window
        // unpainted.
        return false;
    }
};
} // namespace

TEST(PictureBoxOnScreen, EveryDrawingReachesTheScreen) {
    struct Case {
        const char* what;
        std::function<void(PictureBox&)> draw;
    };
    const std::vector<Case> cases = {
        {"point", [](PictureBox& b) { b.point(15, 15, kRed); }},
        {"line", [](PictureBox& b) { b.line(0, 0, 300, 300, kRed); }},
        {"filled box", [](PictureBox& b) { b.filledBox(0, 0, 300, 300, kRed); }},
        {"text", [](PictureBox& b) { b.printText(0, 0, QStringLiteral("1"), kRed); }},
        {"clear", [](PictureBox& b) { b.clear(); }},
        {"fast vertical line", [](PictureBox& b) { b.fastVerticalLine(3, 0, 50, kRed.rgb()); }},
    };
    PictureBox box;
    box.setGeometryTwips(0, 0, 3000, 1500);
    PaintCounter counter;
    box.installEventFilter(&counter);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    for (const auto& c : cases) {
        // Delivers paints still pending from showing the window or from the previous case, so they
        // aren't credited to this one.
        QCoreApplication::processEvents();
        const int before = counter.paints;
        c.draw(box);
        // QWidget::update() only queues a paint, so the wait runs the event loop until the count
        // rises or 10 seconds pass.
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }, 10000)) << c.what;
    }
}

// Texts replaced in place: the picture and the recorded texts are those of a
// box cleared and drawn anew, whatever changed; only the changed part is drawn.
TEST_F(PictureBoxTest, ReplacedTextsLookAsIfDrawnAnew) {
    // Leaves pixels, the last member, empty: replaceTexts has to fill it in, and the loop compares
    // it with that of printed texts.
    const auto text = [](double x, double y, const char* s, QColor c, double size) {
        return DrawnText{x, y, QString::fromUtf8(s), c, size, true, {}};
    };
    const std::vector<DrawnText> first = {
        text(100, 100, "дата 16-12-26", kGreen, 10), text(100, 400, " 145 Mгц", kGreen, 20),
        text(1500, 400, " 500Кгц", kBlue, 20),       text(100, 1100, "фильтр", kRed, 10),
        text(1200, 1100, "NFM", kRed, 10),
    };
    struct Case {
        const char* what;
        std::vector<DrawnText> next;
    };
    const auto with = [&](std::size_t i, DrawnText t) {
        std::vector<DrawnText> v = first;
        v[i] = t;
        return v;
    };
    const Case cases[] = {
        {"nothing changed", first},
        {"one number", with(2, text(1500, 400, " 525Кгц", kBlue, 20))},
        {"a longer text", with(1, text(100, 400, " 1450 Mгц", kGreen, 20))},
        {"a shorter text", with(1, text(100, 400, " 7 Mгц", kGreen, 20))},
        // Grown into its neighbour: that one is drawn again too.
        {"into the neighbour", with(4, text(150, 1100, "WFM WFM WFM", kRed, 10))},
        {"another colour", with(3, text(100, 1100, "фильтр", kBlue, 10))},
        {"an empty text", with(0, text(100, 100, "", kGreen, 10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureBox fresh;
        fresh.setGeometryTwips(0, 0, 3000, 1500);
        fresh.setBackColor(kWhite);
        for (const DrawnText& t : c.next) {
            fresh.setFontSize(t.size);
            fresh.setFontBold(t.bold);
            fresh.printText(t.x, t.y, t.text, t.color);
        }
        // Back to the first texts, so that no case starts from the result of the one before.
        box.clear();
        for (const DrawnText& t : first) {
            box.setFontSize(t.size);
            box.setFontBold(t.bold);
            box.printText(t.x, t.y, t.text, t.color);
        }
        const quint64 before = box.generation();
        ASSERT_TRUE(box.replaceTexts(c.next));
        EXPECT_EQ(box.image(), fresh.image());
        ASSERT_EQ(box.texts().size(), fresh.texts().size());
        for (std::size_t i = 0; i < c.next.size(); ++i) {
            EXPECT_EQ(box.texts()[i].text, fresh.texts()[i].text) << i;
            EXPECT_EQ(box.texts()[i].pixels, fresh.texts()[i].pixels) << i;
        }
        // The generation stays the same when no text differs and changes otherwise. The
        // expectation hangs on the label, so renaming that case breaks the check.
        EXPECT_EQ(box.generation() != before, std::string(c.what) != "nothing changed");
    }
    // Another number of texts is no replacement: the caller draws anew.
    const QImage image = box.image();
    EXPECT_FALSE(box.replaceTexts({first[0]}));
    EXPECT_EQ(box.image(), image);
    EXPECT_EQ(box.texts().size(), first.size());
}
