// Numbers typed into boxes and read from files: the leading decimal number of
// a text, a number in the locale's format (point and comma locales), and the
// roundings applied to whatever was read. Nothing may crash or overflow, and a
// number shown in a box reads back as the same number.
#include "fuzz_support.h"
#include "platform/number_text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QLocale>
#include <QString>

#include <cmath>
#include <limits>

using namespace zorvan;
using namespace zorvan::fuzz;

namespace {

const QLocale& pointLocale() {
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}
const QLocale& commaLocale() {
    static const QLocale l(QLocale::Russian, QLocale::Russia);
    return l;
}

void checkLeadingNumber(const QString& text) {
    const double v = leadingNumber(text);
    FUZZ_CHECK(std::isfinite(v), shown(text));
    // The number ends at the first character that cannot continue it.
    FUZZ_CHECK(leadingNumber(text + QStringLiteral("x9")) == v, shown(text));
    FUZZ_CHECK(leadingNumber(QStringLiteral("  ") + text) == v, shown(text));
    if (!text.isEmpty() && text[0].isDigit() && text[0].unicode() < 0x80)
        FUZZ_CHECK(leadingNumber(QLatin1Char('-') + text) == -v, shown(text));
}

bool close(double a, double b) { return a == b || std::fabs(a - b) <= 1e-14 * std::fmax(std::fabs(a), std::fabs(b)); }

void checkLocaleNumber(const QString& text, const QLocale& locale) {
    const auto v = parseLocaleNumber(text, locale);
    if (!v) return;
    FUZZ_CHECK(std::isfinite(*v), shown(text));
    // Shown with 15 digits, read back: the same number to 15 digits. (Values
    // near the largest double show rounded up past it; no box holds those.)
    if (std::fabs(*v) > 1e300) return;
    const QString shownText = generalNumber(*v, locale);
    const auto back = parseLocaleNumber(shownText, locale);
    FUZZ_CHECK(back && close(*back, *v), shown(text) + QStringLiteral(" shown as ") + shownText);
}

// A number typed with a period in a point locale is the same number typed with
// a comma in a comma locale.
void checkBothSeparators(const QString& text) {
    if (text.contains(QLatin1Char(','))) return;
    const auto point = parseLocaleNumber(text, pointLocale());
    if (!point) return;
    QString withComma = text;
    withComma.replace(QLatin1Char('.'), QLatin1Char(','));
    const auto comma = parseLocaleNumber(withComma, commaLocale());
    FUZZ_CHECK(comma && *comma == *point, shown(text) + QStringLiteral(" vs ") + shown(withComma));
}

void checkRoundings(double v) {
    const long long r = roundHalfEven(v);
    const long long f = floorInt(v);
    if (std::isfinite(v) && std::fabs(v) < 4503599627370496.0) { // 2^52: every half is exact
        FUZZ_CHECK(std::fabs(double(r) - v) <= 0.5, QString::number(v, 'g', 17));
        if (std::fabs(double(r) - v) == 0.5) FUZZ_CHECK(r % 2 == 0, QString::number(v, 'g', 17));
        FUZZ_CHECK(double(f) <= v && v < double(f) + 1, QString::number(v, 'g', 17));
    }
    wholeHertz(v);
    const double k = roundToKHz(v);
    const double t = truncateToKHz(v);
    if (std::isfinite(v) && std::fabs(v) < 1e6) {
        FUZZ_CHECK(std::fabs(k - v) < 0.0011, QString::number(v, 'g', 17));
        FUZZ_CHECK(std::fabs(t - v) < 0.0011, QString::number(v, 'g', 17));
    }
    printForm(v);
    generalSingle(float(std::isfinite(v) && std::fabs(v) < 3e38 ? v : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const double raw = in.ConsumeFloatingPoint<double>();
    const long long a = in.ConsumeIntegral<long long>();
    const long long b = in.ConsumeIntegral<long long>();
    const QString text = QString::fromStdString(in.ConsumeRemainingBytesAsString());

    checkLeadingNumber(text);
    checkLocaleNumber(text, pointLocale());
    checkLocaleNumber(text, commaLocale());
    checkBothSeparators(text);
    checkRoundings(raw);
    checkRoundings(leadingNumber(text));
    if (const auto v = parseLocaleNumber(text, commaLocale())) checkRoundings(*v);
    const long long q = intDiv(a, b);
    if (b != 0 && !(b == -1 && a == std::numeric_limits<long long>::min())) FUZZ_CHECK(q == a / b, QString::number(a));
    return 0;
}
