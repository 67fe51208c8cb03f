#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace zorvan {

namespace {

alignas(2) constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// The three digits of every fraction 0.001 … 0.999 and how many of them stay
// once trailing zeros are dropped (".5" for 500, ".025" for 25).
struct Thousandths {
    char digits[3];
    std::uint8_t length;
};
struct ThousandthsTable {
    Thousandths text[1000];
};
constexpr ThousandthsTable makeThousandths() {
    ThousandthsTable t{};
    for (int f = 1; f < 1000; ++f) {
        t.text[f].digits[0] = static_cast<char>('0' + f / 100);
        t.text[f].digits[1] = static_cast<char>('0' + f / 10 % 10);
        t.text[f].digits[2] = static_cast<char>('0' + f % 10);
        t.text[f].length = f % 100 == 0 ? 1 : f % 10 == 0 ? 2 : 3;
    }
    return t;
}
constexpr ThousandthsTable kThousandths = makeThousandths();

// Fast path of the 15-digit format for the values the station writes most
// (whole kHz, levels in thousandths): when v lies so close to a number of
// thousandths that rounding it to 15 significant digits can only give that
// number, its text is written from the integer directly, with `separator`.
// Zero when v is not such a value; the general path then does the work.
std::size_t thousandthsText(double v, std::string_view separator, char* out) {
    const double a = std::fabs(v);
    if (!(a >= 0.001 && a < 1e9)) return 0;
    const double scaled = a * 1000.0;
    // Below 10^12 the conversion truncates, which is the floor here.
    auto whole = static_cast<unsigned long long>(scaled + 0.5);
    const auto n = static_cast<double>(whole);
    // Half a step of the 15-digit grid around a is more than 5e-16 x a; a
    // distance of 2e-13 x a in thousandths, with the rounding of the product,
    // stays below 3.2e-16 x a.
    if (std::fabs(scaled - n) > a * 2e-13) return 0;
    const unsigned fraction = static_cast<unsigned>(whole % 1000);
    whole /= 1000;
    std::size_t i = 0;
    if (v < 0) out[i++] = '-';
    const auto rest = static_cast<unsigned>(whole); // at most 9 digits
    if (rest < 10000) {
        // The common case (MHz and levels) without a loop or a copy of varying
        // length: four digits, of which the last `count` are kept.
        char four[8] = {};
        std::memcpy(four, kDigitPairs + 2 * (rest / 100), 2);
        std::memcpy(four + 2, kDigitPairs + 2 * (rest % 100), 2);
        const unsigned count = 1u + (rest >= 10) + (rest >= 100) + (rest >= 1000);
        std::memcpy(out + i, four + 4 - count, 4); // `out` has room; the bytes past `count` are overwritten or unused
        i += count;
    } else {
        const std::string digits = std::to_string(rest);
        std::memcpy(out + i, digits.data(), digits.size());
        i += digits.size();
    }
    if (fraction != 0) {
        if (separator.size() == 1) {
            out[i++] = separator.front();
        } else {
            std::memcpy(out + i, separator.data(), separator.size());
            i += separator.size();
        }
        const Thousandths& t = kThousandths.text[fraction];
        std::memcpy(out + i, t.digits, 3);
        i += t.length;
    }
    return i;
}

// Digits with a period, at most `digits` significant, no trailing zeros (as
// printf's %g). Plain notation for everything from 0.0001 up to 10^digits;
// beyond that an exponent ("1E+20", "1E-05"), which keeps huge and tiny values
// readable instead of printing hundreds of digits. -0 is shown as 0. `out`
// holds at least 32 bytes.
std::size_t formatGeneral(double v, int digits, char* out) {
    std::size_t length = 0;
    if (v == 0) {
        out[0] = '0';
        return 1;
    }
    if (!std::isfinite(v)) {
        const std::string_view text = std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf";
        std::memcpy(out, text.data(), text.size());
        return text.size();
    }
    if (digits == 15 && (length = thousandthsText(v, ".", out)) != 0) return length;
    const auto result = std::to_chars(out, out + 32, v, std::chars_format::general, digits);
    length = static_cast<std::size_t>(result.ptr - out);
    for (std::size_t i = 0; i < length; ++i)
        if (out[i] == 'e') out[i] = 'E';
    return length;
}

QString plainText(double v, int digits) {
    char text[32];
    return QString::fromLatin1(text, static_cast<qsizetype>(formatGeneral(v, digits, text)));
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

std::string_view generalNumberUtf8(double v, std::string_view decimalPoint, char (&out)[kGeneralNumberBytes]) {
    // A separator is one character (at most four bytes); the cap only keeps `out` safe.
    const std::size_t separatorBytes = std::min<std::size_t>(decimalPoint.size(), 8);
    if (const std::size_t fast = thousandthsText(v, decimalPoint.substr(0, separatorBytes), out)) return {out, fast};
    char text[32];
    const std::size_t length = formatGeneral(v, 15, text);
    std::size_t o = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '.') {
            std::memcpy(out + o, decimalPoint.data(), separatorBytes);
            o += separatorBytes;
        } else {
            out[o++] = text[i];
        }
    }
    return {out, o};
}

// Fast path of parseFileNumber for the texts files hold most: an optional
// minus, at most 15 digits with at most one separator. The digits then make an
// exact integer and the power of ten is exact, so one division gives the
// correctly rounded value. Nothing for any other text.
static std::optional<double> shortDecimal(std::string_view text) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.size() > 16) return std::nullopt;
    unsigned long long n = 0;
    int digits = 0, fractionDigits = 0;
    bool separator = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            n = n * 10 + static_cast<unsigned>(c - '0');
            ++digits;
            fractionDigits += separator;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || digits > 15) return std::nullopt;
    const double v = static_cast<double>(n) / kPowers[fractionDigits];
    return negative ? -v : v;
}

std::optional<double> parseFileNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes no plus sign; one before the digits is still a number.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    if (const auto v = shortDecimal(text)) return v;

    char local[64];
    std::string longer;
    char* digits = local;
    if (text.size() > sizeof local) {
        longer.assign(text);
        digits = longer.data();
    } else {
        std::memcpy(local, text.data(), text.size());
    }
    char* const last = digits + text.size();
    int separators = 0;
    for (char* c = digits; c != last; ++c) {
        if (*c == ',') *c = '.';
        if (*c == '.') ++separators;
    }
    if (separators > 1) return std::nullopt; // "1,000.5": a group separator, not a number we wrote
    double v = 0;
    const auto [end, ec] = std::from_chars(digits, last, v, std::chars_format::general);
    if (ec != std::errc{} || end != last || !std::isfinite(v)) return std::nullopt;
    return v;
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
