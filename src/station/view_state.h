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

    double gridStepMHz = 0;
    int zoomPosition = 0;
    int panPosition = 0;
    double zoomFraction = 1; // starts at 1: the first redraw shows the whole axis
    double panFraction = 0;
    double viewCentreMHz = 0;
    bool viewCentred = false;
    int spectrumStyle = 0; // 0 colour view, 1 amplitude view

    // Replay of the result table into the spectrum.
    double bandTop = 0;
    double bandBottom = 0;
    int replayRow = 0;
    double replayLastMHz = 0; // frequency of the entry drawn last; a fall starts a new pass
};

} // namespace zorvan
