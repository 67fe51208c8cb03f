#include "soak/pace_watch.h"

#include "bandscan/sweep_state.h"
#include "link/serial_port.h"
#include "recorder/heard_levels.h"
#include "station/station.h"

#include <algorithm>

namespace zorvan::soak {

namespace {
// The stretch the pace is judged over, and the share of the plan's pace it must keep.
constexpr qint64 kStretchMs = 3000;
constexpr double kLeastShare = 0.95;
} // namespace

PaceWatch::PaceWatch(VirtualTime& time, int drainAllowanceTicks, Say trace, Say fail)
    : time_(time), drainAllowanceTicks_(drainAllowanceTicks), trace_(std::move(trace)), fail_(std::move(fail)) {}

void PaceWatch::restart() {
    open_ = false;
    drainFromMs_ = -1;
}

void PaceWatch::follow(const Station& st, bool undisturbed) {
    const SweepState& s = st.sweep;
    const bool stepping = undisturbed && s.sweepActive && st.timers.isEnabled(QStringLiteral("Timer3")) &&
                          s.pausedTimers == 0 && s.holdState == 0 && s.confirmTune == 0 && st.serialPort.isOpen();
    const qint64 now = time_.monotonicMs();
    if (!stepping) return restart();
    // The step timer's interval is the plan's pace: one step a tick, or a
    // step each few ticks where the receiver's fall leaves a tick too short to
    // judge a step by its own sound (the step keeps the next tick too).
    tickMs_ = st.timers.interval(QStringLiteral("Timer3"));
    ticksPerStep_ = std::max<qint64>(1, (st.heardLevels.leastDwellMs() + tickMs_ - 1) / tickMs_);
    if (!open_) {
        open_ = true;
        fromMs_ = now;
        tunesAtFrom_ = tunes_;
        allowedMs_ = 0;
        drainFromMs_ = -1;
        return;
    }
    // A range's end waits for its last steps' sound, a few ticks at most.
    if (s.drainTicks > 0 && drainFromMs_ < 0) {
        drainFromMs_ = now;
        drainLeftMs_ = qint64(drainAllowanceTicks_) * tickMs_;
    }
    if (s.drainTicks == 0 && drainFromMs_ >= 0) {
        allowedMs_ += std::min(now - drainFromMs_, drainLeftMs_);
        drainFromMs_ = -1;
    }
    if (now - fromMs_ >= kStretchMs) judge(now);
}

void PaceWatch::judge(qint64 nowMs) {
    if (drainFromMs_ >= 0) {
        // A wait in progress: what it used so far counts here, the rest of its allowance in the next stretch.
        const qint64 used = std::min(nowMs - drainFromMs_, drainLeftMs_);
        allowedMs_ += used;
        drainLeftMs_ -= used;
        drainFromMs_ = nowMs;
    }
    const qint64 elapsed = nowMs - fromMs_;
    const double due = std::floor(double(elapsed - allowedMs_) / double(tickMs_ * ticksPerStep_));
    const long long tuned = tunes_ - tunesAtFrom_;
    ++judged_;
    if (due >= 1) {
        const double share = double(tuned) / due;
        lowest_ = std::min(lowest_, share);
        if (share < kLeastShare)
            fail_(QStringLiteral("the sweep stepped %1 times in %2 ms from %3 s (%4 ms waited at ranges' ends): "
                                 "%5 % of its pace of one step each %6 ms")
                      .arg(tuned)
                      .arg(elapsed)
                      .arg(double(fromMs_) / 1000.0, 0, 'f', 3)
                      .arg(allowedMs_)
                      .arg(share * 100, 0, 'f', 1)
                      .arg(tickMs_ * ticksPerStep_));
    }
    fromMs_ = nowMs;
    tunesAtFrom_ = tunes_;
    allowedMs_ = 0;
}

} // namespace zorvan::soak
