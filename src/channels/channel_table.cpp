#include "channels/channel_table.h"

#include "platform/number_text.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>

namespace zorvan {

namespace {

struct Name {
    int code;
    const char* name;
};

constexpr std::array<Name, 6> kModeNames = {{{1, "USB"}, {2, "AM"}, {3, "SW"}, {5, "NFM"}, {6, "WFM"}, {7, "LSB"}}};
constexpr std::array<Name, 5> kFilterNames = {
    {{1, "3 кГц"}, {2, "6 кГц"}, {3, "15 кГц"}, {4, "50 кГц"}, {5, "230 кГц"}}};

template <std::size_t N> QString nameOf(const std::array<Name, N>& table, int code) {
    for (const Name& n : table)
        if (n.code == code) return QString::fromUtf8(n.name);
    return {};
}

template <std::size_t N> int codeOf(const std::array<Name, N>& table, const QString& name) {
    for (const Name& n : table)
        if (name == QString::fromUtf8(n.name)) return n.code;
    return 0;
}

constexpr double kHighestChannelMHz = 3300;
constexpr double kDefaultMaxRecordUnits = 30;
constexpr double kMostMaxRecordUnits = 100000;

} // namespace

QString ChannelModeName(int mode) { return nameOf(kModeNames, mode); }
int ChannelModeCode(const QString& name) { return codeOf(kModeNames, name); }
QString ChannelFilterName(int filter) { return nameOf(kFilterNames, filter); }
int ChannelFilterCode(const QString& name) { return codeOf(kFilterNames, name); }

bool FilterAllowed(int mode, int filter) {
    if (filter < 1 || filter > 5) return false;
    switch (mode) {
    case 5: return filter >= 2 && filter <= 4; // NFM: 6, 15, 50
    case 6: return filter >= 4;                // WFM: 50, 230
    case 2: return filter <= 4;                // AM: 3 … 50
    case 1:
    case 3:
    case 7: return filter <= 2; // USB, SW, LSB: 3, 6
    default: return true;
    }
}

double SquelchPercent(double squelch) { return std::floor(1000 * squelch / 255 + 1e-9) / 10; }

QString SquelchPercentNumber(double squelch) { return generalNumber(SquelchPercent(squelch)); }

double SquelchFromPercent(double percent) { return std::clamp(percent / 1000 * 255 * 10, 0.0, 255.0); }

std::optional<double> ReadNumber(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return parseLocaleNumber(t, QLocale::c());
}

double FrequencyValue(const QString& text) {
    const double v = ReadNumber(text).value_or(0);
    return (v < 0 || v > kHighestChannelMHz) ? 0 : v;
}

QString FrequencyText(const ChannelRecord& row) {
    return row.frequencyText.isEmpty() ? generalNumber(row.frequencyMHz) : row.frequencyText;
}

double MaxRecordUnits(const QString& text) {
    const double v = ReadNumber(text).value_or(kDefaultMaxRecordUnits);
    return std::clamp(v, 0.0, kMostMaxRecordUnits);
}

bool IsChannelIndex(double number, int channelCount) {
    return number >= 0 && number < channelCount && number == std::floor(number);
}

} // namespace zorvan
