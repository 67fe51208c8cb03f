#pragma once

#include <QRgb>

namespace zorvan {

struct Station;
struct ViewState;

// Rows of the result table one replay tick draws.
inline constexpr int kReplayRowsPerTick = 1001;

// The colour ramp of a colour index B: red (strong) through yellow, green,
// cyan and blue to magenta (weak); components above `clamp` become 255.
QRgb LevelColour(int colourIndex, int clamp);
// Colour index of a level: ⌊(3200 − L) ÷ 2⌋.
int ColourIndexOfLevel(double level);
// Sensitivity gain of a VScroll6 position (−100 top … 100 bottom).
double GainOfBar(int value);

// Edges, scale and grid step of the view from zoom, pan and centring.
void ComputeViewGeometry(ViewState& view);

// Timer1: legend, signal log, plan list, axis, grid, baseline, channel marks,
// then the replay.
void RedrawFrame(Station& station);
// Asks for a frame redraw (Timer1, once).
void RequestRedraw(Station& station);
// Timer10: draws the next rows of the result table.
void ReplayResults(Station& station);
// One entry of the running sweep.
void DrawLiveEntry(Station& station, double frequencyMHz, double level);

// View controls.
void ZoomChanged(Station& station, int value);  // HScroll1
void PanChanged(Station& station, int value);   // HScroll2
void CentreOnMark(Station& station);            // "закрепить"
void CentreOnLeftEdge(Station& station);        // "<"
void CentreOnRightEdge(Station& station);       // ">"
void ChooseSpectrumStyle(Station& station, int style); // Command51 0, Command50 1
void GainBarChanged(Station& station, int value);      // VScroll6
// Picture1 mouse: the pointer position in twips; a click marks the frequency under it.
void PointerMoved(Station& station, double xTwips);
void SpectrumClicked(Station& station);

} // namespace zorvan
