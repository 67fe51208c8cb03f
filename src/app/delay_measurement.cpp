#include "app/delay_measurement.h"

#include "link/command_set.h"
#include "link/receiver_connection.h"
#include "link/receiver_modes.h"
#include "link/serial_port.h"
#include "link/tuning_state.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/ini_file.h"
#include "recorder/heard_levels.h"
#include "recorder/level_meter.h"
#include "recorder/recorder_state.h"
#include "station/station.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zorvan {

namespace {

// The station's level must stand this far above the quiet one for a rise to mean anything.
constexpr double kLeastStationPeak = 1000;

QString megahertz(double mhz) { return QString::number(mhz, 'f', 4); }

// Flushed at once, so that the opening line shows during the long measurement even when the output
// goes to a pipe.
void print(const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Takes a copy, since sorting must not disturb the caller's order of rounds. An even count gives
// the mean of the middle two: 80, 90, 100, 120 give 95. An empty list gives 0.
double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The station stands out of the quiet level enough for a rise or a fall to mean anything.
bool standsOut(double on, double off) { return on >= 2 * off && on - off >= kLeastStationPeak; }

QString figures(const std::vector<double>& ms) {
    QStringList texts;
    for (double m : ms) texts << QString::number(m, 'f', 1);
    return texts.join(QLatin1Char(' '));
}

} // namespace

RoundsJudged JudgeRounds(const std::vector<double>& roundsMs) {
    RoundsJudged j;
    j.medianMs = medianOf(roundsMs);
    // The distance is taken from the median of all rounds, outliers included, as a few strays
    // hardly move it. A round exactly kOutlierMs away is kept.
    for (double ms : roundsMs) (std::abs(ms - j.medianMs) > kOutlierMs ? j.outliersMs : j.keptMs).push_back(ms);
    return j;
}

DelayMeasurement::DelayMeasurement(Station& station, DelayRequest request)
    : st_(station), request_(std::move(request)) {}

void DelayMeasurement::tune(double mhz) {
    TuningState& t = st_.tuning;
    t.tuneMHz = mhz;
    t.modeCode = request_.modeCode;
    t.filterCode = request_.filterCode;
    SplitFrequency(t);
    // Written even when it is what was sent last: every round's tune counts from its own write.
    t.lastSentTuneCommand.clear();
    SendTuneCommand(st_);
    // Read straight after sending, so that the id is that of this very command; the levels asked
    // for later are looked up by it.
    tuneId_ = st_.heardLevels.latest();
    writtenMs_ = st_.heardLevels.tune(tuneId_)->writtenMs;
}

// Setting done makes step() return false, which ends the loop in RunDelayMeasurement.
void DelayMeasurement::fail(const QString& why) {
    result_.done = true;
    result_.ok = false;
    result_.why = why;
}

// The captured sound lags behind the clock, so a moment that has passed may not have been heard
// yet. False means either "wait" or, after kSoundLateMs, "given up"; callers tell the two apart by
// result_.done.
bool DelayMeasurement::soundIsIn(qint64 untilMs) {
    if (st_.heardLevels.capturedUntilMs() >= double(untilMs)) return true;
    if (st_.services.clock->monotonicMs() >= untilMs + kSoundLateMs)
        fail(QStringLiteral("звук не приходит: мониторинг ничего не слышит"));
    return false;
}

// Does at most one thing per call and never blocks. True asks for another call, false says that
// the result is final.
bool DelayMeasurement::step() {
    if (result_.done) return false;
    const qint64 now = st_.services.clock->monotonicMs();
    if (startMs_ < 0) startMs_ = now;
    if (tuneId_ == 0) {
        // A stream that is still starting brings nothing, or silence on a
        // timeline not yet settled: it would be taken for a missing station.
        if (soundIsIn(startMs_ + kSoundFlowingMs)) tune(request_.offMHz);
        return !result_.done;
    }
    // Counted from the write of the command, so an uneven timer doesn't shift the dwell.
    const qint64 dwellEnd = writtenMs_ + kDwellMs;
    if (now < dwellEnd || !soundIsIn(dwellEnd)) return !result_.done;
    // Only the second half of the dwell counts, since the first still holds the sound of the
    // previous frequency.
    const double peak = st_.heardLevels.heard(tuneId_, writtenMs_ + kDwellMs / 2).peak;
    if (on_)
        heardOn(peak);
    else
        heardOff(peak);
    return !result_.done;
}

void DelayMeasurement::heardOn(double peak) {
    result_.onPeak = peak;
    const double off = lastOffPeak_;
    // The rise is where the level crosses the middle between quiet and station: with 200 and 5000
    // that is 2600. A result of -1 means that no rise was found.
    rise_ = standsOut(peak, off) ? st_.heardLevels.riseAfterMs(tuneId_, (peak + off) / 2) : -1;
    if (!standsOut(peak, off)) {
        // A failed round still goes on to the quiet frequency, where heardOff counts it and
        // measures the quiet level afresh.
        roundFailed_ = true;
        roundWhy_ = QStringLiteral("на %1 МГц нет устойчивой станции: пик %2 на ней и %3 на %4 МГц")
                        .arg(megahertz(request_.onMHz))
                        .arg(peak)
                        .arg(off)
                        .arg(megahertz(request_.offMHz));
    } else if (rise_ < 0) {
        roundFailed_ = true;
        roundWhy_ = QStringLiteral("станция на %1 МГц пропала во время замера").arg(megahertz(request_.onMHz));
    }
    // Tells step() whose sound the next dwell holds, so it changes together with the tune.
    on_ = false;
    tune(request_.offMHz);
}

void DelayMeasurement::heardOff(double peak) {
    result_.offPeak = peak;
    // The first tune off only finds the quiet level; each later one ends a round.
    if (inRound_) {
        double fall = -1;
        // The station is compared again, now with the quiet level after it; heardOn knew just the
        // one before.
        if (!roundFailed_ && !standsOut(result_.onPeak, peak)) {
            roundFailed_ = true;
            roundWhy_ = QStringLiteral("на %1 МГц не тихо после станции: пик %2 на ней и %3 на %4 МГц")
                            .arg(megahertz(request_.offMHz))
                            .arg(result_.onPeak)
                            .arg(peak)
                            .arg(megahertz(request_.onMHz));
        } else if (!roundFailed_) {
            // The fall is complete when a tenth of the difference is left: with a quiet peak of
            // 200 and a station of 5000 the threshold is 680. It is sought up to the end of the
            // dwell.
            fall = st_.heardLevels.fallAfterMs(tuneId_, peak + (result_.onPeak - peak) / 10, double(writtenMs_ + kDwellMs));
            if (fall < 0) {
                roundFailed_ = true;
                roundWhy_ = QStringLiteral("станция на %1 МГц пропала во время замера").arg(megahertz(request_.onMHz));
            }
        }
        if (roundFailed_) {
            // Failures add up over the whole measurement; a good round in between doesn't reset
            // the count.
            if (++result_.failedRounds >= kMaxFailedRounds) {
                fail(roundWhy_);
                return;
            }
        } else {
            // Rise and fall are stored as a pair, so both lists stay equally long and a failed
            // round leaves no trace in either.
            result_.risesMs.push_back(rise_);
            result_.fallsMs.push_back(fall);
            if (int(result_.risesMs.size()) >= request_.rounds) {
                judge();
                // When judge() asks for more, the measurement goes on, and every further good
                // round is judged again with all earlier ones.
                if (result_.done) return;
            }
        }
    }
    inRound_ = true;
    roundFailed_ = false;
    // This quiet level is what the next heardOn compares the station with.
    lastOffPeak_ = peak;
    on_ = true;
    tune(request_.onMHz);
}

void DelayMeasurement::judge() {
    DelayResult& r = result_;
    r.rises = JudgeRounds(r.risesMs);
    r.falls = JudgeRounds(r.fallsMs);
    const bool disagree = r.rises.disagree() || r.falls.disagree();
    // Scattered rounds are no failure until maxRounds is reached; leaving done unset keeps the
    // tuning going.
    if (disagree && int(r.risesMs.size()) < request_.maxRounds) return; // more rounds
    if (disagree) {
        const RoundsJudged& j = r.rises.disagree() ? r.rises : r.falls;
        fail(QStringLiteral("замеры расходятся: %1 из %2 %3 дальше %4 мс от медианы %5 мс, больше трети")
                 .arg(j.outliersMs.size())
                 .arg(r.risesMs.size())
                 .arg(r.rises.disagree() ? QStringLiteral("подъёмов") : QStringLiteral("спадов"))
                 .arg(kOutlierMs)
                 .arg(j.medianMs, 0, 'f', 1));
        return;
    }
    const auto [earliest, latest] = std::minmax_element(r.rises.keptMs.begin(), r.rises.keptMs.end());
    // Kept rises from 80.2 to 93.7 ms give 14 plus one block of kBlockMs.
    r.spreadMs = int(std::ceil(*latest - *earliest)) + HeardLevels::kBlockMs;
    // The middle of the range, not the median, so that half the spread to either side reaches both
    // ends: 87 in that example.
    r.delayMs = int(std::lround((*earliest + *latest) / 2));
    r.fallMs = int(std::lround(medianOf(r.falls.keptMs)));
    r.ok = true;
    r.done = true;
}

void KeepDelayResult(Station& st, const DelayResult& r) {
    if (!r.ok) return;
    // Kept by the settings file's write at exit, like every other key.
    Mp3Settings& kept = st.recorder.mp3Settings;
    kept.receiverDelayMs = r.delayMs;
    kept.receiverDelaySpreadMs = r.spreadMs;
    kept.receiverFallMs = r.fallMs;
    st.heardLevels.setReceiverDelayMs(r.delayMs, r.spreadMs);
    st.heardLevels.setReceiverFallMs(r.fallMs);
}

// Expects names and values as separate arguments, the form splitOptionValues makes. A refusal
// fills `why`, and `o` may then be partly set.
bool ParseDelayOptions(const QStringList& args, DelayOptions& o, QString& why) {
    const auto valueOf = [&](const char* option) -> QString {
        const qsizetype at = args.indexOf(QLatin1String(option));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    bool ok = false;
    o.request.onMHz = valueOf("--measure-delay").toDouble(&ok);
    if (!ok || o.request.onMHz <= 0 || o.request.onMHz >= 10000) {
        why = QStringLiteral("--measure-delay: нужна частота устойчивой станции в МГц, а не \"%1\"")
                  .arg(valueOf("--measure-delay"));
        return false;
    }
    const QString mode = valueOf("--mode").isEmpty() ? QStringLiteral("NFM") : valueOf("--mode").toUpper();
    // A mode by its shown name, heard through its usual filter.
    const ReceiverMode* choice = nullptr;
    for (const ReceiverMode& m : kReceiverModes)
        if (mode == QLatin1String(m.shownName)) choice = &m;
    if (!choice) {
        why = QStringLiteral("--mode: NFM, WFM, AM, USB, LSB или CW, а не \"%1\"").arg(mode);
        return false;
    }
    const ReceiverFilter& filter = UsualFilter(*choice);
    o.request.modeCode = QLatin1String(choice->code);
    o.request.filterCode = QLatin1String(filter.code);
    // Ten filter widths up, from hertz to megahertz: a filter of 15000 Hz gives 0.15, so 145.5 is
    // paired with 145.65.
    o.request.offMHz = o.request.onMHz + 10 * (double(filter.hertz) / 1000) / 1000;
    if (!valueOf("--off").isEmpty()) {
        o.request.offMHz = valueOf("--off").toDouble(&ok);
        // The same frequency is refused, because tuning to it would bring no change in the sound
        // to time.
        if (!ok || o.request.offMHz <= 0 || o.request.offMHz >= 10000 || o.request.offMHz == o.request.onMHz) {
            why = QStringLiteral("--off: нужна другая, тихая частота в МГц, а не \"%1\"").arg(valueOf("--off"));
            return false;
        }
    }
    o.port = valueOf("--port");
    o.store = args.contains(QStringLiteral("--store"));
    return true;
}

int RunDelayMeasurement(Station& st, const DelayOptions& options) {
    const QString port =
        options.port.isEmpty() ? st.recorder.iniFile.readString(QStringLiteral("MP3"), QStringLiteral("Port"))
                               : options.port;
    if (port.isEmpty()) {
        print(QStringLiteral("Порт приёмника не указан: --port или ключ Port в разделе MP3 файла %1")
                  .arg(st.recorder.iniPath));
        return 2;
    }
    setControlText(st.controls.find(QStringLiteral("txt(0)")), port);
    OpenReceiverPort(st);
    if (!st.serialPort.isOpen()) return 1; // the reason went to the message sink

    EnsureLevelMonitoring(st);
    print(QStringLiteral("Замер задержки приёмника на %1 МГц (тихая частота %2 МГц), порт %3…")
              .arg(megahertz(options.request.onMHz), megahertz(options.request.offMHz), port));
    DelayMeasurement m(st, options.request);
    QEventLoop loop;
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, &loop, [&] {
        if (!m.step()) loop.quit();
    });
    pace.start(10);
    loop.exec();
    CloseReceiverPort(st);

    const DelayResult& r = m.result();
    if (!r.risesMs.empty()) {
        print(QStringLiteral("Подъёмы, мс: %1").arg(figures(r.risesMs)));
        print(QStringLiteral("Спады, мс: %1").arg(figures(r.fallsMs)));
    }
    if (!r.rises.outliersMs.empty() || !r.falls.outliersMs.empty())
        print(QStringLiteral("Выбросы (дальше %1 мс от медианы), не в счёт: подъёмы %2, спады %3")
                  .arg(kOutlierMs)
                  .arg(r.rises.outliersMs.empty() ? QStringLiteral("—") : figures(r.rises.outliersMs),
                       r.falls.outliersMs.empty() ? QStringLiteral("—") : figures(r.falls.outliersMs)));
    if (!r.ok) {
        print(QStringLiteral("Задержка не измерена, ничего не записано: %1").arg(r.why));
        return 1;
    }
    print(QStringLiteral("Receiver Delay=%1").arg(r.delayMs));
    print(QStringLiteral("Receiver Delay Spread=%1").arg(r.spreadMs));
    print(QStringLiteral("Receiver Fall=%1").arg(r.fallMs));
    if (options.store) {
        KeepDelayResult(st, r);
        print(QStringLiteral("Записано в %1").arg(st.recorder.iniPath));
    }
    return 0;
}

} // namespace zorvan
