#pragma once

namespace zorvan {

struct Station;
struct PanelState;

// Keypad keys: a digit, "." and "<". All ignore input during a manual recording.
void KeypadDigit(Station& station, int digit);
void KeypadPoint(Station& station);
void KeypadBack(Station& station);
// Composes keypadMHz from the digits typed (0.001..3300 MHz) and refreshes the
// read-outs Text19 (keypad) and Text18 (spectrum mark).
void ComposeKeypadFrequency(Station& station);
// The keypad frequency of the digits typed so far, limited to 0.001..3300 MHz.
double KeypadFrequency(const PanelState& panel);

// The three "enter" buttons: by Text19 (keypad), Text8 (free entry) and Text18
// (spectrum mark).
void EnterKeypadFrequency(Station& station);
void EnterTypedFrequency(Station& station);
void EnterMarkFrequency(Station& station);
// A frequency given from outside the panel (MHz), tuned as the enter buttons tune.
void EnterFrequency(Station& station, double mhz);

} // namespace zorvan
