// The seek loop (Timer2), the tuning mark, the level bar (Timer4) and the
// automatic recording of the receiver panel, on the real window.
#include "panel_rig.h"

#include "recorder/level_meter.h"
#include "support/receiver_sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

namespace zorvan::test {
namespace {

void enter(PanelRig& rig, const char* mhz) {
    rig.setText("Text8", mhz);
    rig.click("Command35");
    rig.take();
}

TEST(SeekLoop, StepZeroDoesNotMoveButStillRedraws) {
    PanelRig rig;
    rig.click("Command16");
    enter(rig, "145.5");
    rig.click("Command2");
    for (int i = 0; i < 3; ++i) {
        rig.clock.advanceSeconds(1);
        rig.fire("Timer2");
    }
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 145.5);
    EXPECT_EQ(rig.take(), QByteArray());
    EXPECT_EQ(rig.textsAt("Picture3", 4000, 200), QStringList{"время  14-07-12"});
    EXPECT_EQ(rig.station().tuning.seekDirection, 1);
}

// On virtual time, the seek's own ticks among the window's: ">>>" pressed on a
// station goes nowhere while it is heard now, and leaves at once when it went
// quiet a second ago (its sound still in the history does not count), also
// when the capture has brought nothing since the station was heard.
TEST(SeekLoop, OnVirtualTimeASeekStaysOnlyOnWhatIsHeardNow) {
    struct Case {
        const char* name;
        bool quietBeforeSeek;
        bool captureStalls;
    };
    for (const Case c : {Case{"heard now", false, false}, Case{"quiet for a second", true, false},
                         Case{"quiet, the last sound captured from before", true, true}}) {
        SCOPED_TRACE(c.name);
        VirtualTime time;
        PanelRig rig(LocaleGuard::point(), &time);
        qint64 quietFromMs = std::numeric_limits<qint64>::max();
        VirtualReceiverSound sound(rig, time, [&](double f, qint64 atMs) {
            return std::abs(f - 145.5) < 0.0075 && atMs < quietFromMs ? 20000 : 0;
        });
        rig.click("Command18"); // NFM
        enter(rig, "145.5");
        rig.click("Command33"); // step 10 kHz
        time.runFor(2000);
        if (c.quietBeforeSeek) {
            quietFromMs = time.monotonicMs();
            sound.stalled = c.captureStalls;
            // A stall shorter than the one that counts as lost sound.
            time.runFor(c.captureStalls ? 600 : 1200);
        }
        rig.take();
        rig.click("Command2");
        time.runFor(300);
        if (c.quietBeforeSeek) {
            EXPECT_TRUE(rig.take().contains("K00145510000")) << "the seek steps off the quiet frequency";
        } else {
            EXPECT_EQ(rig.take(), QByteArray());
            EXPECT_EQ(rig.station().tuning.seekDirection, 0);
        }
    }
}

TEST(SeekLoop, SeekMovesOneStepPerTickAndWritesEachFrequency) {
    PanelRig rig;
    rig.click("Command16");
    enter(rig, "145.5");
    rig.click("Command33"); // step 10 kHz
    rig.click("Command2");
    rig.fire("Timer2");
    rig.fire("Timer2");
    EXPECT_EQ(rig.take(), tuneCommand("0145510000", "02", "02") + tuneCommand("0145520000", "02", "02"));
    EXPECT_EQ(rig.text("Text9"), "145.52");
    rig.click("Command3");
    rig.fire("Timer2");
    EXPECT_EQ(rig.take(), tuneCommand("0145510000", "02", "02"));
}

TEST(SeekLoop, SeekDownStopsAtTheLowestFrequencyWithOneCommand) {
    PanelRig rig;
    rig.click("Command16");
    enter(rig, "0.004");
    rig.click("Command33");
    rig.click("Command3");
    for (int i = 0; i < 4; ++i) rig.fire("Timer2");
    EXPECT_EQ(rig.take(), tuneCommand("0000001000", "02", "02"));
    EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 0.001);
}

