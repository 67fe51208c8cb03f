#include "link/command_set.h"

#include "link/receiver_modes.h"
#include "link/serial_port.h"
#include "link/tuning_state.h"
#include "platform/clock.h"
#include "platform/number_text.h"
#include "recorder/heard_levels.h"
#include "station/station.h"

#include <algorithm>

namespace zorvan {

namespace {

constexpr long long kHzPerGHz = 1000000000LL;
// The tune command has room for one digit of whole thousands of MHz.
constexpr long long kTunableHzLimit = 10 * kHzPerGHz;

QString threeDigits(long long v) { return QString::number(v).rightJustified(3, QLatin1Char('0')); }

bool isThreeDigits(const QString& s) {
    return s.size() == 3 && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// True when the groups came from a frequency of 0 <= f < 10 000 MHz: a negative
// frequency leaves a minus sign in a group, 10 000 MHz and up a second first digit.
bool groupsTunable(const TuningState& t) {
    return t.tuneGHzDigit >= 0 && t.tuneGHzDigit < kTunableHzLimit / kHzPerGHz && isThreeDigits(t.tuneMHzDigits) &&
           isThreeDigits(t.tuneKHzDigits) && isThreeDigits(t.tuneHzDigits);
}

} // namespace

void SplitFrequency(TuningState& t) {
    // Every group comes from the whole hertz, so 145.50099999999998 gives 145 501 000.
    const long long n = wholeHertz(t.tuneMHz);
    t.tuneGHzDigit = n / kHzPerGHz;
    t.tuneMHzDigits = threeDigits((n / 1000000) % 1000);
    t.tuneKHzDigits = threeDigits((n / 1000) % 1000);
    t.tuneHzDigits = threeDigits(n % 1000);
}

void SendTuneCommand(Station& station) {
    TuningState& t = station.tuning;
    if (!groupsTunable(t)) return;
    t.tuneCommand = QStringLiteral("K0") + QString::number(t.tuneGHzDigit) + t.tuneMHzDigits + t.tuneKHzDigits +
                    t.tuneHzDigits + t.modeCode + t.filterCode + QStringLiteral("00") + QLatin1String(kLineEnd);
    if (t.tuneCommand == t.lastSentTuneCommand) return;
    t.lastSentTuneCommand = t.tuneCommand;
    // A tune that never reached the receiver (port closed, line gone) changes
    // nothing it hears: what comes in is still the sound of the tune before.
    if (station.serialPort.SendText(t.tuneCommand) > 0) NoteTuneWritten(station);
}

HeardLevels::Id NoteTuneWritten(Station& station) {
    const qint64 now = station.services.clock ? station.services.clock->monotonicMs() : 0;
    return station.heardLevels.tuned(station.tuning.tuneMHz, now);
}

QString BuildLevelCommand(const QString& prefix, int level) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const int v = std::clamp(level, 0, 255);
    return prefix + QLatin1Char(kHex[v / 16]) + QLatin1Char(kHex[v % 16]);
}

QString ModeName(const QString& modeCode) {
    const ReceiverMode* m = ModeOfCode(modeCode);
    return m ? QString::fromUtf8(m->shownName) : QString();
}

QString FilterName(const QString& filterCode) {
    const ReceiverFilter* f = FilterOfCode(filterCode);
    return f ? QString::fromUtf8(f->shownName) : QString();
}

} // namespace zorvan
