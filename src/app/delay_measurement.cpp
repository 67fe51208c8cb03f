#include "app/delay_measurement.h"

#include "link/command_set.h"
#include "link/receiver_connection.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/ini_file.h"
#include "recorder/level_meter.h"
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

// A mode by its shown name, with the filter it is usually heard through.
struct ModeChoice {
    const char* name;
    const char* modeCode;
    const char* filterCode;
    double filterKHz;
};
constexpr ModeChoice kModeChoices[] = {
    {"NFM", "05", "02", 15}, {"WFM", "06", "04", 230}, {"AM", "02", "01", 6},
    {"USB", "01", "00", 3},  {"LSB", "00", "00", 3},   {"CW", "03", "00", 3},
};

QString megahertz(double mhz) { return QString::number(mhz, 'f', 4); }

void print(const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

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
    tuneId_ = st_.heardLevels.latest();
    writtenMs_ = st_.heardLevels.tune(tuneId_)->writtenMs;
}

void DelayMeasurement::fail(const QString& why) {
    result_.done = true;
    result_.ok = false;
    result_.why = why;
}

bool DelayMeasurement::step() {
    if (result_.done) return false;
    if (tuneId_ == 0) {
        tune(request_.offMHz);
        return true;
    }
    const qint64 now = st_.services.clock->monotonicMs();
    const qint64 dwellEnd = writtenMs_ + kDwellMs;
    if (now < dwellEnd) return true;
    if (st_.heardLevels.capturedUntilMs() < double(dwellEnd)) {
        if (now >= dwellEnd + kSoundLateMs)
            fail(QStringLiteral("звук не приходит: мониторинг ничего не слышит"));
        return !result_.done;
    }
    const double peak = st_.heardLevels.heard(tuneId_, writtenMs_ + kDwellMs / 2).peak;
    if (on_) {
        result_.onPeak = peak;
        finishRound();
    } else {
        result_.offPeak = peak;
        on_ = true;
        tune(request_.onMHz);
    }
    return !result_.done;
}

void DelayMeasurement::finishRound() {
    const double on = result_.onPeak, off = result_.offPeak;
    if (on < 2 * off || on - off < kLeastStationPeak) {
        fail(QStringLiteral("на %1 МГц нет устойчивой станции: пик %2 на ней и %3 на %4 МГц")
                 .arg(megahertz(request_.onMHz))
                 .arg(on)
                 .arg(off)
                 .arg(megahertz(request_.offMHz)));
        return;
    }
    const double rise = st_.heardLevels.riseAfterMs(tuneId_, (on + off) / 2);
    if (rise < 0) {
        fail(QStringLiteral("станция на %1 МГц пропала во время замера").arg(megahertz(request_.onMHz)));
        return;
    }
    result_.risesMs.push_back(rise);
    if (++round_ < request_.rounds) {
        on_ = false;
        tune(request_.offMHz);
        return;
    }
    const auto [earliest, latest] = std::minmax_element(result_.risesMs.begin(), result_.risesMs.end());
    result_.delayMs = int(std::lround((*earliest + *latest) / 2));
    result_.spreadMs = int(std::ceil(*latest - *earliest)) + HeardLevels::kBlockMs;
    result_.ok = true;
    result_.done = true;
}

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
    const ModeChoice* choice = nullptr;
    for (const ModeChoice& c : kModeChoices)
        if (mode == QLatin1String(c.name)) choice = &c;
    if (!choice) {
        why = QStringLiteral("--mode: NFM, WFM, AM, USB, LSB или CW, а не \"%1\"").arg(mode);
        return false;
    }
    o.request.modeCode = QLatin1String(choice->modeCode);
    o.request.filterCode = QLatin1String(choice->filterCode);
    o.request.offMHz = o.request.onMHz + 10 * choice->filterKHz / 1000;
    if (!valueOf("--off").isEmpty()) {
        o.request.offMHz = valueOf("--off").toDouble(&ok);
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
    if (!r.ok) {
        print(QStringLiteral("Задержка не измерена: %1").arg(r.why));
        return 1;
    }
    QStringList rises;
    for (double ms : r.risesMs) rises << QString::number(ms, 'f', 1);
    print(QStringLiteral("Подъёмы, мс: %1").arg(rises.join(QStringLiteral(" "))));
    print(QStringLiteral("Receiver Delay=%1").arg(r.delayMs));
    print(QStringLiteral("Receiver Delay Spread=%1").arg(r.spreadMs));
    if (options.store) {
        // Kept by the settings file's write at exit, like every other key.
        st.recorder.mp3Settings.receiverDelayMs = r.delayMs;
        st.recorder.mp3Settings.receiverDelaySpreadMs = r.spreadMs;
        st.heardLevels.setReceiverDelayMs(r.delayMs, r.spreadMs);
        print(QStringLiteral("Записано в %1").arg(st.recorder.iniPath));
    }
    return 0;
}

} // namespace zorvan
