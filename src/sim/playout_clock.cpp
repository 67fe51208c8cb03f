#include "sim/playout_clock.h"

#include <algorithm>

namespace zorvan::sim {

double PlayoutClock::writing(long long frames, double atSeconds) {
    const double zero = std::min(currentZero_, previousZero_);
    // How far this write's frames come behind what the count says of them.
    if (zero != kNone && atSeconds - secondsOf(position_) - zero > kGapSeconds) {
        position_ = 0;
        windowStart_ = currentZero_ = previousZero_ = kNone;
    }
    const long long first = position_;
    position_ += std::max(frames, 0LL);
    if (windowStart_ == kNone || atSeconds - windowStart_ >= kWindowSeconds) {
        previousZero_ = currentZero_;
        currentZero_ = kNone;
        windowStart_ = atSeconds;
    }
    // The last frame written now may carry nothing later than now.
    currentZero_ = std::min(currentZero_, atSeconds - secondsOf(position_));
    return std::min(currentZero_, previousZero_) + secondsOf(first);
}

} // namespace zorvan::sim
