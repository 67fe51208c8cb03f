#include "sim/playout_clock.h"

#include <algorithm>

namespace zorvan::sim {

double PlayoutClock::writing(long long frames, double atSeconds) {
    // How far this write's frames come behind what the count says of them.
    if (zero_.any() && atSeconds - secondsOf(position_) - zero_.least() > kGapSeconds) {
        position_ = 0;
        zero_.clear();
    }
    const long long first = position_;
    position_ += std::max(frames, 0LL);
    // The last frame written now may carry nothing later than now.
    return zero_.note(atSeconds - secondsOf(position_), atSeconds) + secondsOf(first);
}

} // namespace zorvan::sim
