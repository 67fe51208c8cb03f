#include "soak/recording_watch.h"

#include "soak/sim_devices.h"
#include "soak/station_files.h"
#include "channels/channel_table.h"
#include "bandscan/sweep_state.h"
#include "recorder/recorder_state.h"
#include "recorder/wave_in.h"
#include "station/station.h"

#include <QFile>
#include <QtEndian>
#include <cmath>

namespace zorvan::soak {

namespace {

// The windows a recording's sound is judged in, and how far a file's
// samples may lie off the clock's milliseconds.
constexpr qint64 kWindowMs = 100;
constexpr qint64 kAlignMs = 1;
// A file may lack the buffer being filled when its recording stopped (a
// tenth of a second of sound) and what the sound server had captured but not
// handed over yet.
constexpr qint64 kBufferMs = 100;
constexpr qint64 kShortByMs = kBufferMs + kMaxHandOverGapMs + kMaxHandOverLagMs + 1;
// A hold's or a channel's recording is ended by a tick that looks at the
// clock now and then (the hold's every 50 ms, the channel scan's every 220 ms)
// and the clock those times are kept by reads whole seconds.
constexpr qint64 kHoldEndSlackMs = 1000 + 50 + 20;
constexpr qint64 kChannelEndSlackMs = 1000 + 220 + 20;
constexpr double kUnitMs = 864;
// A window holds a tone when that much of its energy lies at the tone's frequency.
constexpr double kToneShare = 0.8;

struct WavFile {
    bool valid = false;
    QString why;
    int channels = 0, bits = 0, rate = 0;
    QByteArray data;
};

WavFile readWav(const QString& path) {
    WavFile w;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        w.why = QStringLiteral("cannot be read");
        return w;
    }
    const QByteArray all = f.readAll();
    w.why = wavHeaderProblem(all.left(44), all.size());
    if (!w.why.isEmpty()) return w;
    w.channels = qFromLittleEndian<quint16>(all.constData() + 22);
    w.rate = int(qFromLittleEndian<quint32>(all.constData() + 24));
    w.bits = qFromLittleEndian<quint16>(all.constData() + 34);
    w.data = all.mid(44);
    w.valid = true;
    return w;
}

// The first channel's samples of frames [from, until) as numbers.
double sampleAt(const WavFile& w, qint64 frame) {
    const qint64 at = frame * w.channels * (w.bits / 8);
    if (w.bits == 8) return (double(quint8(w.data[at])) - 128) * 256;
    return double(qFromLittleEndian<qint16>(w.data.constData() + at));
}

// The mean square of frames [from, until), and the share of it at `toneHz`.
void windowOf(const WavFile& w, qint64 from, qint64 until, double toneHz, double& meanSquare, double& toneShare) {
    double energy = 0, re = 0, im = 0;
    const double omega = 2 * M_PI * toneHz / w.rate;
    for (qint64 n = from; n < until; ++n) {
        const double x = sampleAt(w, n);
        energy += x * x;
        re += x * std::cos(omega * double(n - from));
        im += x * std::sin(omega * double(n - from));
    }
    const double count = double(until - from);
    meanSquare = count > 0 ? energy / count : 0;
    // A tone of amplitude A over N samples: energy A²N/2, |X|² = (AN/2)².
    toneShare = energy > 0 ? 2 * (re * re + im * im) / (count * energy) : 0;
}

} // namespace

RecordingWatch::RecordingWatch(FairReceiver& receiver, VirtualTime& time, Say trace, Say fail)
    : receiver_(receiver), time_(time), trace_(std::move(trace)), fail_(std::move(fail)) {}

const char* RecordingWatch::kindName(Kind k) {
    switch (k) {
    case Kind::Operator: return "operator's";
    case Kind::Automatic: return "automatic";
    case Kind::Hold: return "hold's";
    case Kind::Channel: return "channel's";
    }
    return "";
}

void RecordingWatch::follow(const Station& st) {
    const WaveIn& in = st.waveIn;
    const qint64 now = time_.monotonicMs();
    if (open_.active) {
        const qint64 written = in.writer().writePosition();
        // A recording that ended and one that began in the same event: the
        // new file starts over.
        const bool replaced = in.recordingActive() && (in.recordPath() != open_.path || written < open_.writtenBytes);
        if (!in.recordingActive() || replaced) finish(now);
        else open_.writtenBytes = written;
    }
    if (!open_.active && in.recordingActive()) begin(st);
    if (open_.active) accumulate(now);
}

