#include "activity/activity_recorder.h"

#include <algorithm>
#include <cmath>

namespace zorvan {

namespace {

constexpr double kSameFrequencyMHz = 0.0005;

// Sources whose observations can belong to one transmission.
int family(ActivitySource s) {
    switch (s) {
    case ActivitySource::Sweep:
    case ActivitySource::Hold:
        return 0;
    case ActivitySource::Seek:
    case ActivitySource::Manual:
        return 1;
    case ActivitySource::Channel:
        return 2;
    }
    return 3;
}

bool heard(const ActivityObservation& o) {
    return o.level > o.threshold;
}

double toKHz(double mhz) {
    return std::round(mhz * 1000) / 1000;
}

} // namespace

QString SourceName(ActivitySource s) {
    switch (s) {
    case ActivitySource::Sweep:
        return QStringLiteral("sweep");
    case ActivitySource::Hold:
        return QStringLiteral("hold");
    case ActivitySource::Seek:
        return QStringLiteral("seek");
    case ActivitySource::Channel:
        return QStringLiteral("channel");
    case ActivitySource::Manual:
        return QStringLiteral("manual");
    }
    return {};
}

std::optional<ActivitySource> SourceOfName(const QString& name) {
    for (ActivitySource s : {ActivitySource::Sweep, ActivitySource::Hold, ActivitySource::Seek,
                             ActivitySource::Channel, ActivitySource::Manual})
        if (SourceName(s) == name) return s;
    return std::nullopt;
}

bool ActivityRecorder::quietTooLong(const Open& t, const QDateTime& at) {
    return t.lastHeard.secsTo(at) > kJoinGapSeconds;
}

bool ActivityRecorder::continues(const Open& t, const ActivityObservation& o) const {
    if (family(t.record.source) != family(o.source) || t.record.channel != o.channel) return false;
    if (quietTooLong(t, o.time)) return false;
    if (family(o.source) == 0) {
        // A new pass is a new record; a neighbour is at most one step away
        // from the steps it was heard on (a hold returns into them).
        if (o.source == ActivitySource::Sweep && o.pass != t.record.pass) return false;
        const double reach = 1.5 * std::max({t.stepMHz, o.stepMHz, kSameFrequencyMHz});
        return o.frequencyMHz >= t.lowMHz - reach && o.frequencyMHz <= t.highMHz + reach;
    }
    return std::abs(o.frequencyMHz - t.lastMHz) < kSameFrequencyMHz;
}

void ActivityRecorder::begin(const ActivityObservation& o) {
    Open t;
    ActivityRecord& r = t.record;
    r.start = o.time;
    r.source = o.source;
    r.channel = o.channel;
    r.pass = o.pass;
    r.modeCode = o.modeCode;
    r.filterCode = o.filterCode;
    r.squelch = o.squelch;
    t.lowMHz = t.highMHz = o.frequencyMHz;
    open_ = t;
    extend(*open_, o);
}

void ActivityRecorder::extend(Open& t, const ActivityObservation& o) {
    ActivityRecord& r = t.record;
    t.lastHeard = o.time;
    t.lastMHz = o.frequencyMHz;
    t.lowMHz = std::min(t.lowMHz, o.frequencyMHz);
    t.highMHz = std::max(t.highMHz, o.frequencyMHz);
    t.stepMHz = std::max(t.stepMHz, o.stepMHz);
    // A level of 0 still counts, so a faint transmission keeps its frequency.
    const double w = std::max(o.level, 1e-9);
    t.weightedSum += w * o.frequencyMHz;
    t.weights += w;
    r.peakLevel = std::max(r.peakLevel, o.level);
    r.seconds = double(r.start.secsTo(o.time));
    if (o.source == ActivitySource::Hold) r.source = ActivitySource::Hold;
    if (!o.file.isEmpty()) r.file = o.file;
}

std::optional<ActivityRecord> ActivityRecorder::observe(const ActivityObservation& o) {
    std::optional<ActivityRecord> ended;
    if (open_) {
        if (continues(*open_, o)) {
            if (heard(o)) {
                extend(*open_, o);
                return std::nullopt;
            }
            // A quiet sweep step above the transmission is the neighbour past
            // its edge; one below it is a range of the plan that starts lower
            // and comes up to it again. Elsewhere a quiet moment may be a gap
            // between words.
            if (o.source != ActivitySource::Sweep || o.frequencyMHz < open_->lowMHz) return std::nullopt;
        }
        ended = finish();
    }
    if (heard(o)) begin(o);
    return ended;
}

std::optional<ActivityRecord> ActivityRecorder::finishIfQuiet(const QDateTime& now) {
    if (!open_ || !quietTooLong(*open_, now)) return std::nullopt;
    return finish();
}

std::optional<ActivityRecord> ActivityRecorder::finish() {
    if (!open_) return std::nullopt;
    ActivityRecord r = open_->record;
    r.frequencyMHz = toKHz(open_->weightedSum / open_->weights);
    open_.reset();
    return r;
}

} // namespace zorvan
