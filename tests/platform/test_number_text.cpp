/*
 * Pins how numbers become text and text becomes numbers, and how frequencies in MHz are rounded.
 * The formatting and parsing tests run under a comma and a point locale, because some functions
 * follow the default locale and others must ignore it. The bulk UTF-8 writer is compared with Qt's
 * own formatting over thousands of values. The rounding tests fix the results for ties, NaN and
 * values beyond the integer range, and show that whole hertz is the common ground on which
 * slightly different doubles agree.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <iomanip>
#include <optional>
#include <string>
#include <string_view>
#include <limits>
#include <vector>

using namespace zorvan;

namespace {

// Pins the default locale for one test and puts the previous one back.
class LocaleTest : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so a pinned locale cannot leak into later tests.
    void TearDown() override { QLocale::setDefault(saved_); }
    static void useComma() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    static void usePoint() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

private:
    // A default-constructed QLocale takes the current default. GoogleTest builds a new fixture for
    // each test, so this is captured before the test body changes anything.
    QLocale saved_;
};

// The limits at which roundHalfEven, floorInt and intDiv stop when a result does not fit.
constexpr long long kMax = std::numeric_limits<long long>::max();
constexpr long long kMin = std::numeric_limits<long long>::min();

} // namespace

// At most 15 significant digits are shown, so 145.50099999999998 reads 145.501. The exponent form
// begins below 0.0001 and at 1e15; 123456789012345 has exactly 15 digits and is still written out.
// Negative zero loses its sign.
TEST_F(LocaleTest, GeneralNumberInBothLocales) {
    struct Case {
        double value;
        const char* point;
        const char* comma;
    };
    const std::vector<Case> cases = {
        {145.50099999999998, "145.501", "145,501"},
        {145.5, "145.5", "145,5"},
        {0.001, "0.001", "0,001"},
        {3300, "3300", "3300"},
        {-3, "-3", "-3"},
        {-0.25, "-0.25", "-0,25"},
        {0, "0", "0"},
        {-0.0, "0", "0"},
        {1.0 / 3, "0.333333333333333", "0,333333333333333"},
        {2.0 / 3, "0.666666666666667", "0,666666666666667"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1234567.5, "1234567.5", "1234567,5"}, // no group separators
        {0.0001, "0.0001", "0,0001"},
        {0.00001, "1E-05", "1E-05"},
        {1e15, "1E+15", "1E+15"},
        {-2.5e300, "-2.5E+300", "-2,5E+300"},
    };
    // The locale is switched before each call, so the text has to follow the default in force at
    // that moment.
    for (const auto& c : cases) {
        usePoint();
        EXPECT_EQ(generalNumber(c.value), QString::fromUtf8(c.point)) << c.value;
        useComma();
        EXPECT_EQ(generalNumber(c.value), QString::fromUtf8(c.comma)) << c.value;
    }
}

// With seven digits 1234567 still fits, but 16777216 has eight and turns into 1.677722E+07.
TEST_F(LocaleTest, GeneralSingleUsesSevenDigits) {
    struct Case {
        float value;
        const char* point;
        const char* comma;
    };
    const std::vector<Case> cases = {
        {145.501f, "145.501", "145,501"}, // the float is 145.50100708...
        {0.1f, "0.1", "0,1"},
        {1.0f / 3, "0.3333333", "0,3333333"},
        {3300.0f, "3300", "3300"},
        {-87.125f, "-87.125", "-87,125"},
        {1234567.0f, "1234567", "1234567"},
        {16777216.0f, "1.677722E+07", "1,677722E+07"},
    };
    for (const auto& c : cases) {
        usePoint();
        EXPECT_EQ(generalSingle(c.value), QString::fromUtf8(c.point)) << c.value;
        useComma();
        EXPECT_EQ(generalSingle(c.value), QString::fromUtf8(c.comma)) << c.value;
    }
}

// A number that is not negative gets a blank where the minus sign would stand, and each text ends
// in a blank. Negative zero counts as zero and gets the blank.
TEST_F(LocaleTest, PrintFormKeepsThePeriodInEveryLocale) {
    const std::vector<std::pair<double, const char*>> cases = {
        {145, " 145 "},
        {-3, "-3 "},
        {0, " 0 "},
        {-0.0, " 0 "},
        {0.5, " 0.5 "},
        {-0.5, "-0.5 "},
        {145.50099999999998, " 145.501 "},
        {3300, " 3300 "},
        {1e20, " 1E+20 "},
    };
    for (const auto& [value, text] : cases) {
        usePoint();
        EXPECT_EQ(printForm(value), QString::fromUtf8(text)) << value;
        useComma();
        EXPECT_EQ(printForm(value), QString::fromUtf8(text)) << value;
    }
}

// Reading never fails: text with no leading number gives 0. In "--3" the second sign comes before
// any digit, so nothing has been read and the result is 0, while "- 3" is -3 because blanks are
// skipped.
TEST_F(LocaleTest, LeadingNumberReadsUpToTheFirstCharacterThatEndsIt) {
    const std::vector<std::pair<const char*, double>> cases = {
        {"", 0},
        {"порог ", 0},
        {"20", 20},
        {"12.5abc", 12.5},
        {"-3", -3},
        {"+4", 4},
        {"   7", 7},
        {"\t8", 8},
        {"1 2", 12},      // blanks inside are skipped too
        {"- 3", -3},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {"1.2.3", 1.2},   // a second period ends the number
        {"12,5", 12},     // the comma is not a separator here, even in a comma locale
        {"3-4", 3},
        {"--3", 0},
        {"-", 0},
        {".", 0},
        {"abc12", 0},
        {"1e3", 1},       // no exponent
        {"145.50099999999998", 145.50099999999998},
        {"007", 7},
        {"\u0663", 0},    // digits of other scripts are not digits here
    };
    for (const auto& [text, value] : cases) {
        useComma();
        EXPECT_EQ(leadingNumber(QString::fromUtf8(text)), value) << text;
        usePoint();
        EXPECT_EQ(leadingNumber(QString::fromUtf8(text)), value) << text;
    }
}

TEST_F(LocaleTest, LeadingNumberBeyondTheDoubleRangeReadsAsNone) {
    // A one with 400 zeros is far above the largest double, about 1.8e308. The result must be 0
    // and not infinity, with either sign.
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    EXPECT_EQ(leadingNumber(huge), 0);
    EXPECT_EQ(leadingNumber(QStringLiteral("-") + huge), 0);
    // Underflow is just a very small number.
    EXPECT_EQ(leadingNumber(QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1")), 0);
}

// Unlike leadingNumber, the whole text has to be a finite number in the current locale, though
// blanks around it are allowed. An empty optional tells a refused text from a real zero.
TEST_F(LocaleTest, ParseLocaleNumberIsStrictAboutSeparators) {
    struct Case {
        const char* text;
        std::optional<double> comma;
        std::optional<double> point;
    };
    const std::optional<double> none;
    const std::vector<Case> cases = {
        {"145,5", 145.5, none},
        {"145.5", none, 145.5},
        {"1,000", 1.0, none}, // a decimal comma, never a thousands group
        {"1\u00a0000", none, none},
        {"1 000", none, none},
        {"3300", 3300, 3300},
        {"-3", -3, -3},
        {" 12 ", 12, 12},
        {"", none, none},
        {"   ", none, none},
        {"abc", none, none},
        {"12abc", none, none},
        {"inf", none, none},
        {"nan", none, none},
        {"1e400", none, none},
    };
    for (const auto& c : cases) {
        useComma();
        EXPECT_EQ(parseLocaleNumber(QString::fromUtf8(c.text)), c.comma) << c.text << " (comma)";
        usePoint();
        EXPECT_EQ(parseLocaleNumber(QString::fromUtf8(c.text)), c.point) << c.text << " (point)";
    }
}

TEST_F(LocaleTest, GeneralNumberTextsReadBackInTheirLocale) {
    // Each value has at most 15 significant digits, so formatting loses nothing and the value can
    // be read back.
    const std::vector<double> values = {145.501, 0.001, 3300, -87.125, 0.5, 1234567.25, 0.00001, 1e15};
    for (bool comma : {true, false}) {
        // Set once for both directions: text written with a comma would be refused by a point
        // locale.
        comma ? useComma() : usePoint();
        for (double v : values) {
            const auto back = parseLocaleNumber(generalNumber(v));
            // Stops the test before the empty optional would be dereferenced below.
            ASSERT_TRUE(back.has_value()) << v << (comma ? " comma" : " point");
            EXPECT_DOUBLE_EQ(*back, v);
        }
    }
}

// The bulk writer's bytes against Qt's own 15-digit text, over the values a
// result file holds (whole kHz from the station's roundings, levels in
// thousandths, values a few units of the last place off them) and the edges
// where the short path must hand over to the general one.
TEST(GeneralNumberUtf8, GivesTheSameTextAsQtsFifteenDigitFormat) {
    std::vector<double> values = {0, -0.0, 0.001, 0.0009999999999999998, 0.0001, 0.00001, 1e-300, 4000, 4218.063,
                                  3300, 145.525, 145.50099999999998, 99999999999.999, 1e11, 1e11 - 0.0005,
                                  999999999.999, 1e9, 1e9 - 0.0005, 4294967.295, 4294967296.001,
                                  123456789012.345, 1e15, 123456789012345.0, -2.5e300, 1.0 / 3, 2.0 / 3, 0.1 + 0.2,
                                  999.9995, 999.9994999999999, 0.0015, 2.0005, -145.525, 5e-324};
    // Covers 0 to 3300 MHz in steps of 997 kHz, which keeps the run short while the last digits
    // vary. Each k is pushed in three forms, since k / 1000.0 and 0.001 * k can differ in the last
    // bit.
    for (long long k = 0; k < 3300000; k += 997) {
        values.push_back(k / 1000.0);
        values.push_back(0.001 * static_cast<double>(k)); // the station's RoundToKHz form
        values.push_back(roundToKHz(k / 1000.0 + 0.025));
    }
    // Values about 37 % apart up to 5000, cut down to whole units and scaled by 0.001, so small
    // and large magnitudes are both covered.
    for (double v = 0.017; v < 5000; v = v * 1.37 + 0.001) values.push_back(0.001 * std::floor(1000 * v));
    // The size is fixed before the loop because the loop itself appends; testing against
    // values.size() would never end.
    const std::size_t plain = values.size();
    for (std::size_t i = 0; i < plain; ++i) {
        // Works on copies and by index, since push_back may move the vector's storage.
        double up = values[i], down = values[i];
        // Four neighbouring doubles on each side, eight more per value, to catch a digit that
        // flips just beside a rounding edge.
        for (int ulp = 0; ulp < 4; ++ulp) {
            up = std::nextafter(up, HUGE_VAL);
            down = std::nextafter(down, -HUGE_VAL);
            values.push_back(up);
            values.push_back(down);
        }
    }
    // The last separator takes two bytes in UTF-8, so the writer cannot assume that a separator is
    // a single char.
    for (const std::string_view separator : {std::string_view("."), std::string_view(","), std::string_view("\u066B")}) {
        const QString qtSeparator = QString::fromUtf8(separator.data(), qsizetype(separator.size()));
        for (const double v : values) {
            // Qt writes negative zero as "-0", so both zeros are set to "0" by hand. Then the
            // exponent letter and the period are replaced to match the writer's form.
            QString expected = v == 0 ? QStringLiteral("0") : QString::number(v, 'g', 15);
            expected.replace('e', 'E').replace('.', qtSeparator);
            char buffer[kGeneralNumberBytes];
            const std::string_view text = generalNumberUtf8(v, separator, buffer);
            // Stops at the first mismatch instead of reporting thousands. The 17 digits in the
            // message tell apart neighbours that look the same at 15.
            ASSERT_EQ(std::string(text), expected.toStdString())
                << std::setprecision(17) << v << " with separator " << separator;
        }
    }
}

// The default locale plays no part here. One separator of either kind is accepted, but both
// together are refused: "1,000.5" is neither 1 nor 1000.5. Exponents are read, unlike in
// leadingNumber, and tabs and line ends around the number are dropped.
TEST(FileNumbers, EitherSeparatorReadsAndAnythingElseIsNone) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const std::vector<Case> cases = {
        {"145,5", 145.5},   {"145.5", 145.5},    {" 145.525 ", 145.525}, {"\t-0,25\r\n", -0.25},
        {"+1.5", 1.5},      {"3300", 3300},      {"1E+15", 1e15},        {"1E-05", 1e-05},
        {"-2,5E+300", -2.5e300}, {".5", 0.5},    {",5", 0.5},            {"5.", 5.0},
        {"0", 0},           {"", std::nullopt},  {"   ", std::nullopt},  {"abc", std::nullopt},
        {"1,000.5", std::nullopt}, {"1.000,5", std::nullopt}, {"145.5x", std::nullopt},
        {"145 5", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"nan", std::nullopt},
        {"1e400", std::nullopt}, {"+-5", std::nullopt}, {"--5", std::nullopt}, {"+", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseFileNumber(c.text), c.value);
    }
    // A long text is read whole, not cut at some buffer size.
    const std::string longText = "0." + std::string(100, '0') + "15";
    // A hundred zeros after the point and then 15 is 0.15e-100, or 1.5e-101. Cut short among the
    // zeros, the text would read as 0.
    EXPECT_EQ(parseFileNumber(longText), 1.5e-101);
    EXPECT_EQ(parseFileNumber(std::string(80, '0') + ",5"), 0.5);
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, which keeps ties from drifting
// upwards. Values out of range stop at kMax or kMin, and NaN gives 0.
TEST(Rounding, RoundHalfEven) {
    const std::vector<std::pair<double, long long>> cases = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},       {3.5, 4},         {-0.5, 0},
        {-1.5, -2}, {-2.5, -2}, {2.4999999, 2}, {2.5000001, 3},   {-2.6, -3},
        {7, 7},     {1e30, kMax}, {-1e30, kMin}, {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), kMax},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(roundHalfEven(v), want) << v;
}

TEST(Rounding, FloorIntAndIntDiv) {
    // Floors go towards minus infinity, so even -1e-12 becomes -1, where a plain cast would give
    // 0.
    const std::vector<std::pair<double, long long>> floors = {
        {2.9, 2}, {-0.5, -1}, {-3, -3}, {0, 0}, {-1e-12, -1}, {1e30, kMax}, {std::nan(""), 0},
    };
    for (const auto& [v, want] : floors) EXPECT_EQ(floorInt(v), want) << v;

    struct Div {
        long long a, b, want;
    };
    // Division cuts towards zero, so -7 by 2 is -3 and not -4. The last two rows are undefined in
    // plain C++: division by zero gives 0, and kMin by -1, one too large for the type, gives kMax.
    const std::vector<Div> divs = {
        {7, 2, 3}, {-7, 2, -3}, {7, -2, -3}, {145501000, 1000, 145501}, {999, 1000, 0},
        {5, 0, 0}, {kMin, -1, kMax},
    };
    for (const auto& d : divs) EXPECT_EQ(intDiv(d.a, d.b), d.want) << d.a << " div " << d.b;
}

// Rounding to the nearest hertz absorbs floating-point noise: 145.5009996 MHz is 145500999.6 Hz
// and becomes 145501000.
TEST(Frequencies, WholeHertzIsTheNearestInteger) {
    const std::vector<std::pair<double, long long>> cases = {
        {145.50099999999998, 145501000}, {145.5009996, 145501000}, {145.5, 145500000},
        {0.001, 1000},                   {3300, 3300000000LL},     {0, 0},
        {0.0000004, 0},                  {0.0000006, 1},
    };
    for (const auto& [mhz, hz] : cases) EXPECT_EQ(wholeHertz(mhz), hz) << mhz;
}

// The tie stays down: 500 Hz above 145.5 gives 145500000, while 510 Hz gives 145501000.
TEST(Frequencies, RoundToKHzRoundsUpFromPointFiftyOneKilohertz) {
    const std::vector<std::pair<double, long long>> cases = {
        {145.5, 145500000},     {145.5005, 145500000}, {145.50051, 145501000}, {145.5009, 145501000},
        {145.50099999999998, 145501000}, {145.5014, 145501000}, {0.00051, 1000}, {0.0005, 0},
        {3300, 3300000000LL},   {-0.0006, -1000},
    };
    // Compared in whole hertz, because roundToKHz may return a double one bit away from the
    // decimal literal.
    for (const auto& [mhz, hz] : cases) EXPECT_EQ(wholeHertz(roundToKHz(mhz)), hz) << mhz;
}

TEST(Frequencies, RoundToKHzKeepsTheFloatingPointValueOfItsFormula) {
    // 0.001 x 145503 is 145.50300000000001, not the double nearest 145.503; the
    // digit logic works on whole hertz and the texts show 15 digits, so both agree.
    const double f = roundToKHz(145.503);
    EXPECT_EQ(f, 0.001 * 145503);
    EXPECT_NE(f, 145.503);
    EXPECT_EQ(wholeHertz(f), 145503000);
    // The C locale is passed in because this test does not use the fixture that pins the default.
    // printForm needs none, as it keeps the period everywhere.
    EXPECT_EQ(generalNumber(f, QLocale::c()), QStringLiteral("145.503"));
    EXPECT_EQ(printForm(f), QStringLiteral(" 145.503 "));
}

// Goes through whole hertz and then drops the last three digits: 145.5009 is 145500900 Hz, so
// 145500 kHz remain. 145.5009996 first rounds to 145501000 Hz and therefore keeps 145.501.
TEST(Frequencies, TruncateToKHzDropsWhatIsBelowAKilohertz) {
    const std::vector<std::pair<double, double>> cases = {
        {145.5019, 145.501},
        {145.50099999999998, 145.501}, // whole hertz first, so this is not 145.500
        {145.5009996, 145.501},
        {145.5009, 145.5},
        {0.0009, 0},
        {3300, 3300},
        {0.001, 0.001},
    };
    // The comparison is exact, so the result must be the very double of the literal.
    for (const auto& [mhz, want] : cases) EXPECT_EQ(truncateToKHz(mhz), want) << mhz;
}
