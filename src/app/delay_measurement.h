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
    int rounds = 8;      // rounds taken when they agree
    int maxRounds = 24;  // rounds taken at most while they disagree
};

// How a set of rounds is judged. The median decides: a round further than
// kOutlierMs from it is an outlier and left out. Lateness on a busy machine
// comes in one direction only, so the median stays with the receiver's own
// figure while fewer than half the rounds are late; the rounds disagree when
// more than one in three is an outlier. The kept rounds lie within 20 ms of
// each other, what a 30 ms sweep step can bear.
struct RoundsJudged {
    double medianMs = 0;
    std::vector<double> keptMs;  // the rounds within the bound, in order
    std::vector<double> outliersMs;
    bool disagree() const { return outliersMs.size() * 3 > keptMs.size() + outliersMs.size(); }
};
inline constexpr double kOutlierMs = 10;
RoundsJudged JudgeRounds(const std::vector<double>& roundsMs);

struct DelayResult {
    bool done = false;
    bool ok = false;
    int delayMs = 0;             // halfway between the earliest and the latest kept rise
    int spreadMs = 0;            // the latest less the earliest kept rise, and one block of sound for the resolution
    int fallMs = 0;              // the median of the kept falls
    std::vector<double> risesMs; // one per round: tune written → the station's sound first captured
    std::vector<double> fallsMs; // one per round: tune off written → the station's sound last captured
    RoundsJudged rises, falls;   // how the rounds were judged (once over)
    int failedRounds = 0;        // rounds in which the station was not heard
    double onPeak = 0;           // the station's peak (0..32767), last round
    double offPeak = 0;          // the quiet frequency's peak, last round
    QString why;                 // what went wrong, when not ok
};

// The receiver's delay and fall, measured the way the sweep needs them: the
// receiver is tuned off and on a steady station a few times, and each time the
// station's sound is looked for in the capture. The rise is the time from the
// tune command's write to the capture time of the first sound halfway between
// the quiet and the station's level; the fall, from the write of the tune off
// the station to the end of its last sound above a tenth of the way (a
// squelch tail, a decay). Capture times leave out what varies in the sound
// server's hand-over; what is left is the receiver's own delay and the
// server's constant part, on the same timeline the sweep judges by.
// The station judges each tune from its latest rise (and the previous tune's
// fall) to the next tune's earliest rise, so the middle and the spread of the
// rises are kept, and the fall.
//
// The rounds start once the capture brings sound. One late round (a busy
// machine) must not make every later decision wrong: the rounds are judged by
// their median (JudgeRounds); with too many outliers more rounds are taken,
// up to `maxRounds`, and if they still disagree nothing is kept and `why`
// says so. A round in
// which the station is not heard is taken again, three times at most.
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
    // The rounds start once this much sound captured after the start has come in.
    static constexpr int kSoundFlowingMs = 200;
    // Rounds in which the station is not heard before the measurement gives up.
    static constexpr int kMaxFailedRounds = 3;

  private:
    void tune(double mhz);
    bool soundIsIn(qint64 untilMs);
    void heardOn(double peak);
    void heardOff(double peak);
    void judge();
    void fail(const QString& why);

    Station& st_;
    DelayRequest request_;
    DelayResult result_;
    qint64 startMs_ = -1;       // the first step; the sound waited for is captured after it
    bool on_ = false;           // the tune being listened to is the station's
    bool inRound_ = false;      // a round is running (after the first tune off)
    bool roundFailed_ = false;  // the station was not heard on the running round's tune
    QString roundWhy_;          // why, for the last failed round
    double rise_ = -1;          // the running round's
    double lastOffPeak_ = 0;    // the quiet level before the running round
    HeardLevels::Id tuneId_ = 0;
    qint64 writtenMs_ = 0;
};

// A measurement that succeeded becomes the station's receiver delay, spread
// and fall, for every decision from now on and in the settings file.
void KeepDelayResult(Station& station, const DelayResult& result);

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
