#include "platform/capture_timeline.h"

#include <algorithm>

namespace zorvan {

qint64 CaptureTimeline::handedOver(qint64 frames, qint64 atUs) {
    const qint64 first = position_;
    position_ += std::max<qint64>(frames, 0);
    if (windowStartUs_ == kNone || atUs - windowStartUs_ >= kWindowUs) {
        previousZeroUs_ = currentZeroUs_;
        currentZeroUs_ = kNone;
        windowStartUs_ = atUs;
    }
    // The last frame handed over now was captured no later than now.
    currentZeroUs_ = std::min(currentZeroUs_, atUs - usOf(position_));
    return std::min(currentZeroUs_, previousZeroUs_) + usOf(first);
}

} // namespace zorvan