TEST(SeekLoop, FreeEntryAboveTheRangeIsWrittenThenBroughtBack) {
    PanelRig rig;
    rig.click("Command16");
    rig.take();
    rig.setText("Text8", "5000");
    rig.click("Command35");
    EXPECT_EQ(rig.take(), tuneCommand("5000000000", "02", "02"));
    rig.fire("Timer2");
    EXPECT_EQ(rig.take(), tuneCommand("3300000000", "02", "02"));
    rig.fire("Timer2");
    EXPECT_EQ(rig.take(), QByteArray());
}

TEST(SeekLoop, HertzFromTheFreeEntryAreRoundedToKilohertzByTheLoop) {
    PanelRig rig;
    rig.click("Command16");
    enter(rig, "145.0126");
    rig.fire("Timer2");
    // 0.6 kHz rounds up (from 0.51 kHz).
    EXPECT_EQ(rig.take(), tuneCommand("0145013000", "02", "02"));
}

// Seeking up at 10 kHz towards a station heard only on its own frequency: the
// sound of each step comes some ticks later, and the seek stops on the step
// where it was heard and tunes back to it.
TEST(SeekLoop, SeekStopsOnTheStepWhereTheSignalWasHeardAndTunesBack) {
    const struct {
        int delayMs, lagMs;
    } cases[] = {{0, 0}, {40, 25}, {60, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delayMs << " lag " << c.lagMs);
        PanelRig rig;
        ReceiverSound sound(rig, oneStation(145.56, 20000), c.delayMs, c.lagMs);
        rig.station().heardLevels.setReceiverDelayMs(c.delayMs);
        rig.click("Command16");
        enter(rig, "145.5");
        rig.click("Command33"); // step 10 kHz
        EnsureLevelMonitoring(rig.station());
        sound.advance(100);
        rig.click("Command2");
        double highest = 0;
        for (int k = 0; k < 40 && rig.station().tuning.seekDirection != 0; ++k) {
            sound.tick("Timer2", 50);
            highest = std::max(highest, rig.station().tuning.tuneMHz);
        }
        EXPECT_EQ(rig.station().tuning.seekDirection, 0);
        EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, 145.56);
        EXPECT_TRUE(rig.take().endsWith(tuneCommand("0145560000", "02", "02")));
        if (c.lagMs > 50) {
            EXPECT_GT(highest, 145.56) << "it had stepped on before the sound came";
        }
    }
}

TEST(SeekLoop, ASeekAskedForOnASignalDoesNotMove) {
    const struct {
        double gain;
        int peak;
        bool stays;
    } cases[] = {{1, 20000, true}, {0, 20000, true}, {1, 0, false}, {0.0001, 20000, false}}; // a very low gain hears nothing
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gain " << c.gain << " peak " << c.peak);
        PanelRig rig;
        ReceiverSound sound(rig, oneStation(145.5, c.peak));
        rig.click("Command16");
        enter(rig, "145.5");
        rig.click("Command24");
        rig.station().view.levelGain = c.gain;
        EnsureLevelMonitoring(rig.station());
        sound.advance(200);
        rig.click("Command2");
        sound.tick("Timer2", 50);
        EXPECT_DOUBLE_EQ(rig.station().tuning.tuneMHz, c.stays ? 145.5 : 145.501);
        EXPECT_EQ(rig.station().tuning.seekDirection, c.stays ? 0 : 1);
    }
}

TEST(SeekLoop, TickStartsTheMeterAndRecorderTimer) {
    PanelRig rig;
    rig.window->timers().setEnabled("tmrTimer", false);
    EXPECT_FALSE(rig.station().recorder.monitoringActive);
    rig.fire("Timer2");
    EXPECT_TRUE(rig.station().recorder.monitoringActive);
    EXPECT_TRUE(rig.window->timers().isEnabled("tmrTimer"));
}

bool anyPixel(const QImage& img, QRgb rgb) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == rgb) return true;
    return false;
}

