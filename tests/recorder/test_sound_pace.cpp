// The capture's pace: at rest the monitoring sound may come in batches (fewer
// wake-ups); every operation that decides by the sound turns it prompt before
// any sound of its first tune is judged, keeps it prompt while it runs, and
// the station goes back to batches once it has rested.
#include "bandscan/bandscan_rig.h"
#include "panel/panel_rig.h"
#include "recorder/heard_levels.h"
#include "recorder/sound_pace.h"
#include "recorder/wave_in.h"
#include "support/manual_recording.h"
#include "support/receiver_sound.h"

#include <gtest/gtest.h>
#include <memory>

namespace zorvan::test {
namespace {

using Stream = FakeAudioInput::Stream;

struct Operation {
    const char* name;
    // The rig, with its sound, on virtual time.
    std::function<std::unique_ptr<WindowRig>(VirtualTime&)> make;
    std::function<void(WindowRig&)> start, stop;
    bool tunes; // its first step is a tune (a recording is not)
};

BandScanRig& sweepRig(WindowRig& r) {
    return static_cast<BandScanRig&>(r);
}

const Operation kOperations[] = {
    {"band sweep",
     [](VirtualTime& t) {
         auto r = std::make_unique<BandScanRig>(LocaleGuard::point(), nullptr, &t);
         r->addRange("145", "146", "25", 4, 0);
         return r;
     },
     [](WindowRig& r) { sweepRig(r).press("Command47"); },
     [](WindowRig& r) { sweepRig(r).press("Command48"); }, true},
    {"seek", [](VirtualTime& t) { return std::make_unique<PanelRig>(LocaleGuard::point(), &t); },
     [](WindowRig& r) {
         r.click("Command24"); // a step of 1 kHz
         r.click("Command2");  // seek up
     },
     [](WindowRig& r) { r.click("Command45"); }, true},
    {"recording", [](VirtualTime& t) { return std::make_unique<PanelRig>(LocaleGuard::point(), &t); },
     [](WindowRig& r) { ASSERT_TRUE(recordByHand(r, r.home.filePath("audio"))); },
     [](WindowRig& r) { r.click("Command29"); }, false},
};

TEST(SoundPace, EachOperationTurnsTheSoundPromptBeforeItsFirstTuneIsJudgedAndTheRestBatchesItAgain) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        VirtualTime time;
        std::unique_ptr<WindowRig> rig = op.make(time);
        VirtualReceiverSound sound(*rig, time, oneStation(145.5, 20000));
        const Station& st = rig->station();
        time.runFor(kPromptSoundRestMs + 500);
        // The band-scan panel opens no monitoring stream before its sweep.
        if (Stream* atRest = rig->audio.stream(2)) {
            EXPECT_EQ(atRest->pace(), SoundPace::Batched) << "nothing decides by the sound at rest";
        }
        EXPECT_EQ(st.waveIn.soundPace(), SoundPace::Batched);
        const HeardLevels::Id first = st.heardLevels.latest() + 1;

        op.start(*rig);
        time.runFor(300);
        Stream* monitor = rig->audio.stream(2);
        ASSERT_NE(monitor, nullptr);
        if (op.tunes) {
            ASSERT_GE(st.heardLevels.latest(), first) << "the operation has tuned";
            // Every chunk that holds sound its first tune is judged by came in promptly.
            const qint64 judgedFrom = st.heardLevels.effectFromMs(first);
            int judged = 0;
            for (const Stream::Fed& f : monitor->fed)
                if (f.untilMs > judgedFrom) {
                    ++judged;
                    EXPECT_EQ(f.pace, SoundPace::Prompt) << "chunk captured from " << f.fromMs;
                }
            EXPECT_GT(judged, 0);
        } else {
            ASSERT_TRUE(st.waveIn.recordingActive());
            Stream* recording = rig->audio.stream(1);
            ASSERT_NE(recording, nullptr);
            EXPECT_EQ(recording->pace(), SoundPace::Prompt)
                << "a recording's stream is prompt from its start";
            EXPECT_TRUE(recording->paces.empty()) << "never batched";
            EXPECT_EQ(monitor->pace(), SoundPace::Prompt);
        }

        // Running longer than the rest, it stays prompt.
        monitor->paces.clear();
        time.runFor(kPromptSoundRestMs + 1000);
        ASSERT_EQ(rig->audio.stream(2), monitor);
        EXPECT_TRUE(monitor->paces.empty());
        EXPECT_EQ(monitor->pace(), SoundPace::Prompt);

        op.stop(*rig);
        time.runFor(kPromptSoundRestMs / 2);
        if (Stream* after = rig->audio.stream(2)) {
            EXPECT_EQ(after->pace(), SoundPace::Prompt) << "a short rest is not yet rest";
            time.runFor(kPromptSoundRestMs);
            EXPECT_EQ(after->pace(), SoundPace::Batched);
        }
    }
}

TEST(SoundPace, AStreamOpenedAgainTakesThePaceOfTheMoment) {
    VirtualTime time;
    PanelRig rig(LocaleGuard::point(), &time);
    VirtualReceiverSound sound(rig, time, oneStation(145.5, 20000));
    time.runFor(kPromptSoundRestMs + 500);
    ASSERT_NE(rig.audio.stream(2), nullptr);
    ASSERT_EQ(rig.audio.stream(2)->pace(), SoundPace::Batched);

    // The sound server goes away and comes back: the fresh stream is batched too.
    rig.audio.stream(2)->fail();
    time.runFor(3000);
    ASSERT_NE(rig.audio.stream(2), nullptr);
    ASSERT_GE(rig.audio.opens, 2);
    EXPECT_EQ(rig.audio.stream(2)->pace(), SoundPace::Batched);

    // A step by hand turns it prompt with its tune.
    const HeardLevels::Id before = rig.station().heardLevels.latest();
    rig.click("Command24"); // a step of 1 kHz
    rig.click("Command23"); // one step up
    time.runFor(5);
    EXPECT_GT(rig.station().heardLevels.latest(), before);
    EXPECT_EQ(rig.audio.stream(2)->pace(), SoundPace::Prompt);
}

} // namespace
} // namespace zorvan::test
