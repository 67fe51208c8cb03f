// The receiver panel at rest on a virtual time whose 1 ms ticks slow when
// idle, as they do on Qt's loop: the seek loop's ticks that show nothing new
// do not bring the 1 ms ticks back, while what does change (a capture block,
// a seek's step) is still shown within a few milliseconds, and every
// operation writes and records the same as with every tick running.
#include "panel_rig.h"

#include "recorder/sound_pace.h"
#include "recorder/wave_in.h"
#include "support/manual_recording.h"
#include "support/receiver_sound.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace zorvan::test {
namespace {

// The 1 ms ticks that slow when idle: the recorder's meters and the level bar.
const QStringList kRestingTicks = {QStringLiteral("tmrTimer"), QStringLiteral("Timer4")};

// A virtual time whose idle timers slow as on Qt's loop.
std::unique_ptr<VirtualTime> slowingTime() {
    auto time = std::make_unique<VirtualTime>();
    time->slowsIdleTimers = true;
    return time;
}

// Which of the window's timers ran at each moment: the duration probe counts
// each handler's runs, looked at after every run on the virtual time.
struct Firings {
    Firings(WindowRig& rig, VirtualTime& t) : timers(rig.window->timers()), time(t) {
        timers.setDurationProbe(true);
        time.afterEach = [this] { look(); };
    }
    ~Firings() { time.afterEach = nullptr; }
    void look() {
        for (const QString& name : timers.names()) {
            const int runs = timers.handlerRuns(name).runs;
            if (runs > seen[name]) at[time.monotonicMs()].insert(name);
            seen[name] = runs;
        }
        if (onRun) onRun();
    }
    // Whether `name` ran in (fromMs, toMs].
    bool ranBetween(const QString& name, qint64 fromMs, qint64 toMs) const {
        for (auto it = at.upper_bound(fromMs); it != at.end() && it->first <= toMs; ++it)
            if (it->second.count(name)) return true;
        return false;
    }
    void clear() { at.clear(); }

