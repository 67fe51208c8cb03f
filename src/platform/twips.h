#pragma once

// Positions and sizes throughout the station are in twips (1/1440 inch); on screen one
// logical pixel stands for 15 twips.
namespace zorvan {

inline constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(double twips) {
    // Floor, so that adjacent boxes in twips never overlap by a rounding pixel.
    const double p = twips / kTwipsPerPixel;
    const int i = static_cast<int>(p);
    return (p < i) ? i - 1 : i;
}

constexpr double pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

} // namespace zorvan
