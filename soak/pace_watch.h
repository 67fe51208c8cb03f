#pragma once

#include "platform/virtual_time.h"

#include <QString>
#include <functional>

namespace zorvan {
struct Station;
}

namespace zorvan::soak {

// Nothing stalls: while the sweep steps undisturbed (the line and the sound
// up, no fault, no box waiting, no operator action, no hold or return), it
// tunes at its plan's pace, one step per tick of its step timer (or per the
// few ticks a step needs where the receiver's fall is long), less the
// wait at each range's end for the last steps' sound. Judged over stretches of
// a few seconds, from the tunes written on the line against virtual time.
class PaceWatch {
public:
    using Say = std::function<void(const QString&)>;
    // `drainAllowanceTicks`: the ticks a range's end may wait for its last steps' sound.
    PaceWatch(VirtualTime& time, int drainAllowanceTicks, Say trace, Say fail);

    // A tune command went over the line.
    void tuneWritten() { ++tunes_; }
    // Something other than the sweep acted (the operator, a fault, a box).
    void disturbed() { restart(); }
    // After every event: `undisturbed` when the line and the sound are up and no box waits.
    void follow(const Station& st, bool undisturbed);

    int stretchesJudged() const { return judged_; }
    // The lowest share of the plan's pace a judged stretch kept (1 when none was judged).
    double lowestShare() const { return lowest_; }

private:
    void restart();
    void judge(qint64 nowMs);

    VirtualTime& time_;
    int drainAllowanceTicks_;
    Say trace_, fail_;
    bool open_ = false;
    qint64 fromMs_ = 0;
    long long tunes_ = 0, tunesAtFrom_ = 0;
    // The range's end being waited at: since when in this stretch, and what is left of its allowance;
    // what the stretch's waits were allowed.
    qint64 drainFromMs_ = -1;
    qint64 drainLeftMs_ = 0;
    qint64 allowedMs_ = 0;
    qint64 tickMs_ = 30;
    qint64 ticksPerStep_ = 1;
    int judged_ = 0;
    double lowest_ = 1;
};

} // namespace zorvan::soak
