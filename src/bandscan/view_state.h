#pragma once

namespace zorvan {

// Spectrum view state read across the station.
struct ViewState {
    double levelGain = 0; // read as 1 when 0
    float markMHz = 0;
    float pointerX = 0;
    float viewLeftMHz = 0;
    double viewRightMHz = 0;
    double viewScale = 0; // twips per MHz
};

// Scan plan and sweep state; filled in with the band scan.
struct PlanState {};
struct SweepState {};

} // namespace zorvan
