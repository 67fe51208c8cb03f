/*
 * Draws the spectrum in two stages driven by timers. Zoom, pan, centring and style changes go into
 * ViewState and switch on the redraw timer; RedrawFrame then computes the geometry, draws the
 * fixed parts and starts the replay timer, and ReplayResults adds the stored rows in portions.
 * DrawLiveEntry adds a single entry with the scale computed last. The replay position, last
 * frequency and current band live in ViewState, so a tick goes on where the one before stopped.
 */
#include "bandscan/spectrum_view.h"

#include "bandscan/bandscan_controls.h"
#include "bandscan/scan_plan.h"
#include "bandscan/sweep_engine.h"
#include "bandscan/sweep_state.h"
#include "panel/status_display.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "platform/twips.h"
#include "station/station.h"
#include "station/view_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zorvan {

namespace {

constexpr double kAxisLowMHz = 0.01;
constexpr double kAxisHighMHz = 3300;
constexpr double kAxisSpanMHz = 3299.9;
constexpr double kDataWidth = 18700;
constexpr double kGridTop = 200;
constexpr double kBaseline = 3200;
constexpr double kAmplitudeScale = 0.8;
constexpr int kLegendEntries = 1530;
constexpr double kLegendStep = 3.52;
constexpr int kReplayClamp = 250;
constexpr int kLiveClamp = 255;

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kChannelRecorded(0, 200, 0);
const QColor kChannelListened(200, 0, 200);

// A pixel column; far-off values stay far off instead of overflowing.
int pixelColumn(double px) { return px < -1 ? -1 : px > 1e6 ? 1000000 : int(std::floor(px)); }

int clampComponent(int c, int clamp) { return c > clamp ? 255 : c < 0 ? 0 : c; }

// GainOfBar gives 0 for positions near 200; counting that as 1 keeps the division in DrawLiveEntry
// defined.
double gainOf(const ViewState& v) { return v.levelGain == 0 ? 1 : v.levelGain; }

double xOf(const ViewState& v, double frequencyMHz) { return v.viewScale * (frequencyMHz - v.viewLeftMHz); }

void drawLegend(PictureBox* legend) {
    for (int i = 1; i <= kLegendEntries; ++i)
        legend->line(1, kLegendStep * i, 300, kLegendStep * i, QColor(LevelColour(i, kReplayClamp)));
}

void drawGrid(PictureBox* p, const ViewState& v) {
    const double g = v.gridStepMHz;
    // The first grid multiple right of the left edge: with edge 101.3 and step 5, floor(106.3 / 5)
    // * 5 is 105.
    const double first = g * std::floor((v.viewLeftMHz + g) / g);
    const double stepX = v.viewScale * g;
    // Lines further right than a label's reach lie outside the picture: not drawn.
    const double lastX = std::min(v.viewScale * v.viewRightMHz, p->scaleWidth() + 150);
    const QColor fore = p->foreColor();
    for (double x = v.viewScale * (first - v.viewLeftMHz); x <= lastX; x += stepX) {
        p->line(x, kGridTop, x, kBaseline, fore);
        // The added 0.01 keeps a label that came out as 104.9999 from being cut to 104.9.
        const double label = std::floor(10 * (x / v.viewScale + v.viewLeftMHz + 0.01)) / 10;
        p->printText(x - 150, 5, printForm(label), fore);
    }
    p->line(1, kBaseline, 20000, kBaseline, fore);
}

void drawChannelMarks(Station& st, PictureBox* p) {
    if (!st.hooks.channelMarks) return;
    for (const ChannelMark& c : st.hooks.channelMarks(st)) {
        const double x = xOf(st.view, c.mhz);
        p->line(x, 3800, x, kBaseline, c.recorded ? kChannelRecorded : kChannelListened);
    }
}

void stopReplay(Station& st) {
    st.timer.replay.setEnabled(false);
    st.timer.redraw.setEnabled(false);
}

} // namespace

QRgb LevelColour(int b, int clamp) {
    // Later tests replace earlier results, so their ascending order matters. For b = 600 the first
    // one gives 165, 255, 0, between yellow and green. Neighbouring stages meet at the same
    // colour, so the ramp has no jumps there.
    int red = 255, green = b - 255, blue = 0;
    if (b >= 510) red = 765 - b, green = 255, blue = 0;
    if (b >= 765) red = 0, green = 255, blue = b - 765;
    if (b >= 1020) red = 0, green = 1275 - b, blue = 255;
    if (b >= 1275) red = b - 1275, green = 0, blue = 255;
    return qRgb(clampComponent(red, clamp), clampComponent(green, clamp), clampComponent(blue, clamp));
}