    TimerTable& timers;
    VirtualTime& time;
    std::map<QString, int> seen;
    std::map<qint64, std::set<QString>> at;
    std::function<void()> onRun; // after each look
};

// The sound card at rest: a block of `peak` every 100 ms, as batched capture
// hands it over, the first `firstInMs` from now.
struct BatchedSound {
    BatchedSound(WindowRig& r, VirtualTime& t, qint64 firstInMs) : rig(r), time(t) {
        time.at(time.monotonicMs() + firstInMs, [this] { next(); });
    }
    void next() {
        if (rig.audio.feed(2, monitoringBlock(peak), time.monotonicMs() - 100))
            handedOverMs.push_back(time.monotonicMs());
        time.at(time.monotonicMs() + 100, [this] { next(); });
    }
    WindowRig& rig;
    VirtualTime& time;
    int peak = 0;
    std::vector<qint64> handedOverMs;
};

// The 1 ms ticks that follow news run within this of it.
constexpr qint64 kFollowMs = 5;

TEST(RestingTicks, TheSeekLoopsTicksAtRestDoNotBringTheMillisecondTicksBack) {
    auto time = slowingTime();
    PanelRig rig(LocaleGuard::point(), time.get());
    // The seek loop ticks every 50 ms from now; the blocks come half-way between.
    BatchedSound sound(rig, *time, 25);
    time->runFor(kPromptSoundRestMs + 1000);
    ASSERT_EQ(rig.station().waveIn.soundPace(), SoundPace::Batched) << "at rest";
    ASSERT_FALSE(sound.handedOverMs.empty());

    Firings firings(rig, *time);
    // Moments at which the status display drew something (its clock's second
    // turning over): the repaint is news.
    PictureBox* status = rig.picture("Picture3");
    quint64 drawn = status->generation();
    std::set<qint64> redrawnAt;
    firings.onRun = [&] {
        if (status->generation() != drawn) redrawnAt.insert(time->monotonicMs());
        drawn = status->generation();
    };
    time->runFor(1000);
    firings.onRun = nullptr;

    // Seek ticks that showed nothing new: nothing drawn, no timer ticking with
    // them but those that only look (the sound's watch, the activity's closing
    // of records that ended, none here).
    const QStringList looking = kRestingTicks + QStringList{"Timer2", "tmrSoundWatch", "tmrActivityClose"};
    std::vector<qint64> quietSeekTicks;
    for (const auto& [t, names] : firings.at) {
        if (!names.count(QStringLiteral("Timer2")) || redrawnAt.count(t) ||
            t + kFollowMs > time->monotonicMs())
            continue;
        const bool alone = std::all_of(names.begin(), names.end(),
                                       [&](const QString& name) { return looking.contains(name); });
        if (alone) quietSeekTicks.push_back(t);
    }
    ASSERT_GE(quietSeekTicks.size(), 10u) << "most of the seek loop's twenty ticks show nothing new";
    for (const qint64 t : quietSeekTicks)
        for (const QString& name : kRestingTicks)
            EXPECT_FALSE(firings.ranBetween(name, t, t + kFollowMs))
                << name.toStdString() << " after the seek tick at " << t;
    // The blocks still bring them: each is shown.
    for (const qint64 b : sound.handedOverMs) {
        if (b <= time->monotonicMs() - 1000 || b + kFollowMs > time->monotonicMs()) continue;
        EXPECT_TRUE(firings.ranBetween(QStringLiteral("Timer4"), b - 1, b + kFollowMs)) << "block at " << b;
    }
}

TEST(RestingTicks, AtRestACaptureBlockIsShownWithinAFewMilliseconds) {
    auto time = slowingTime();
    PanelRig rig(LocaleGuard::point(), time.get());
    BatchedSound sound(rig, *time, 25);
    time->runFor(kPromptSoundRestMs + 1000);
    Firings firings(rig, *time);
    // Half-way between two blocks the 1 ms ticks have long slowed.
    time->runFor(50);
    ASSERT_GT(rig.window->timers().currentInterval(QStringLiteral("Timer4")), 1) << "resting";
    PictureBox* bar = rig.picture("Picture4");
    ASSERT_NE(bar->pixelAtTwips(150, 5300), 0x00FF00u) << "silence: no bar";
    sound.peak = 32767;
    const qint64 before = sound.handedOverMs.size();
    ASSERT_TRUE(time->runUntil([&] { return qint64(sound.handedOverMs.size()) > before; },
                               time->monotonicMs() + 100));
    const qint64 handedOver = sound.handedOverMs.back();
    time->runUntil(handedOver + kFollowMs);
    EXPECT_EQ(bar->pixelAtTwips(150, 5300), 0x00FF00u) << "the loud block's level bar";
    EXPECT_GT(rig.picture("picPeakLeft")->widthTwips(), 0);
}

TEST(RestingTicks, ASeeksStepsAreFollowedByTheMillisecondTicks) {
    auto time = slowingTime();
    PanelRig rig(LocaleGuard::point(), time.get());
    VirtualReceiverSound sound(rig, *time, oneStation(145.5, 20000));
    rig.setText("Text8", "100");
    QTest::mouseClick(rig.get<QWidget>(QStringLiteral("Command35")), Qt::LeftButton);
    time->runFor(kPromptSoundRestMs + 1000);
    Firings firings(rig, *time);
    QTest::mouseClick(rig.get<QWidget>(QStringLiteral("Command24")), Qt::LeftButton); // a step of 1 kHz
    QTest::mouseClick(rig.get<QWidget>(QStringLiteral("Command2")), Qt::LeftButton);  // seek up
    firings.clear();
    time->runFor(500);
    ASSERT_NE(rig.station().tuning.seekDirection, 0) << "still seeking";
    int seekTicks = 0;
    for (const auto& [ms, names] : firings.at) {
        if (!names.count(QStringLiteral("Timer2")) || ms + kFollowMs > time->monotonicMs()) continue;
        ++seekTicks;
        for (const QString& name : kRestingTicks)
            EXPECT_TRUE(firings.ranBetween(name, ms, ms + kFollowMs))
                << name.toStdString() << " after the step at " << ms;
    }
    EXPECT_GE(seekTicks, 5);
}

// What an operation did, to compare: every byte written to the receiver with
// the moment it was written, and the recordings' bytes.
struct Outcome {
    std::vector<std::pair<qint64, QByteArray>> writes;
    std::map<QString, QByteArray> files;
    bool operator==(const Outcome&) const = default;
};

struct Operation {
    const char* name;
    std::function<void(PanelRig&)> start, stop;
};

const Operation kOperations[] = {
    {"seek",
     [](PanelRig& r) {
         QTest::mouseClick(r.get<QWidget>(QStringLiteral("Command24")), Qt::LeftButton); // a step of 1 kHz
         QTest::mouseClick(r.get<QWidget>(QStringLiteral("Command2")),
                           Qt::LeftButton); // seek up onto the station
     },
     [](PanelRig& r) { QTest::mouseClick(r.get<QWidget>(QStringLiteral("Command45")), Qt::LeftButton); }},
    {"recording", [](PanelRig& r) { ASSERT_TRUE(recordByHand(r, r.home.filePath("audio"))); },
     [](PanelRig& r) { QTest::mouseClick(r.get<QWidget>(QStringLiteral("Command29")), Qt::LeftButton); }},
};

Outcome run(const Operation& op, bool slowing) {
    VirtualTime time;
    time.slowsIdleTimers = slowing;
    PanelRig rig(LocaleGuard::point(), &time);
    VirtualReceiverSound sound(rig, time, oneStation(145.5, 20000));
    // A recording's own stream hears 10 ms at a time, each its own bytes.
    std::function<void()> recordingSound = [&] {
        if (const FakeAudioInput::Stream* s = rig.audio.stream(1)) {
            const int bytes = s->format.sampleRate / 100 * s->format.channels * s->format.bits / 8;
            rig.audio.feed(1, QByteArray(bytes, char(time.monotonicMs() / 10 % 97 + 1)),
                           time.monotonicMs() - 10);
        }
        time.at(time.monotonicMs() + 10, recordingSound);
    };
    time.at(time.monotonicMs() + 10, recordingSound);
    rig.setText("Text8", "145.47");
    QTest::mouseClick(rig.get<QWidget>(QStringLiteral("Command35")), Qt::LeftButton);
    time.runFor(kPromptSoundRestMs + 1000);
    Outcome o;
    std::size_t seen = 0;
    time.afterEach = [&] {
        for (; seen < std::size_t(rig.serial.writes.size()); ++seen)
            o.writes.emplace_back(time.monotonicMs(), rig.serial.writes[qsizetype(seen)]);
    };
    seen = std::size_t(rig.serial.writes.size());
    op.start(rig);
    time.runFor(1500);

    op.stop(rig);
    time.runFor(500);
    time.afterEach = nullptr;
    for (const QFileInfo& f : QDir(rig.home.filePath("audio")).entryInfoList(QDir::Files)) {
        QFile file(f.filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        o.files[f.fileName()] = file.readAll();
    }
    return o;
}

TEST(RestingTicks, SlowingTicksChangeNothingAnOperationWritesOrRecords) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        const Outcome everyTick = run(op, false);
        const Outcome slowing = run(op, true);
        EXPECT_FALSE(everyTick.writes.empty() && everyTick.files.empty()) << "the operation did something";
        EXPECT_EQ(slowing.writes, everyTick.writes);
        EXPECT_EQ(slowing.files, everyTick.files);
    }
}

} // namespace
} // namespace zorvan::test
