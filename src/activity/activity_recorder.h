#pragma once

#include "activity/activity_record.h"

#include <optional>

namespace zorvan {

// Longest quiet time, between two moments a transmission is heard, that still
// joins them: the clock reads whole seconds, so this is silence under 2 s.
inline constexpr int kJoinGapSeconds = 2;

// Turns observations into one record per transmission. The receiver hears one
// frequency at a time, so at most one transmission is open. A sweep's
// neighbouring loud steps of one pass make one transmission, at their
// level-weighted centre; a hold continues the sweep's transmission it stopped
// on; elsewhere the frequency stays and quiet gaps under 2 s are joined.
class ActivityRecorder {
  public:
    // The record of a transmission this observation ended, if any.
    std::optional<ActivityRecord> observe(const ActivityObservation& o);
    // Ends the open transmission (the station stops or closes).
    std::optional<ActivityRecord> finish();
    bool transmissionOpen() const { return open_.has_value(); }

  private:
    struct Open {
        ActivityRecord record;
        QDateTime lastHeard;
        double lastMHz = 0;
        double stepMHz = 0;
        double weightedSum = 0;
        double weights = 0;
    };
    bool continues(const Open& t, const ActivityObservation& o) const;
    void begin(const ActivityObservation& o);
    void extend(Open& t, const ActivityObservation& o);

    std::optional<Open> open_;
};

} // namespace zorvan
