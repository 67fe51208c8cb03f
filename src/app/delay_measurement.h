#pragma once

#include "recorder/heard_levels.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zorvan {

struct Station;

// What to measure on: a steady station, a quiet frequency beside it, and the
// mode and filter codes to hear them with.
struct DelayRequest {
    double onMHz = 0;
    double offMHz = 0;
    QString modeCode = QStringLiteral("05");   // NFM
    QString filterCode = QStringLiteral("02"); // 15 kHz
    int rounds = 8;
};

struct DelayResult {
    bool done = false;
    bool ok = false;
    int delayMs = 0;             // halfway between the earliest and the latest rise
    int spreadMs = 0;            // the latest less the earliest, and one block of sound for the resolution
    std::vector<double> risesMs; // one per round: tune written → the station's sound first captured
    double onPeak = 0;           // the station's peak (0..32767), last round
    double offPeak = 0;          // the quiet frequency's peak, last round
    QString why;                 // what went wrong, when not ok
};

// The receiver's delay, measured the way the sweep needs it: the receiver is
// tuned off and on a steady station a few times, and each time the station's
// sound is looked for in the capture. The rise is the time from the tune
// command's write to the capture time of the first sound halfway between the
// quiet and the station's level. Capture times leave out what varies in the
// sound server's hand-over; what is left is the receiver's own delay and the
// server's constant part, on the same timeline the sweep judges by.
// The station judges each tune from its latest rise to the next tune's
// earliest, so both the middle and the spread of the rises are kept.
//
// Driven by `step()` at any pace (it reads the station's clock and its heard
// sound and never waits); monitoring must run and the port be open.
class DelayMeasurement {
  public:
    DelayMeasurement(Station& station, DelayRequest request);
    // Moves the measurement on; false once it is over (see result()).
    bool step();
    const DelayResult& result() const { return result_; }

    // Each tune is listened to this long; its level is the peak of the second half.
    static constexpr int kDwellMs = 1000;
    // No sound this long after a dwell should have ended: monitoring hears nothing.
    static constexpr int kSoundLateMs = 3000;

  private:
    void tune(double mhz);
    void finishRound();
    void fail(const QString& why);

    Station& st_;
    DelayRequest request_;
    DelayResult result_;
    int round_ = 0;
    bool on_ = false;           // the tune being listened to is the station's
    HeardLevels::Id tuneId_ = 0;
    qint64 writtenMs_ = 0;
};

// The command line of a measurement: `--measure-delay MHZ` with `--port DEV`,
// `--mode NAME` (NFM with 15 kHz, WFM with 230 kHz, AM with 6 kHz, …),
// `--off MHZ` (the quiet frequency; ten filter widths above by default) and
// `--store` (keep the result in the settings file). False with `why` when the
// options do not make sense.
struct DelayOptions {
    DelayRequest request;
    QString port;
    bool store = false;
};
bool ParseDelayOptions(const QStringList& args, DelayOptions& options, QString& why);

// Opens the port (the option's, else the settings file's key "Port"), starts
// monitoring, measures, prints the result on standard output and, with
// `--store`, keeps it as the station's receiver delay. The exit status.
int RunDelayMeasurement(Station& station, const DelayOptions& options);

} // namespace zorvan
