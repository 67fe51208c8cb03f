#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <string_view>

// Number texts and roundings shared by the whole station. The locale is the
// default QLocale (the system's unless a test pins another).
namespace zorvan {

// General number format of a double: at most 15 significant digits, no trailing
// zeros, locale decimal separator (145.50099999999998 -> "145,501" in a comma locale).
QString generalNumber(double v, const QLocale& locale = QLocale());
// The same for a single-precision value: at most 7 significant digits.
QString generalSingle(float v, const QLocale& locale = QLocale());

// The general number format as UTF-8 bytes, for writers of many values that
// cannot afford a QString each: the same text as generalNumber, written into
// `out` with `decimalPoint` (the locale's separator as UTF-8) as separator.
// The view points into `out`.
constexpr int kGeneralNumberBytes = 48;
std::string_view generalNumberUtf8(double v, std::string_view decimalPoint, char (&out)[kGeneralNumberBytes]);

// A number read back from a file: either decimal separator ("145,5" and
// "145.5"), an exponent allowed, surrounding blanks ignored, nothing else
// around it. Nothing when the text is not a finite number.
std::optional<double> parseFileNumber(std::string_view text);

// Classic print form of a number item: a blank (or the minus sign), the shortest
// decimal text with a period, a blank: " 145 ", "-3 ".
QString printForm(double v);

// The leading decimal number of a text (period separator, leading blanks
// skipped); 0 when the text does not start with a number.
double leadingNumber(const QString& text);

// A text read as a number in the locale's format; nothing when it is not one.
std::optional<double> parseLocaleNumber(const QString& text, const QLocale& locale = QLocale());

// Rounded to nearest, halves to even.
long long roundHalfEven(double v);
// Int: the floor.
long long floorInt(double v);
// Integer division truncating toward zero, as div does.
long long intDiv(long long a, long long b);

// A frequency in MHz as whole hertz (nearest integer).
long long wholeHertz(double mhz);
// 0.001 x floor(1000 x (f + 0.00049)): whole kHz, rounding up from 0.51 kHz.
double roundToKHz(double mhz);
// The whole kilohertz of a frequency, anything below dropped (from whole hertz).
double truncateToKHz(double mhz);

} // namespace zorvan
