// Numbers typed into boxes and read from files: the leading decimal number of
// a text, a number in the locale's format (point and comma locales), a number
// field of a result or channel file, and the roundings applied to whatever was
// read. Nothing may crash or overflow, and a number shown in a box or written
// to a file reads back as the same number.
#include "channels/channel_table.h"
#include "fuzz_support.h"
#include "platform/number_text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QLocale>
#include <QString>

#include <cmath>
#include <limits>
#include <string>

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

// A number field of a file, with either separator; what is written for a
// number (the general format as bytes) reads back as that number.
void checkFileNumber(const std::string& bytes) {
    const auto v = parseFileNumber(bytes);
    const QString text = QString::fromStdString(bytes);
    if (v) FUZZ_CHECK(std::isfinite(*v), shown(text));
    std::string swapped = bytes;
    for (char& c : swapped) c = c == ',' ? '.' : c == '.' ? ',' : c;
    const auto w = parseFileNumber(swapped);
    FUZZ_CHECK(v.has_value() == w.has_value() && (!v || *v == *w), shown(text));

    const auto channelValue = ReadNumber(text);
    if (channelValue) FUZZ_CHECK(std::isfinite(*channelValue), shown(text));
    const double f = FrequencyValue(text);
    FUZZ_CHECK(f >= 0 && f <= 3300, shown(text));
    const double units = MaxRecordUnits(text);
    FUZZ_CHECK(units >= 0 && units <= 100000, shown(text));
}

void checkWrittenNumber(double v) {
    if (!std::isfinite(v)) return;
    char buffer[kGeneralNumberBytes];
    for (const QLocale* locale : {&pointLocale(), &commaLocale()}) {
        const QByteArray separator = locale->decimalPoint().toUtf8();
        const std::string_view written = generalNumberUtf8(v, {separator.constData(), std::size_t(separator.size())}, buffer);
        const QString expected = generalNumber(v, *locale);
        FUZZ_CHECK(QString::fromUtf8(written.data(), qsizetype(written.size())) == expected,
                   QString::number(v, 'g', 17) + QStringLiteral(" as ") + expected);
        if (std::fabs(v) > 1e300) continue; // shown rounded up past the largest double
        const auto back = parseFileNumber(written);
        FUZZ_CHECK(back && close(*back, v), QString::number(v, 'g', 17) + QStringLiteral(" read back"));
    }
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
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const QString text = QString::fromStdString(bytes);

    checkLeadingNumber(text);
    checkLocaleNumber(text, pointLocale());
    checkLocaleNumber(text, commaLocale());
    checkBothSeparators(text);
    checkRoundings(raw);
    checkRoundings(leadingNumber(text));
    if (const auto v = parseLocaleNumber(text, commaLocale())) checkRoundings(*v);
    checkFileNumber(bytes);
    checkWrittenNumber(raw);
    if (const auto v = parseFileNumber(bytes)) checkWrittenNumber(*v);
    const long long q = intDiv(a, b);
    if (b != 0 && !(b == -1 && a == std::numeric_limits<long long>::min())) FUZZ_CHECK(q == a / b, QString::number(a));
    return 0;
}
