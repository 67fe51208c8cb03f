// The activity recorder: observations in, one record per transmission out.
#include "activity/activity_recorder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace zorvan::test {
namespace {

const QDateTime kT0(QDate(2026, 3, 14), QTime(10, 0, 0));

// Feeds observations and collects what comes out, the open one finished last.
struct Feed {
    ActivityRecorder recorder;
    std::vector<ActivityRecord> records;

    void see(int second, double mhz, double level, ActivitySource source = ActivitySource::Seek, int pass = 0,
             double step = 0, const QString& file = {}, int channel = -1, bool steppedPast = false) {
        ActivityObservation o;
        o.steppedPast = steppedPast;
        o.time = kT0.addSecs(second);
        o.frequencyMHz = mhz;
        o.level = level;
        o.threshold = 10;
        o.source = source;
        o.pass = pass;
        o.stepMHz = step;
        o.file = file;
        o.channel = channel;
        if (auto r = recorder.observe(o)) records.push_back(*r);
    }
    // One sweep pass over `levels`, one step a second from `startMHz`.
    void sweep(int& second, double startMHz, double step, const std::vector<double>& levels, int pass) {
        for (std::size_t i = 0; i < levels.size(); ++i)
            see(second++, startMHz + step * double(i), levels[i], ActivitySource::Sweep, pass, step);
    }
    // A sweep step tuned before the sweep went back, decided during the hold.
    void steppedPast(int second, double mhz, double level, double step, int pass) {
        see(second, mhz, level, ActivitySource::Sweep, pass, step, {}, -1, true);
    }
    void end() {
        while (auto r = recorder.finish()) records.push_back(*r);
    }
};

TEST(ActivityRecorder, ASweepMakesOneRecordPerStationAndPassAtTheLevelWeightedCentre) {
    Feed f;
    int s = 0;
    // 145.000 … 145.050 at 10 kHz: a station over 145.010–145.030 leaning high,
    // another alone on 145.050.
    const std::vector<double> pass = {0, 100, 200, 300, 0, 50};
    f.sweep(s, 145.0, 0.01, pass, 1);
    f.sweep(s, 145.0, 0.01, pass, 2);
    f.end();
    ASSERT_EQ(f.records.size(), 4u);
    // (145.01·100 + 145.02·200 + 145.03·300) / 600 = 145.02333… → 145.023: finer than the step.
    EXPECT_DOUBLE_EQ(f.records[0].frequencyMHz, 145.023);
    EXPECT_EQ(f.records[0].peakLevel, 300);
    EXPECT_EQ(f.records[0].start, kT0.addSecs(1));
    EXPECT_EQ(f.records[0].seconds, 2);
    EXPECT_DOUBLE_EQ(f.records[1].frequencyMHz, 145.05);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.records[std::size_t(i)].source, ActivitySource::Sweep);
        EXPECT_EQ(f.records[std::size_t(i)].pass, i / 2 + 1);
    }
    EXPECT_DOUBLE_EQ(f.records[2].frequencyMHz, 145.023);
}