int ColourIndexOfLevel(double level) { return int(std::floor((kBaseline - level) / 2)); }

// The cube makes the gain fall quickly towards 200: position -100 gives 3.37, 0 gives 1 and 100
// gives 0.12.
double GainOfBar(int value) {
    const int a = std::abs(value - 200);
    const double r = a / 200.0;
    return 0.01 * std::floor(r * r * r * 100);
}

void ComputeViewGeometry(ViewState& v) {
    const double s = v.zoomFraction;
    // Whole megahertz: at half zoom 1649.95 becomes 1649, and below 1 MHz the width is 0 until the
    // minimum is applied further down.
    const double w = std::floor(s * kAxisSpanMHz);
    v.panFraction = (v.panPosition + 1) / 32768.0;
    if (v.viewCentred) {
        v.viewLeftMHz = float(v.viewCentreMHz - w / 2);
        if (v.viewLeftMHz < kAxisLowMHz) v.viewLeftMHz = float(kAxisLowMHz);
        v.viewRightMHz = v.viewLeftMHz + w;
        if (v.viewRightMHz > kAxisHighMHz) {
            v.viewLeftMHz = float(kAxisHighMHz - w);
            v.viewRightMHz = v.viewLeftMHz + w;
        }
    } else {
        // The pan covers what the zoom leaves over, in whole megahertz; at full width nothing is
        // left and the view starts at kAxisLowMHz.
        v.viewLeftMHz = float(kAxisLowMHz + std::floor(v.panFraction * (kAxisSpanMHz - s * kAxisSpanMHz)));
        v.viewRightMHz = v.viewLeftMHz + w;
    }
    // Exact comparison works because a width of 0 leaves both edges the same number; without the
    // raise the scale below would divide by zero.
    if (v.viewRightMHz == double(v.viewLeftMHz)) v.viewRightMHz = v.viewLeftMHz + 1.0; // narrowest span 1 MHz
    const double d = v.viewRightMHz - v.viewLeftMHz;
    v.viewScale = kDataWidth / d;

    // The last test that holds wins: a span of 329 gives 20, a span of exactly 100 still 5.
    double g = 0.2;
    if (d > 1) g = 0.5;
    if (d > 5) g = 1;
    if (d > 10) g = 2;
    if (d > 50) g = 5;
    if (d > 100) g = 20;
    if (d > 500) g = 50;
    if (d > 1000) g = 100;
    if (d > 2000) g = 200;
    v.gridStepMHz = g;
}

// Switches on a timer, so several changes before its tick cost one redraw.
void RequestRedraw(Station& st) { st.timer.redraw.setEnabled(true); }

void RedrawFrame(Station& st) {
    const BandScanControls& ui = st.bandscanControls;
    ViewState& v = st.view;
    drawLegend(ui.legend);
    DrawSignalLog(st);
    DrawPlanList(st);
    ui.spectrum->clear();
    ComputeViewGeometry(v);
    drawGrid(ui.spectrum, v);
    v.bandTop = 0;
    v.bandBottom = st.sweep.bandHeight;
    drawChannelMarks(st, ui.spectrum);
    if (st.hooks.drawLockoutMarks) st.hooks.drawLockoutMarks(st, *ui.spectrum);
    // Back to the first row, so a redraw during a running replay starts it over on the cleared
    // picture.
    v.replayRow = 0;
    v.replayLastMHz = 0;
    st.timer.replay.setEnabled(true);
    st.timer.redraw.setEnabled(false);
}