TEST(SeekLoop, TuningMarkOnTheScaleStrip) {
    PanelRig rig;
    rig.station().view.viewLeftMHz = 100;
    rig.station().view.viewScale = 18700.0 / 100; // 100..200 MHz across the strip
    enter(rig, "150");
    rig.fire("Timer2");
    auto* strip = rig.picture("Picture6");
    EXPECT_EQ(strip->pixelAtTwips(9350, 100), 0xFF0000u);
    EXPECT_EQ(strip->pixelAtTwips(9350, 230), 0xFF0000u);
    EXPECT_NE(strip->pixelAtTwips(9350 + 60, 100), 0xFF0000u);
    EXPECT_NE(strip->pixelAtTwips(9350 - 30, 100), 0xFF0000u);

    // A frequency outside the span leaves no mark, and the old one is gone.
    enter(rig, "250");
    rig.fire("Timer2");
    EXPECT_FALSE(anyPixel(strip->image(), 0xFF0000));
}

TEST(SeekLoop, LevelBarShowsOnlyAboveItsOffset) {
    struct Case {
        double signalLevel;
        double y;       // twips, looked at in the middle of the bar's column
        bool green;
    };
    const Case cases[] = {
        {1000, 5000, true},  {1000, 4400, false}, {500, 5400, false},
        {3250, 30, true},    {0, 5400, false},    {2000, 2600, true},
    };
    PanelRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signalLevel << " at " << c.y);
        rig.station().recorder.signalLevel = c.signalLevel;
        rig.fire("Timer4");
        EXPECT_EQ(rig.picture("Picture4")->pixelAtTwips(150, c.y) == 0x00FF00u, c.green);
    }
}