TEST(ActivityRecorder, GapsUnderTwoSecondsAreJoinedLongerOnesSplit) {
    const struct {
        const char* name;
        std::vector<std::pair<int, double>> ticks; // second, level
        std::vector<std::pair<int, int>> expected; // start second, duration
    } cases[] = {
        {"steady", {{0, 50}, {1, 50}, {2, 50}, {3, 0}, {4, 0}, {5, 0}}, {{0, 2}}},
        {"gap of 1 s joined", {{0, 50}, {1, 0}, {2, 50}, {3, 50}, {4, 0}, {6, 0}}, {{0, 3}}},
        {"gap of 2 s splits", {{0, 50}, {1, 0}, {2, 0}, {3, 50}, {4, 0}, {6, 0}}, {{0, 0}, {3, 0}}},
        {"no quiet ticks between, still 3 s apart", {{0, 50}, {3, 50}}, {{0, 0}, {3, 0}}},
        {"never above the threshold", {{0, 10}, {1, 5}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Feed f;
        for (auto [second, level] : c.ticks)
            f.see(second, 433.5, level);
        f.end();
        ASSERT_EQ(f.records.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(f.records[i].start, kT0.addSecs(c.expected[i].first));
            EXPECT_EQ(f.records[i].seconds, c.expected[i].second);
        }
    }
}

TEST(ActivityRecorder, AnotherFrequencySourceOrChannelEndsTheTransmission) {
    Feed f;
    f.see(0, 145.5, 50, ActivitySource::Seek);
    f.see(1, 145.5, 50, ActivitySource::Manual); // the seek stopped: still the same transmission
    f.see(1, 145.51, 50, ActivitySource::Manual);
    f.see(2, 145.51, 50, ActivitySource::Channel, 0, 0, {}, 3);
    f.see(2, 145.51, 50, ActivitySource::Channel, 0, 0, {}, 4);
    f.end();
    ASSERT_EQ(f.records.size(), 4u);
    EXPECT_EQ(f.records[0].source, ActivitySource::Seek);
    EXPECT_EQ(f.records[0].seconds, 1);
    EXPECT_EQ(f.records[1].source, ActivitySource::Manual);
    EXPECT_DOUBLE_EQ(f.records[1].frequencyMHz, 145.51);
    EXPECT_EQ(f.records[2].channel, 3);
    EXPECT_EQ(f.records[3].channel, 4);
    EXPECT_EQ(f.records[1].channel, -1);
}

TEST(ActivityRecorder, AHoldContinuesTheSweepsTransmissionAndNamesItsRecording) {
    Feed f;
    int s = 0;
    f.sweep(s, 145.475, 0.025, {0, 80}, 1); // 145.500 heard
    f.see(s++, 145.5, 90, ActivitySource::Hold, 1, 0.025, "/rec/145,500.wav");
    f.see(s++, 145.5, 0, ActivitySource::Hold, 1, 0.025, "/rec/145,500.wav"); // a pause inside the hold
    f.see(s++, 145.5, 70, ActivitySource::Hold, 1, 0.025, "/rec/145,500.wav");
    f.see(s++, 145.525, 0, ActivitySource::Sweep, 1, 0.025); // the sweep goes on
    f.end();
    ASSERT_EQ(f.records.size(), 1u);
    const ActivityRecord& r = f.records[0];
    EXPECT_EQ(r.source, ActivitySource::Hold);
    EXPECT_EQ(r.file, "/rec/145,500.wav");
    EXPECT_DOUBLE_EQ(r.frequencyMHz, 145.5);
    EXPECT_EQ(r.peakLevel, 90);
    EXPECT_EQ(r.start, kT0.addSecs(1));
    EXPECT_EQ(r.seconds, 3);
    EXPECT_EQ(r.pass, 1);
}

// A hold goes back to the loudest step of the run the sweep heard, inside the
// steps it was heard on; the sweep then goes on above the run. One record.
TEST(ActivityRecorder, AHoldReturningIntoTheSweepsRunContinuesItsRecord) {
    Feed f;
    int s = 0;
    // 145.490 … 145.520 at 5 kHz: heard 145.490–145.510, loudest at 145.500.
    f.sweep(s, 145.485, 0.005, {0, 40, 80, 120, 80, 40}, 1);
    // The step that ended the run is decided after the return, not observed.
    f.see(s++, 145.5, 120, ActivitySource::Hold, 1, 0.005, "/rec/145,500.wav");
    f.see(s++, 145.5, 110, ActivitySource::Hold, 1, 0.005, "/rec/145,500.wav");
    f.see(s++, 145.52, 0, ActivitySource::Sweep, 1, 0.005); // above the run
    f.end();
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.records[0].source, ActivitySource::Hold);
    EXPECT_DOUBLE_EQ(f.records[0].frequencyMHz, 145.5);
    EXPECT_EQ(f.records[0].file, "/rec/145,500.wav");
}

// At 100 kHz steps the sweep has tuned past the next station before the
// quiet step that ends a run is decided: that station is decided while the
// sweep holds the run. Each station keeps one record for the pass, the held
// one with its recording, whether or not the sweep comes to more of the other.
TEST(ActivityRecorder, AStationSteppedPastBeforeAHoldKeepsItsOwnRecord) {
    struct Case {
        const char* name;
        std::vector<double> afterHold; // the sweep's steps from 145.5 on
        double otherMHz;               // where the other station's record lands
    };
    const std::vector<Case> cases = {
        {"the sweep goes on above both", {0, 0}, 145.35},
        {"the sweep comes to the rest of the other station", {90, 0}, 145.414},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed f;
        int s = 0;
        // 145.100 heard; the quiet 145.200 that ends the run is decided after the return.
        f.sweep(s, 145.0, 0.1, {0, 90}, 1);
        f.steppedPast(s, 145.3, 60, 0.1, 1);
        f.steppedPast(s, 145.4, 60, 0.1, 1);
        for (int i = 0; i < 2; ++i) f.see(s++, 145.1, 95, ActivitySource::Hold, 1, 0.1, "/rec/145,100.wav");
        f.sweep(s, 145.5, 0.1, c.afterHold, 1);
        f.end();
        ASSERT_EQ(f.records.size(), 2u);
        const auto held = std::find_if(f.records.begin(), f.records.end(),
                                       [](const ActivityRecord& r) { return r.source == ActivitySource::Hold; });
        ASSERT_NE(held, f.records.end());
        EXPECT_DOUBLE_EQ(held->frequencyMHz, 145.1);
        EXPECT_EQ(held->file, "/rec/145,100.wav");
        EXPECT_EQ(held->start, kT0.addSecs(1));
        const ActivityRecord& other = f.records[held == f.records.begin() ? 1 : 0];
        EXPECT_EQ(other.source, ActivitySource::Sweep);
        EXPECT_NEAR(other.frequencyMHz, c.otherMHz, 0.0011);
        EXPECT_TRUE(other.file.isEmpty());
        for (const ActivityRecord& r : f.records) EXPECT_EQ(r.pass, 1);
    }
}

// A plan's next range starts below where the last one heard a station and
// comes up to it again in the same pass, at a finer step: one record.
TEST(ActivityRecorder, ARangeThatComesUpToTheSameStationAgainContinuesItsRecord) {
    Feed f;
    int s = 0;
    f.sweep(s, 144.575, 0.025, {0, 0, 60}, 1);          // 144.575 … 144.625, the station's skirt last
    f.sweep(s, 144.615, 0.005, {0, 30, 60, 90, 120, 90, 60, 0}, 1); // 144.615 … 144.650
    f.end();
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_NEAR(f.records[0].frequencyMHz, 144.635, 0.005); // within a step of the station
}

// The next range starts where the last one heard a station, with a narrower
// filter: its first step, inside what was heard, misses the station.
TEST(ActivityRecorder, AQuietStepWithinTheTransmissionOfANarrowerRangeDoesNotEndIt) {
    Feed f;
    int s = 0;
    f.sweep(s, 144.63, 0.01, {0, 0, 60, 80}, 1);     // 144.650 and 144.660 heard
    f.sweep(s, 144.656, 0.006, {0, 70, 0, 0}, 1);   // 144.656 missed, 144.662 heard
    f.end();
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_NEAR(f.records[0].frequencyMHz, 144.658, 0.0011);
}

// A transmission nothing can join any more is ended by time alone, whether
// or not anything still observes.
TEST(ActivityRecorder, AQuietTransmissionIsFinishedOnceTheJoinGapHasPassed) {
    const struct {
        int quietSeconds;
        bool finished;
    } cases[] = {{0, false}, {kJoinGapSeconds, false}, {kJoinGapSeconds + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quietSeconds);
        Feed f;
        f.see(0, 145.5, 50);
        f.see(1, 145.5, 50);
        const auto r = f.recorder.finishIfQuiet(kT0.addSecs(1 + c.quietSeconds));
        EXPECT_EQ(r.has_value(), c.finished);
        EXPECT_EQ(f.recorder.transmissionOpen(), !c.finished);
        if (r) {
            EXPECT_EQ(r->seconds, 1);
        }
    }
    EXPECT_FALSE(ActivityRecorder().finishIfQuiet(kT0));
}

TEST(ActivityRecorder, SourceNamesReadBack) {
    for (ActivitySource s : {ActivitySource::Sweep, ActivitySource::Hold, ActivitySource::Seek,
                             ActivitySource::Channel, ActivitySource::Manual})
        EXPECT_EQ(SourceOfName(SourceName(s)), s);
    EXPECT_EQ(SourceOfName("Sweep"), std::nullopt);
}

} // namespace
} // namespace zorvan::test