void ReplayResults(Station& st) {
    ViewState& v = st.view;
    PictureBox* p = st.bandscanControls.spectrum;
    const ResultTable& table = st.sweep.resultTable;
    // The rows drawn end at rowsComplete and never pass the end of the table.
    const int lastRow = std::min(int(std::max(0.0f, st.sweep.rowsComplete)), ResultTable::kRows - 1);
    // Pixel rows of the band change only with the pass; columns follow x in twips.
    const double columnsPerTwip = p->toPixelX(kTwipsPerPixel * 1000.0) / (kTwipsPerPixel * 1000.0);
    int bandTopY = p->toPixelY(kGridTop + v.bandTop), bandBottomY = p->toPixelY(kGridTop + v.bandBottom);
    const int baselineY = p->toPixelY(kBaseline);
    const QRgb red = kRed.rgb();
    // The row limit spreads a long table over many ticks; all 330001 rows take 330.
    for (int n = 0; n < kReplayRowsPerTick && v.replayRow <= lastRow; ++n, ++v.replayRow) {
        const ResultCell* row = table.row(v.replayRow);
        for (int j = 0; j < ResultTable::kLists; ++j) {
            const ResultCell& c = row[j];
            // An empty cell must not reach replayLastMHz: a 0 there would hide the start of the
            // next pass.
            if (c.frequencyMHz == 0) continue;
            const int x = pixelColumn(v.viewScale * (float(c.frequencyMHz) - v.viewLeftMHz) * columnsPerTwip);
            if (v.spectrumStyle == 0) {
                // A new pass moves the band down by its own height: with 30, from 0..30 to 30..60.
                if (StartsNextPass(c, v.replayLastMHz)) {
                    v.bandBottom += st.sweep.bandHeight;
                    v.bandTop = v.bandBottom - st.sweep.bandHeight;
                    bandTopY = p->toPixelY(kGridTop + v.bandTop);
                    bandBottomY = p->toPixelY(kGridTop + v.bandBottom);
                }
                v.replayLastMHz = c.frequencyMHz;
                p->fastVerticalLine(x, bandTopY, bandBottomY, LevelColour(ColourIndexOfLevel(c.level), kReplayClamp),
                                    false);
            } else {
                p->fastVerticalLine(x, baselineY, p->toPixelY(kBaseline - kAmplitudeScale * c.level), red, false);
            }
        }
    }
    p->update();
    if (v.replayRow > lastRow) stopReplay(st);
}

void DrawLiveEntry(Station& st, double f, double level) {
    const ViewState& v = st.view;
    PictureBox* p = st.bandscanControls.spectrum;
    const double x = xOf(v, f);
    if (v.spectrumStyle == 0) {
        // A smaller gain raises the bar for drawing: at 0.12 a level has to exceed about 8.3.
        if (v.viewLeftMHz < f && f < v.viewRightMHz && level > 1 / gainOf(v))
            p->line(x, kBaseline, x, kBaseline - 10 - st.sweep.bandHeight,
                    QColor(LevelColour(ColourIndexOfLevel(level), kLiveClamp)));
    } else if (level == 0) {
        p->point(x, kBaseline, kRed);
    } else {
        p->line(x, kBaseline, x, kBaseline - kAmplitudeScale * level, kRed);
    }
}

void ZoomChanged(Station& st, int value) {
    st.view.zoomPosition = value;
    // Position 0 shows the full axis; 32767 leaves 1/32768 of it, which ends as the 1 MHz minimum.
    st.view.zoomFraction = (32768 - value) / 32768.0;
    RequestRedraw(st);
}

void PanChanged(Station& st, int value) {
    st.view.panPosition = value;
    // Without this ComputeViewGeometry would ignore the pan position.
    st.view.viewCentred = false;
    RequestRedraw(st);
}

void CentreOnMark(Station& st) {
    st.view.viewCentreMHz = std::floor(st.view.markMHz);
    st.view.viewCentred = true;
    RequestRedraw(st);
}

void CentreOnLeftEdge(Station& st) {
    st.view.viewCentreMHz = st.view.viewLeftMHz;
    st.view.viewCentred = true;
    RequestRedraw(st);
}

void CentreOnRightEdge(Station& st) {
    st.view.viewCentreMHz = st.view.viewRightMHz;
    st.view.viewCentred = true;
    RequestRedraw(st);
}

void ChooseSpectrumStyle(Station& st, int style) {
    st.view.spectrumStyle = style;
    RequestRedraw(st);
}

// No redraw: the gain is read by DrawLiveEntry, so it acts on entries still to come.
void GainBarChanged(Station& st, int value) { st.view.levelGain = GainOfBar(value); }

void PointerMoved(Station& st, double xTwips) { st.view.pointerX = float(xTwips); }

// Uses the position PointerMoved stored last, as the click brings none of its own.
void SpectrumClicked(Station& st) { st.view.markMHz = float(PointerMHz(st.view)); }

} // namespace zorvan
