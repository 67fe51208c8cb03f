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
// level-weighted centre: it spans the steps it was heard on, and a step within
// a step and a half of that span belongs to it; a hold continues the sweep's
// transmission it stopped on; elsewhere the frequency stays and quiet gaps
// under 2 s are joined. The steps a sweep tuned past a station before it went
// back to hold it are another transmission, kept aside so that the hold still
// continues its own: two are open then.
class ActivityRecorder {
  public:
    // The record of a transmission this observation ended, if any.
    std::optional<ActivityRecord> observe(const ActivityObservation& o);
    // Ends an open transmission, the one set aside first (the station stops
    // or closes): call until it returns none.
    std::optional<ActivityRecord> finish();
    // Ends an open transmission that has been quiet longer than the join gap
    // at `now`, as nothing heard later can join it: call until it returns none.
    std::optional<ActivityRecord> finishIfQuiet(const QDateTime& now);
    bool transmissionOpen() const { return open_.has_value() || aside_.has_value(); }
    // When the open transmission heard longest ago was last heard (null when none is open).
    QDateTime lastHeard() const;

  private:
    struct Open {
        ActivityRecord record;
        QDateTime lastHeard;
        double lastMHz = 0;
        double lowMHz = 0, highMHz = 0; // the frequencies it was heard on
        double stepMHz = 0;
        double weightedSum = 0;
        double weights = 0;
    };
    // Nothing heard at `at` can join `t` any more.
    static bool quietTooLong(const Open& t, const QDateTime& at);
    bool continues(const Open& t, const ActivityObservation& o) const;
    static Open begun(const ActivityObservation& o);
    static void extend(Open& t, const ActivityObservation& o);
    static ActivityRecord ended(std::optional<Open>& t);
    std::optional<ActivityRecord> observeSteppedPast(const ActivityObservation& o);

    std::optional<Open> open_;
    std::optional<Open> aside_; // stepped past while the sweep went back
};

} // namespace zorvan