void RecordingWatch::begin(const Station& st) {
    open_ = Open{};
    open_.active = true;
    open_.path = st.waveIn.recordPath();
    open_.startMs = time_.monotonicMs();
    open_.followedUntilMs = open_.startMs;
    open_.writtenBytes = st.waveIn.writer().writePosition();
    // A recording whose capture stream could not be opened (the sound server
    // away; a box said so) stays on without sound until stopped, and its
    // empty file then goes: judged as valid only.
    open_.validOnly = diskFault_ || !st.waveIn.recordOpen();
    // "запись" marks its recording before starting it; a hold or a channel
    // scan starts none of its own while one runs.
    if (st.recorder.manualRecording != 0) {
        open_.kind = Kind::Operator;
    } else if (st.sweep.holdRecording) {
        open_.kind = Kind::Hold;
        if (!st.sweep.holdUntilOperator) open_.timeLimitMs = qint64(st.sweep.holdUnits * kUnitMs) + kHoldEndSlackMs;
        // The held station: the one the receiver hears where the hold rests.
        const sim::ReceiverState& state = receiver_.receiver().state();
        int best = 0;
        for (std::size_t i = 0; i < receiver_.band().size(); ++i) {
            const int s = FairReceiver::strengthAt(receiver_.band()[i], state, state.frequencyHz);
            if (s > state.squelch && s > best) {
                best = s;
                open_.heldStation = int(i);
            }
        }
    } else if (st.channels.scan.ownRecording) {
        open_.kind = Kind::Channel;
        const ChannelScanState& s = st.channels.scan;
        if (s.scanIndex >= 1 && s.scanIndex <= int(s.scanList.size()))
            open_.timeLimitMs =
                qint64(MaxRecordUnits(s.scanList[std::size_t(s.scanIndex - 1)].maxRecordTime) * kUnitMs) +
                kChannelEndSlackMs;
    } else {
        open_.kind = Kind::Automatic;
    }
    trace_(QStringLiteral("recording %1 begins: %2").arg(QLatin1String(kindName(open_.kind)), open_.path));
}

// The receiver's output up to `untilMs`, window by window.
void RecordingWatch::accumulate(qint64 untilMs) {
    const sim::Band& band = receiver_.band();
    for (qint64 ms = open_.followedUntilMs; ms < untilMs; ++ms) {
        const FairReceiver::Output o = receiver_.outputAt(ms);
        open_.expected.push_back(o.amplitude * o.amplitude / 2);
        if (o.amplitude > 0) ++open_.soundMs;
        if (open_.heldStation >= 0) {
            // The held station on the air and audible where the receiver was
            // then: its tone belongs in the file.
            const sim::BandStation& b = band[std::size_t(open_.heldStation)];
            const sim::ReceiverState& state = receiver_.stateAt(double(ms));
            if (b.transmitting(double(ms) / 1000.0) &&
                FairReceiver::strengthAt(b, state, state.frequencyHz) > state.squelch)
                ++open_.heldStationMs;
        }
    }
    open_.followedUntilMs = std::max(open_.followedUntilMs, untilMs);
}

void RecordingWatch::stationGone() {
    if (!open_.active) return;
    open_.validOnly = true;
    finish(time_.monotonicMs());
}

void RecordingWatch::setDiskFault(bool on) {
    diskFault_ = on;
    if (on && open_.active) open_.validOnly = true;
}

void RecordingWatch::finish(qint64 endMs) {
    accumulate(endMs);
    const Open r = std::move(open_);
    open_ = Open{};
    judge(r, endMs);
}

