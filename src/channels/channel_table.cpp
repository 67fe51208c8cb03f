/*
 * Translates between the codes and numbers of a channel record and the texts shown for them. Name
 * and code lookups walk the shared receiver tables, while typed numbers pass through ReadNumber,
 * on which FrequencyValue and MaxRecordUnits build, each with its own answer to unreadable text.
 * Nothing here keeps state.
 */
#include "channels/channel_table.h"

#include "link/receiver_modes.h"
#include "platform/number_text.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zorvan {

namespace {

constexpr double kHighestChannelMHz = 3300;
constexpr double kDefaultMaxRecordUnits = 30;
constexpr double kMostMaxRecordUnits = 100000;

} // namespace

QString ChannelModeName(int mode) {
    const ReceiverMode* m = ModeOfChannel(mode);
    return m ? QString::fromUtf8(m->listName) : QString();
}

// The 0 for an unknown name is also a code without a name, so it turns back into the empty text.
int ChannelModeCode(const QString& name) {
    for (const ReceiverMode& m : kReceiverModes)
        if (name == QString::fromUtf8(m.listName)) return m.channel;
    return 0;
}

QString ChannelFilterName(int filter) {
    const ReceiverFilter* f = FilterOfChannel(filter);
    return f ? QString::fromUtf8(f->listName) : QString();
}

int ChannelFilterCode(const QString& name) {
    for (const ReceiverFilter& f : kReceiverFilters)
        if (name == QString::fromUtf8(f.listName)) return f.channel;
    return 0;
}

// An unknown filter is refused before the mode is looked at, so filter 0 fails even with a
// nameless mode.
bool FilterAllowed(int mode, int filter) {
    const ReceiverFilter* f = FilterOfChannel(filter);
    if (!f) return false;
    const ReceiverMode* m = ModeOfChannel(mode);
    return !m || ModeTakes(*m, *f);
}

double SquelchPercent(double squelch) { return std::floor(1000 * squelch / 255 + 1e-9) / 10; }

QString SquelchPercentNumber(double squelch) { return generalNumber(SquelchPercent(squelch)); }

// 50 gives 127.5; 120 would give 306 and is held at 255.
double SquelchFromPercent(double percent) { return std::clamp(percent / 1000 * 255 * 10, 0.0, 255.0); }

std::optional<double> ReadNumber(const QString& text) {
    QString t = text.trimmed();
    // Every comma becomes a point, never a group separator: "1,234" reads as 1.234.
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
    // With 3 channels 0, 1 and 2 pass; 3, -1 and 1.5 do not.
    return number >= 0 && number < channelCount && number == std::floor(number);
}

} // namespace zorvan
