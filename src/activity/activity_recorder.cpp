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

ActivityRecorder::Open ActivityRecorder::begun(const ActivityObservation& o) {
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
    extend(t, o);
    return t;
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
    if (o.steppedPast) return observeSteppedPast(o);
    std::optional<ActivityRecord> closed;
    if (open_) {
        if (continues(*open_, o)) {
            if (heard(o)) {
                extend(*open_, o);
                return std::nullopt;
            }
            // A quiet sweep step above the transmission is the neighbour past
            // its edge; one below it or within it is a range of the plan that
            // comes up to it again (at a finer step or a narrower filter).
            // Elsewhere a quiet moment may be a gap between words.
            if (o.source != ActivitySource::Sweep || o.frequencyMHz <= open_->highMHz) return std::nullopt;
        }
        closed = ended(open_);
    }
    // The sweep, gone on above a hold, may come to the rest of what it had
    // stepped past before it went back.
    if (aside_ && heard(o) && continues(*aside_, o)) {
        open_ = std::move(aside_);
        aside_.reset();
        extend(*open_, o);
    } else if (heard(o)) {
        open_ = begun(o);
    }
    return closed;
}

// The sweep's own transmission that it went back to stays open for the hold.
std::optional<ActivityRecord> ActivityRecorder::observeSteppedPast(const ActivityObservation& o) {
    if (!heard(o)) return std::nullopt;
    if (open_ && continues(*open_, o)) {
        extend(*open_, o);
        return std::nullopt;
    }
    if (aside_ && continues(*aside_, o)) {
        extend(*aside_, o);
        return std::nullopt;
    }
    std::optional<ActivityRecord> closed;
    if (aside_) closed = ended(aside_);
    aside_ = begun(o);
    return closed;
}

std::optional<ActivityRecord> ActivityRecorder::finishIfQuiet(const QDateTime& now) {
    if (aside_ && quietTooLong(*aside_, now)) return ended(aside_);
    if (open_ && quietTooLong(*open_, now)) return ended(open_);
    return std::nullopt;
}

std::optional<ActivityRecord> ActivityRecorder::finish() {
    if (aside_) return ended(aside_);
    if (open_) return ended(open_);
    return std::nullopt;
}

QDateTime ActivityRecorder::lastHeard() const {
    if (open_ && aside_) return std::min(open_->lastHeard, aside_->lastHeard);
    if (aside_) return aside_->lastHeard;
    return open_ ? open_->lastHeard : QDateTime();
}

ActivityRecord ActivityRecorder::ended(std::optional<Open>& t) {
    ActivityRecord r = t->record;
    r.frequencyMHz = toKHz(t->weightedSum / t->weights);
    t.reset();
    return r;
}

} // namespace zorvan