TEST(AutoRecording, StartsAboveTheThresholdWithANamedFile) {
    AutoRig rig;
    rig.level(20);
    rig.fire("Timer2");
    EXPECT_FALSE(rig.recording());
    rig.level(21);
    rig.fire("Timer2");
    ASSERT_TRUE(rig.recording());
    EXPECT_EQ(rig.station().recorder.autoRecordActive, 1);
    EXPECT_TRUE(rig.station().recorder.recordState);
    const QString name = rig.folder + "/05-03-24__14-07-09__145,25.wav";
    EXPECT_EQ(rig.text("txtFile"), name);
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_EQ(rig.station().waveIn.recordFormat().channels, 1);
    EXPECT_EQ(rig.station().waveIn.recordFormat().bitsPerSample, 16);
    EXPECT_EQ(rig.station().waveIn.recordFormat().samplesPerSec, 44100u);
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST(AutoRecording, ThresholdIsTheLeadingNumberOfText10) {
    struct Case {
        const char* text;
        int quietPercent;
        int loudPercent;
    };
    const Case cases[] = {{"порог ", 0, 1}, {"20", 20, 21}, {"25.5 %", 25, 26}, {"20,9", 20, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AutoRig rig(c.text);
        rig.level(c.quietPercent);
        rig.fire("Timer2");
        EXPECT_FALSE(rig.recording());
        rig.level(c.loudPercent);
        rig.fire("Timer2");
        EXPECT_TRUE(rig.recording());
    }
}

TEST(AutoRecording, EndsAfterTheHoldSinceTheLastLoudTick) {
    struct Case {
        QTime start;
        const char* hold;
        int stillOnAfter; // seconds after the last loud tick
        int offAfter;
    };
    const Case cases[] = {
        {QTime(14, 7, 9), "30", 25, 26},    // 30 x 0.864 s = 25.92 s
        {QTime(23, 59, 50), "30", 25, 26},  // across midnight
        {QTime(23, 59, 59), "100", 86, 87}, // 86.4 s
        {QTime(14, 7, 9), "сек.", 0, 1},    // not a number: no hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.toString().toStdString() << " hold " << c.hold);
        AutoRig rig("20", c.hold);
        rig.clock.set(QDateTime(QDate(2024, 3, 5), c.start));
        rig.level(21);
        rig.fire("Timer2");
        ASSERT_TRUE(rig.recording());
        // Loud again three seconds later: the hold counts from here.
        rig.clock.advanceSeconds(3);
        rig.fire("Timer2");
        const QDateTime lastLoud = rig.clock.now();
        rig.level(0);
        rig.clock.set(lastLoud.addSecs(c.stillOnAfter));
        rig.fire("Timer2");
        EXPECT_TRUE(rig.recording());
        EXPECT_EQ(rig.station().recorder.autoRecordActive, 1);
        rig.clock.set(lastLoud.addSecs(c.offAfter));
        rig.fire("Timer2");
        EXPECT_FALSE(rig.recording());
        EXPECT_EQ(rig.station().recorder.autoRecordActive, 0);
        EXPECT_FALSE(rig.station().recorder.recordState);
        // Armed again: the next loud tick starts a new recording.
        rig.clock.advanceSeconds(1);
        rig.level(21);
        rig.fire("Timer2");
        EXPECT_TRUE(rig.recording());
    }
}

// An automatic recording ended by its hold: a valid WAV of its sound, or no
// file when it ended before any sound came.
TEST(AutoRecording, FinishedFileIsAValidWavOrNoneWithoutSound) {
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "with sound" : "without");
        AutoRig rig("20", "0");
        rig.level(21);
        rig.fire("Timer2");
        ASSERT_TRUE(rig.recording());
        const QString name = rig.text("txtFile");
        ASSERT_TRUE(QFileInfo::exists(name));
        if (sound) {
            rig.audio.feed(1, QByteArray(int(rig.station().waveIn.recordBufferBytes()), '\x11'));
            QCoreApplication::sendPostedEvents();
        }
        rig.level(0);
        rig.clock.advanceSeconds(1);
        rig.fire("Timer2");
        ASSERT_FALSE(rig.recording());
        QFile f(name);
        if (!sound) {
            EXPECT_FALSE(f.exists());
            continue;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        ASSERT_EQ(all.size(), 44 + qsizetype(rig.station().waveIn.recordBufferBytes()));
        EXPECT_EQ(all.left(4), "RIFF");
        EXPECT_EQ(all.mid(8, 4), "WAVE");
        const quint32 riffSize = qFromLittleEndian<quint32>(all.constData() + 4);
        EXPECT_EQ(riffSize, quint32(all.size() - 8));
    }
}

// On virtual time, the window's own ticks: an automatic recording begun on a
// station ends its hold after the station goes off the air, with the window
// shown or minimized (the meter stands still while minimized; what is heard
// does not).
TEST(AutoRecording, OnVirtualTimeItEndsAfterTheStationGoesShownOrMinimized) {
    for (const bool minimized : {false, true}) {
        SCOPED_TRACE(minimized ? "minimized" : "shown");
        VirtualTime time;
        PanelRig rig(LocaleGuard::point(), &time);
        qint64 offAirFromMs = std::numeric_limits<qint64>::max();
        VirtualReceiverSound sound(rig, time, [&](double f, qint64 atMs) {
            return std::abs(f - 145.5) < 0.0075 && atMs < offAirFromMs ? 20000 : 0;
        });
        const QString folder = rig.home.path() + "/auto";
        ASSERT_TRUE(QDir().mkpath(folder));
        rig.dialogs.folderAnswers.push_back(folder);
        rig.click("Command1");
        rig.click("Command18"); // NFM
        enter(rig, "145.5");
        rig.setText("Text10", "20");
        rig.setText("Text7", "2"); // a hold of 1.728 s
        rig.click("Command30");
        time.runFor(1000);
        ASSERT_TRUE(rig.station().waveIn.recordingActive());
        if (minimized) rig.window->showMinimized();
        time.runFor(3000);
        EXPECT_TRUE(rig.station().waveIn.recordingActive()) << "the station is still on the air";
        offAirFromMs = time.monotonicMs();
        time.runFor(4000); // the hold, and the clock's whole seconds
        EXPECT_FALSE(rig.station().waveIn.recordingActive());
        EXPECT_EQ(rig.station().recorder.autoRecordActive, 0);
    }
}

TEST(AutoRecording, NothingHappensWhileSwitchedOff) {
    PanelRig rig;
    rig.setText("Text10", "20");
    rig.setLevelBarWidth(1517);
    rig.fire("Timer2");
    EXPECT_FALSE(rig.station().waveIn.recordingActive());
    EXPECT_EQ(rig.station().recorder.autoRecordActive, 0);
}

} // namespace
} // namespace zorvan::test
