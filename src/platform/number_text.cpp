#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zorvan {

namespace {

// Digits with a period, at most `digits` significant, no trailing zeros. Plain
// notation for everything from 0.0001 up to 10^digits; beyond that an exponent
// ("1E+20", "1E-05"), which keeps huge and tiny values readable instead of
// printing hundreds of digits. -0 is shown as 0.
QString plainText(double v, int digits) {
    if (v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'g', digits);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

QString withLocaleSeparator(QString s, const QLocale& locale) {
    s.replace(QLatin1Char('.'), locale.decimalPoint());
    return s;
}

// A double as a whole number; NaN gives 0 and values beyond the range stop at
// its ends, so no caller ever meets the undefined conversion of C++.
long long saturate(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kTop = 9223372036854775808.0; // 2^63
    if (v >= kTop) return std::numeric_limits<long long>::max();
    if (v < -kTop) return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); }
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

QString generalNumber(double v, const QLocale& locale) { return withLocaleSeparator(plainText(v, 15), locale); }

QString generalSingle(float v, const QLocale& locale) {
    return withLocaleSeparator(plainText(static_cast<double>(v), 7), locale);
}

QString printForm(double v) {
    const QString text = plainText(v, 15);
    return text.startsWith(QLatin1Char('-')) ? text + QLatin1Char(' ') : QLatin1Char(' ') + text + QLatin1Char(' ');
}

// Blanks are skipped wherever they stand ("1 2" reads as 12); a sign counts only
// before the first digit and a second period ends the number. No exponent.
double leadingNumber(const QString& text) {
    std::string digits;
    bool negative = false, signSeen = false, periodSeen = false, digitSeen = false;
    for (const QChar c : text) {
        if (isBlank(c)) continue;
        if (isAsciiDigit(c)) {
            digits += static_cast<char>(c.unicode());
            digitSeen = true;
        } else if (c == QLatin1Char('.') && !periodSeen) {
            digits += '.';
            periodSeen = true;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && !signSeen && !digitSeen && !periodSeen) {
            negative = c == QLatin1Char('-');
            signSeen = true;
        } else {
            break;
        }
    }
    if (!digitSeen) return 0;
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    if (digits.back() == '.') digits.pop_back();
    double v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // A number too large for a double is not one we can hold: read as none.
    if (ec == std::errc::result_out_of_range) return 0;
    if (ec != std::errc{} || end != digits.data() + digits.size()) return 0;
    return negative ? -v : v;
}

// Strict: group separators are refused ("1,000" in a point locale is not a
// number, nor "145.5" in a comma locale), so a mistyped separator never turns
// into a value a thousand times off. Surrounding blanks are allowed.
std::optional<double> parseLocaleNumber(const QString& text, const QLocale& locale) {
    QLocale strict = locale;
    strict.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = strict.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

long long roundHalfEven(double v) {
    if (!std::isfinite(v)) return saturate(v);
    double r = std::round(v); // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
    return saturate(r);
}

long long floorInt(double v) { return saturate(std::floor(v)); }

// A zero divisor gives 0 rather than a crash; the one overflowing quotient
// (the smallest value by -1) stops at the largest.
long long intDiv(long long a, long long b) {
    if (b == 0) return 0;
    if (b == -1 && a == std::numeric_limits<long long>::min()) return std::numeric_limits<long long>::max();
    return a / b;
}

long long wholeHertz(double mhz) { return roundHalfEven(mhz * 1000000.0); }

double roundToKHz(double mhz) { return 0.001 * std::floor(1000.0 * (mhz + 0.00049)); }

double truncateToKHz(double mhz) { return static_cast<double>(intDiv(wholeHertz(mhz), 1000)) / 1000.0; }

} // namespace zorvan
