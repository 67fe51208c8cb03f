#pragma once

#include <QString>

namespace zorvan {

struct Station;
struct ViewState;

// Tunes the receiver to the tuning state (written only when the command
// changed), redraws the status display and shows the frequency in Text9.
void TuneAndRedraw(Station& station);
// Gives Picture3 its typeface: narrow enough for the 30-point frequency lines
// to sit side by side.
void PrepareStatusDisplay(Station& station);
// Clears Picture3 and draws the whole status display from the current state.
void DrawStatusPanel(Station& station);
// Text9 := tuneMHz in the general number format.
void ShowTunedFrequency(Station& station);

// The lines of the display that depend only on numbers, kept apart so the
// padding can be checked without a window.
QString MegahertzLine(double tuneMHz);
QString KilohertzLine(double tuneMHz);
QString StepLine(double tuneStepMHz);
// The frequency under the mouse pointer over the spectrum, whole kHz in MHz.
double PointerMHz(const ViewState& view);

} // namespace zorvan
