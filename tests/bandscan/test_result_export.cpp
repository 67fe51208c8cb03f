// The spectrum's right-click menu: "экспорт CSV…" writes the stored entries of
// a real sweep, "сохранить изображение…" a PNG of the waterfall, the plan list
// and a caption; both read back independently (text parsing, Qt's PNG reader).
#include "bandscan/result_csv.h"
#include "bandscan/spectrum_picture.h"
#include "bandscan/spectrum_view.h"
#include "passes_rig.h"
#include "support/operator_input.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// The sweep of PassesRig over 100..101 MHz in 25 kHz steps (five loud
// frequencies, pass 1 louder than pass 2) until pass 3 begins, then drawn.
struct ExportRig : PassesRig {
    explicit ExportRig(double stopAtMHz = 0) : PassesRig("101", "25", 0, stopAtMHz) { replay(); }
    bool choose(const QString& entry, const QString& path, const QString& type = {}) {
        dialogs.fileAnswers.push_back(path);
        if (!type.isEmpty()) dialogs.typeAnswers.push_back(type);
        return OperatorInput::chooseFromMenu(get<PictureBox>("Picture1"), QPoint(300, 60), entry);
    }
    QTemporaryDir dir;
};

TEST(ResultExport, CsvHoldsEveryStoredEntryOfTheTableInOrder) {
    ExportRig rig;
    const SweepState& s = rig.station().sweep;
    ASSERT_EQ(s.passCount, 3);
    ASSERT_TRUE(rig.choose("экспорт CSV…", rig.dir.filePath("result"))); // ".csv" is added
    QFile f(rig.dir.filePath("result.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first(), "pass,MHz,level");
    EXPECT_EQ(lines.last(), ""); // the file ends with a line break

    // The table's entries other than the pass markers (level 4000), in table order.
    std::vector<ResultCell> entries;
    for (int r = 0; r <= s.resultRow; ++r)
        for (int j = 0; j < ResultTable::kLists; ++j) {
            const ResultCell& c = s.resultTable.at(r, j);
            if (c.frequencyMHz != 0 && c.level < 4000) entries.push_back(c);
        }
    ASSERT_EQ(entries.size(), 10u); // five loud steps in each of two passes
    ASSERT_EQ(lines.size(), qsizetype(entries.size()) + 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const QStringList fields = lines[qsizetype(i) + 1].split(',');
        ASSERT_EQ(fields.size(), 3);
        EXPECT_EQ(fields[0], entries[i].level > 1000 ? "1" : "2"); // the loud pass it was heard in
        bool ok = false;
        // Decimal point, the 15 digits the result files keep.
        EXPECT_DOUBLE_EQ(fields[1].toDouble(&ok), entries[i].frequencyMHz);
        EXPECT_TRUE(ok);
        EXPECT_DOUBLE_EQ(fields[2].toDouble(&ok), entries[i].level);
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(lines[1].split(',')[1], "100.1");
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

// A sweep stopped and resumed in the middle of pass 1: the resume's marker
// lies above the entry before it, so the replay keeps what follows in pass 1's
// band, and the export counts it in pass 1 too.
TEST(ResultExport, CsvCountsPassesAsTheReplayDrawsThem) {
    ExportRig rig(100.15);
    const SweepState& s = rig.station().sweep;
    ASSERT_EQ(s.passCount, 3);
    // The table in order: the resume's marker between loud entries of pass 1.
    std::vector<ResultCell> cells;
    for (int r = 0; r <= s.resultRow; ++r)
        for (int j = 0; j < ResultTable::kLists; ++j)
            if (s.resultTable.at(r, j).frequencyMHz != 0) cells.push_back(s.resultTable.at(r, j));
    bool resumedAmidPass1 = false;
    for (size_t i = 1; i + 1 < cells.size(); ++i)
        resumedAmidPass1 = resumedAmidPass1 || (cells[i].level >= 4000 && cells[i - 1].level > 1000 &&
                                                cells[i - 1].level < 4000 && cells[i + 1].level > 1000 &&
                                                cells[i + 1].level < 4000);
    ASSERT_TRUE(resumedAmidPass1);

    ASSERT_TRUE(rig.choose("экспорт CSV…", rig.dir.filePath("resumed.csv")));
    QFile f(rig.dir.filePath("resumed.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n");
    lines.removeFirst();
    lines.removeLast();
    ASSERT_GE(lines.size(), 6);
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = line.split(',');
        ASSERT_EQ(fields.size(), 3);
        const double mhz = fields[1].toDouble(), level = fields[2].toDouble();
        const int pass = level > 1000 ? 1 : 2;
        EXPECT_EQ(fields[0], QString::number(pass));
        // Where the replay drew it: in the band of that pass, in its colour.
        if (std::llround(mhz * 1000) % 200 == 0) continue; // on a grid line
        EXPECT_EQ(rig.pixel(mhz, pass == 1 ? 700 : 1700), LevelColour(ColourIndexOfLevel(level), 250) & 0xFFFFFF);
    }
}

// A station heard louder than the pass markers' level (a 0 dB peak gives
// 4218) is an entry like any other; only the markers themselves are left out.
TEST(ResultExport, CsvKeepsAStationLouderThanTheMarkersLevel) {
    const auto table = std::make_unique<ResultTable>();
    const ResultCell cells[] = {{100.0, kPassMarkerLevel}, {100.3, 4109.5}, {101.025, kPassMarkerLevel},
                                {100.0, kPassMarkerLevel}, {100.3, 4218.063}};
    for (int i = 0; i < int(std::size(cells)); ++i) table->at(0, i) = cells[i];
    EXPECT_EQ(ResultCsv(*table, 0), QByteArray("pass,MHz,level\r\n1,100.3,4109.5\r\n2,100.3,4218.063\r\n"));
}

TEST(ResultExport, PictureShowsTheWaterfallAtOneAndTwoTimesItsSize) {
    ExportRig rig;
    auto* spectrum = rig.get<PictureBox>("Picture1");
    auto* plan = rig.get<PictureBox>("Picture5");
    const QImage planImage = plan->image().convertToFormat(QImage::Format_RGB32);
    const SweepState& s = rig.station().sweep;
    // The loud entry of each pass, with its band's middle in twips.
    struct Loud {
        ResultCell cell;
        double bandMiddle;
    };
    std::vector<Loud> loud;
    for (int r = 0; r <= s.resultRow; ++r)
        for (int j = 0; j < ResultTable::kLists; ++j) {
            const ResultCell& c = s.resultTable.at(r, j);
            if (c.frequencyMHz == 0 || c.level >= 4000) continue;
            if (loud.empty() || std::abs(loud.back().cell.level - c.level) > 100)
                loud.push_back({c, c.level > 1000 ? 700.0 : 1700.0});
        }
    ASSERT_EQ(loud.size(), 2u);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const QString path = rig.dir.filePath(QString("waterfall%1.png").arg(scale));
        ASSERT_TRUE(
            rig.choose("сохранить изображение…", path, scale == 2 ? "PNG 2× (*.png)" : "PNG (*.png)"));
        QImage png;
        ASSERT_TRUE(png.load(path, "PNG"));
        const int width = std::max(spectrum->image().width(), plan->image().width());
        const int height = spectrum->image().height() + plan->image().height() + 20;
        EXPECT_EQ(png.size(), QSize(width * scale, height * scale));
        for (const Loud& l : loud) {
            const QRgb colour = LevelColour(ColourIndexOfLevel(l.cell.level), 250) & 0xFFFFFF;
            const double x =
                rig.station().view.viewScale * (l.cell.frequencyMHz - rig.station().view.viewLeftMHz);
            const int px = spectrum->toPixelX(x) * scale, py = spectrum->toPixelY(l.bandMiddle) * scale;
            // Within one on-screen pixel of where the entry falls.
            bool found = false;
            for (int dx = -scale; dx <= scale; ++dx)
                found = found || (png.pixel(px + dx, py) & 0xFFFFFF) == colour;
            EXPECT_TRUE(found) << l.cell.frequencyMHz;
            EXPECT_EQ(png.pixel(px, spectrum->toPixelY(2700) * scale) & 0xFFFFFF, 0xFFFFFFu); // pass 3: empty
        }
        // The plan list under the spectrum, pixel for pixel at the on-screen size.
        if (scale == 1) {
            const QImage under =
                png.copy(0, spectrum->image().height(), planImage.width(), planImage.height());
            EXPECT_EQ(under.convertToFormat(QImage::Format_RGB32), planImage);
        }
        // The caption line holds text: dark pixels on white.
        int dark = 0;
        for (int y = height - 20; y < height; ++y)
            for (int x = 0; x < width; ++x)
                dark += qGray(png.pixel(x * scale, y * scale)) < 128;
        EXPECT_GT(dark, 20);
    }
    EXPECT_EQ(rig.dialogs.typeLists.last(), "PNG (*.png);;PNG 2× (*.png)");
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

// The caption gives both edges of the view in the same seven-digit form the
// station shows the mark in: no float noise from the single left edge.
TEST(ResultExport, PictureCaptionShowsBothEdgesInOneForm) {
    struct Case {
        const char* name;
        QLocale locale;
        bool wholeAxis; // else zoomed in on 100..101 MHz, the sweep's range
        const char* range;
    };
    const Case cases[] = {
        {"whole axis, point", LocaleGuard::point(), true, "   0.01 … 3299.01 МГц"},
        {"whole axis, comma", LocaleGuard::comma(), true, "   0,01 … 3299,01 МГц"},
        {"zoomed, point", LocaleGuard::point(), false, "   100 … 101 МГц"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandScanRig rig(c.locale);
        if (!c.wholeAxis) {
            rig.station().view.markMHz = 100.5f;
            rig.press("Command46");
            QTest::keyClick(rig.get<QScrollBar>("HScroll1"), Qt::Key_End);
        }
        rig.fire("Timer1");
        rig.clock.set(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        EXPECT_EQ(SpectrumCaption(rig.station()), QString("05-03-24 14-07-09") + QString::fromUtf8(c.range));
    }
}

TEST(ResultExport, FilesThatCannotBeWrittenAreReported) {
    ExportRig rig;
    struct Case {
        const char* entry;
        const char* message;
    };
    const Case cases[] = {{"экспорт CSV…", "Не удалось экспортировать результаты\n"},
                          {"сохранить изображение…", "Не удалось сохранить изображение\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        rig.dialogs.shown.clear();
        const QString path = rig.dir.filePath("missing/out");
        ASSERT_TRUE(rig.choose(c.entry, path));
        ASSERT_EQ(rig.dialogs.shown.size(), 1u);
        EXPECT_TRUE(rig.dialogs.shown[0].text.startsWith(c.message))
            << rig.dialogs.shown[0].text.toStdString();
        EXPECT_EQ(rig.dialogs.shown[0].icon, MessageIcon::Error);
    }
    EXPECT_TRUE(QDir(rig.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // A cancelled dialog writes nothing and says nothing.
    rig.dialogs.shown.clear();
    EXPECT_TRUE(
        OperatorInput::chooseFromMenu(rig.get<PictureBox>("Picture1"), QPoint(300, 60), "экспорт CSV…"));
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

} // namespace
} // namespace zorvan::test
