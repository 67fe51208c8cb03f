/*
 * Measures two ways of drawing the same set of coloured vertical lines into a picture box: the
 * general line call, which takes twips, and the fast call, which takes pixels. Coordinates and
 * colours are computed before timing starts, and both benchmarks prepare the box alike. Each
 * iteration draws all the lines and then lets the event loop run, so a pending repaint counts in
 * both results.
 */
#include "platform/picture_box.h"
#include "platform/twips.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cmath>
#include <vector>

using namespace zorvan;

namespace {

// One replay of the spectrum: 10,010 vertical lines across the full-width box
// (18972 x 3735 twips), each from the base line up to a level that varies.
constexpr int kLines = 10010;
constexpr int kWidthTwips = 18972;
constexpr int kHeightTwips = 3735;
constexpr double kBaseTwips = 3200;

struct Replay {
    std::vector<double> x, top;
    std::vector<QColor> colour;
    Replay() {
        for (int i = 0; i < kLines; ++i) {
            x.push_back(static_cast<double>(i) * kWidthTwips / kLines);
            // The sine moves the top between 200 and 200 + 1500 * 2 = 3200 twips, so lines run
            // from 3000 twips long down to nothing at the base line.
            top.push_back(200 + 1500 * (1 + std::sin(i * 0.01)));
            colour.push_back(QColor::fromHsv((i * 7) % 360, 255, 255));
        }
    }
};

void prepare(PictureBox& box) {
    box.setGeometryTwips(0, 360, kWidthTwips, kHeightTwips);
    box.setBackColor(Qt::black);
    box.show();
    // Handles the events of showing the box here, before the timed loop.
    QCoreApplication::processEvents();
}

void BM_LinesThroughPainter(benchmark::State& state) {
    const Replay r;
    PictureBox box;
    prepare(box);
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) box.line(r.x[i], kBaseTwips, r.x[i], r.top[i], r.colour[i]);
        QCoreApplication::processEvents(); // the repaint the window would do
        benchmark::DoNotOptimize(box.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The twips-to-pixel conversions stay inside the loop, so their cost is part of the fast path's
// time.
void BM_FastVerticalLines(benchmark::State& state) {
    const Replay r;
    PictureBox box;
    prepare(box);
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i)
            box.fastVerticalLine(box.toPixelX(r.x[i]), box.toPixelY(kBaseTwips), box.toPixelY(r.top[i]),
                                 r.colour[i].rgb());
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(box.image().constBits());
    }
    // Reports lines per second rather than whole replays.
    state.SetItemsProcessed(state.iterations() * kLines);
}

} // namespace

BENCHMARK(BM_LinesThroughPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastVerticalLines)->Unit(benchmark::kMillisecond);
