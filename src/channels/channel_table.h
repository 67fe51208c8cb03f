#pragma once

#include "channels/channel_state.h"

#include <QString>
#include <optional>

namespace zorvan {

// Mode names by code (1 USB, 2 AM, 3 SW, 5 NFM, 6 WFM, 7 LSB); the empty text
// for any other code.
QString ChannelModeName(int mode);
// The code of a mode name matched exactly ("usb" is none); 0 when none.
int ChannelModeCode(const QString& name);
// Filter names by code 1..5 ("3 кГц" … "230 кГц"); the empty text otherwise.
QString ChannelFilterName(int filter);
int ChannelFilterCode(const QString& name);
// Whether the editor offers a filter 1..5 with a mode (as its filter buttons
// are enabled after that mode's button); a mode without a name allows all five.
bool FilterAllowed(int mode, int filter);

// The squelch in percent, one decimal, truncated: 255 -> 100, 128 -> 50.1.
// The tiny allowance keeps a squelch made from a percentage (p x 2.55) showing
// that same percentage instead of 0.1 less.
double SquelchPercent(double squelch);
// Its text form without "%" (locale separator).
QString SquelchPercentNumber(double squelch);
// A squelch from a percentage: p / 1000 x 255 x 10, held within 0..255.
double SquelchFromPercent(double percent);

// A number read from a text box or a file: either decimal separator; nothing
// when the text is not a finite number.
std::optional<double> ReadNumber(const QString& text);
// The numeric value of a frequency text: 0 when it is not a number or lies
// outside 0 … 3300 MHz (such a channel gets no mark and the scan passes it over).
double FrequencyValue(const QString& text);
// The frequency text a channel shows: as entered, else the number's text form.
QString FrequencyText(const ChannelRecord& row);
// The maximum recording time in units of 0.864 s: 30 when the text is not a
// number, 0 when negative, at most 100 000.
double MaxRecordUnits(const QString& text);

// Whether a typed channel number is the index of an existing channel.
bool IsChannelIndex(double number, int channelCount);

} // namespace zorvan
