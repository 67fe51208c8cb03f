#include "platform/capture_timeline.h"

#include <algorithm>

namespace zorvan {

qint64 CaptureTimeline::handedOver(qint64 frames, qint64 atUs) {
    const qint64 first = position_;
    position_ += std::max<qint64>(frames, 0);
    // The last frame handed over now was captured no later than now.
    return zeroUs_.note(atUs - usOf(position_), atUs) + usOf(first);
}

} // namespace zorvan