void RecordingWatch::judge(const Open& r, qint64 endMs) {
    ++checked_;
    const qint64 lastedMs = endMs - r.startMs;
    const QString what =
        QStringLiteral("the %1 recording %2 (%3 ms from %4 s)")
            .arg(QLatin1String(kindName(r.kind)), r.path)
            .arg(lastedMs)
            .arg(double(r.startMs) / 1000.0, 0, 'f', 3);
    if (r.timeLimitMs >= 0 && lastedMs > r.timeLimitMs)
        return fail_(QStringLiteral("%1 outlived its time of %2 ms").arg(what).arg(r.timeLimitMs));
    if (!QFile::exists(r.path)) {
        // A recording stopped before its first buffer came is no recording: its file goes.
        if (lastedMs <= kShortByMs || r.validOnly) {
            trace_(QStringLiteral("recording ends without sound, no file: %1").arg(r.path));
            return;
        }
        return fail_(QStringLiteral("%1 left no file").arg(what));
    }
    const WavFile w = readWav(r.path);
    if (!w.valid) return fail_(QStringLiteral("%1 %2").arg(what, w.why));
    const qint64 frames = w.data.size() / (w.channels * (w.bits / 8));
    const double fileMs = double(frames) * 1000.0 / w.rate;
    trace_(QStringLiteral("recording ends: %1 ms, file %2 ms, %3 ms of sound").arg(lastedMs).arg(fileMs, 0, 'f', 1).arg(r.soundMs));
    if (r.validOnly) return;
    if (fileMs > double(lastedMs) + 1 || fileMs < double(lastedMs - kShortByMs))
        return fail_(QStringLiteral("%1 holds %2 ms of sound").arg(what).arg(fileMs, 0, 'f', 1));
    // Window by window the file holds what the receiver put out then.
    const double toneHz = r.heldStation >= 0 ? receiver_.band()[std::size_t(r.heldStation)].toneHz : 1000;
    qint64 toneWindows = 0;
    // The receiver's output a window put out, shifted by `shiftMs`.
    const auto wantIn = [&r](std::size_t window, qint64 shiftMs) {
        double sum = 0;
        for (qint64 ms = qint64(window) * kWindowMs + shiftMs; ms < qint64(window + 1) * kWindowMs + shiftMs; ++ms)
            if (ms >= 0 && ms < qint64(r.expected.size())) sum += r.expected[std::size_t(ms)];
        return std::sqrt(sum / kWindowMs);
    };
    for (std::size_t i = 0; i * kWindowMs < r.expected.size(); ++i) {
        const qint64 from = qint64(i) * kWindowMs * w.rate / 1000, until = from + kWindowMs * w.rate / 1000;
        if (until > frames || qint64(i + 1) * kWindowMs > lastedMs) break;
        double meanSquare = 0, share = 0;
        windowOf(w, from, until, toneHz, meanSquare, share);
        const double got = std::sqrt(meanSquare), want = wantIn(i, 0);
        // A file's samples may lie a fraction of a millisecond off the
        // clock's milliseconds: a sound that starts or stops inside a window
        // is judged by what the window holds shifted a millisecond either way.
        double lowest = want, highest = want;
        for (qint64 shift = -kAlignMs; shift <= kAlignMs; ++shift) {
            lowest = std::min(lowest, wantIn(i, shift));
            highest = std::max(highest, wantIn(i, shift));
        }
        const bool matches = got >= 0.9 * lowest - 30 && got <= 1.1 * highest + 30;
        if (!matches)
            return fail_(QStringLiteral("%1: its sound from %2 ms to %3 ms has RMS %4, the receiver put out RMS %5")
                             .arg(what)
                             .arg(qint64(i) * kWindowMs)
                             .arg(qint64(i + 1) * kWindowMs)
                             .arg(got, 0, 'f', 0)
                             .arg(want, 0, 'f', 0));
        if (r.heldStation >= 0 && got > 100 && share >= kToneShare) ++toneWindows;
    }
    // The held station's tone: in the file for most of the time it was on the air there.
    if (r.kind == Kind::Hold && r.heldStation >= 0 && r.heldStationMs >= 1000 &&
        toneWindows * kWindowMs < (r.heldStationMs - 2 * kWindowMs) * 8 / 10)
        return fail_(QStringLiteral("%1 holds the held station's %2 Hz tone for %3 ms, the station was on the air for %4 ms")
                         .arg(what)
                         .arg(toneHz)
                         .arg(toneWindows * kWindowMs)
                         .arg(r.heldStationMs));
    if (r.kind == Kind::Hold && r.heldStation < 0 && r.soundMs > 0 && fileMs > 0)
        trace_(QStringLiteral("the hold rests where no station is heard"));
}

} // namespace zorvan::soak
