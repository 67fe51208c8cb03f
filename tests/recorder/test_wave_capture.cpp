// The buffer protocol of the capture module, driven through a fed device.
#include "capture_rig.h"
#include "recorder/level_meter.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Checks how capture buffers travel from the device to the window and back, in two rings: three
// monitoring buffers of 8192 bytes and five recording buffers of about a tenth of a second.
// Feeding bytes fills queued buffers; delivering lets the installed hook take the full ones, note
// or write them, and queue them again. Between the two calls a buffer is on its way, and the tests
// of stopping, pausing and backlogs work in that gap. The peak tests at the end read levels out of
// the monitoring ring.
TEST(WaveCapture, MonitoringRingCyclesThroughItsThreeBuffers) {
    CaptureRig rig;
    rig.wave.StartMonitoring();
    ASSERT_TRUE(rig.wave.monitorRunning());
    // Monitoring is stream 2 of the audio rig; recordings use stream 1, so both can be open
    // together.
    const AudioFormat f = rig.audio.stream(2)->format;
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.sampleRate, 44100);
    EXPECT_EQ(f.bits, 16);

    // Five rounds go past the end of the ring: after buffer 2 comes buffer 0 again.
    for (int expected : {0, 1, 2, 0, 1}) {
        rig.feedMonitor(QByteArray(8192, '\1'));
        EXPECT_EQ(rig.wave.monitorDevice()->queued(), 2) << "the full buffer is handed back";
        rig.deliver();
        EXPECT_EQ(rig.wave.lastMonitorBuffer(), expected);
        EXPECT_EQ(rig.wave.monitorDevice()->queued(), 3) << "and queued again by the hook";
    }
}

TEST(WaveCapture, BytesArriveInAnyChunkSize) {
    CaptureRig rig;
    rig.wave.StartMonitoring();
    // 3 x 8192 bytes in odd pieces: three buffers, in ring order.
    const QByteArray all(3 * 8192, '\2');
    // Pieces of 1000 never line up with 8192. The ninth piece, bytes 8000 to 8999, gives 192 bytes
    // to buffer 0 and the other 808 to buffer 1. The 25th holds the last 576 bytes and completes
    // buffer 2.
    for (qsizetype at = 0; at < all.size(); at += 1000) {
        rig.feedMonitor(all.mid(at, 1000));
        rig.deliver();
    }
    EXPECT_EQ(rig.wave.lastMonitorBuffer(), 2);
    EXPECT_EQ(rig.wave.monitorDevice()->queued(), 3);
}

TEST(WaveCapture, StoppedMonitoringIgnoresLateBuffersAndCanStartAgain) {
    CaptureRig rig;
    rig.wave.StartMonitoring();
    rig.feedMonitor(QByteArray(8192, '\1'));
    rig.wave.StopMonitoring(); // its buffer is still on its way
    rig.deliver();
    EXPECT_FALSE(rig.wave.monitorOpen());
    EXPECT_EQ(rig.wave.lastMonitorBuffer(), 0);
    // Stopping gives up the buffers too, so code that asks for one while monitoring is closed has
    // to expect null.
    EXPECT_EQ(rig.wave.monitorBuffer(0), nullptr);
    rig.wave.StopMonitoring(); // safe when closed

    rig.wave.StartMonitoring();
    // Two buffers after the restart must end at index 1. A ring that went on from where the first
    // run stopped would end at 2.
    for (int i = 0; i < 2; ++i) {
        rig.feedMonitor(QByteArray(8192, '\1'));
        rig.deliver();
    }
    EXPECT_EQ(rig.wave.lastMonitorBuffer(), 1);
}

// Buffers handed back faster than the hook takes them: the first one taken
// re-queues all three and clears their done bits, so the later ones change
// nothing, as on the real device.
TEST(WaveCapture, BacklogOfBuffersIsTakenByTheFirstHandBack) {
    CaptureRig rig;
    rig.wave.StartMonitoring();
    rig.feedMonitor(QByteArray(4 * 8192, '\1')); // the fourth finds no buffer queued
    EXPECT_EQ(rig.wave.monitorDevice()->queued(), 0);
    rig.deliver();
    // Handled one by one, the three buffers would leave 2 here. It stays 0 because the first
    // hand-back already cleared the done bits of buffers 1 and 2.
    EXPECT_EQ(rig.wave.lastMonitorBuffer(), 0);
    EXPECT_EQ(rig.wave.monitorDevice()->queued(), 3);
}

TEST(WaveCapture, DeviceThatCannotOpenShowsItsTextAndLeavesMonitoringClosed) {
    CaptureRig rig;
    // The blanks around the text are deliberate: the message box must show it trimmed.
    rig.audio.failText = QStringLiteral("  no such device  ");
    rig.wave.StartMonitoring();
    EXPECT_FALSE(rig.wave.monitorOpen());
    EXPECT_FALSE(rig.wave.monitorRunning());
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.dialogs.shown[0].text, QStringLiteral("no such device"));
    EXPECT_EQ(rig.dialogs.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(rig.dialogs.shown[0].title, QStringLiteral("caption"));
}

TEST(WaveCapture, RecordingBuffersAreWrittenInOrder) {
    CaptureRig rig;
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 44100, 0, rig.path("a.wav")));
    // One channel of 16 bits at 44100 Hz is 88200 bytes a second, and a buffer holds a tenth of
    // that.
    ASSERT_EQ(rig.wave.recordBufferBytes(), 8820u);
    QByteArray expected;
    // Seven buffers: more than the five in the ring, so recycling is exercised.
    for (int i = 0; i < 7; ++i) {
        // The second argument differs from round to round, so that a buffer written twice or out
        // of order can show in the comparison.
        const QByteArray b = pattern(8820, i * 13);
        expected += b;
        rig.feedRecording(b);
        rig.deliver();
    }
    rig.wave.StopRecording();
    // The buffers still queued come back after the stop. They must add nothing: the data stays at
    // 7 x 8820 = 61740 bytes.
    rig.deliver();
    const WavInfo w = readWav(rig.path("a.wav"));
    EXPECT_EQ(w.samples, expected);
    EXPECT_EQ(w.dataSize, quint32(expected.size()));
}

TEST(WaveCapture, PauseDropsTheBufferBeingFilledAndResumeGoesOnInTheSameFile) {
    CaptureRig rig;
    rig.wave.StartMonitoring();
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, rig.path("p.wav")));
    const int n = int(rig.wave.recordBufferBytes()); // 1600
    const QByteArray first = pattern(n, 1);
    rig.feedRecording(first);
    rig.deliver();

    // The first buffer filled was ring index 0, so these 800 of 1600 bytes lie in index 1. Pausing
    // hands that one back early, which is why 90 + 1 = 91 is expected below.
    rig.feedRecording(pattern(n / 2, 99)); // half a buffer, then pause
    rig.wave.ToggleRecordingPause();
    EXPECT_TRUE(rig.wave.recordingPaused());
    rig.feedRecording(pattern(n, 55)); // the device is stopped: nothing is taken
    rig.deliver();
    // The dropped buffer came back through the monitoring branch.
    EXPECT_EQ(rig.wave.lastMonitorBuffer(), 91);

    rig.wave.ToggleRecordingPause();
    EXPECT_FALSE(rig.wave.recordingPaused());
    // The buffer dropped by the pause is back in the queue, so the resumed recording has its whole
    // ring again.
    EXPECT_EQ(rig.wave.recordDevice()->queued(), 5);
    const QByteArray second = pattern(n, 7);
    rig.feedRecording(second);
    rig.deliver();
    rig.wave.StopRecording();

    // The file is read without another deliver(), so StopRecording() itself must finish it. The
    // two full buffers follow each other directly: neither the dropped half nor the bytes fed
    // during the pause leave a gap.
    EXPECT_EQ(readWav(rig.path("p.wav")).samples, first + second);
}

// A recording buffer handed back when the recording no longer takes it goes
// through the monitoring branch: not written, lastMonitorBuffer 90 + i.
TEST(WaveCapture, LateRecordingBuffersTakeTheMonitoringBranch) {
    // Stopping hands back all five buffers, beginning with the one next to be filled; pausing
    // hands back only the one being filled. After three buffers a pause therefore ends at index 3,
    // giving 93, where a stop would go round to index 2.
    struct Case {
        const char* name;
        bool pauseInsteadOfStop;
        int buffersBefore; // full buffers written first
        // 90 plus the ring index of the last buffer handed back.
        int expectedLast;
    };
    const Case cases[] = {
        {"stopped after two buffers", false, 2, 91}, // handed back 102, 103, 104, 100, 101
        {"stopped at once", false, 0, 94},          // 100 ... 104
        {"paused after three buffers", true, 3, 93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRig rig;
        rig.wave.StartMonitoring();
        ASSERT_TRUE(rig.wave.StartRecording(1, 8, 8000, 0, rig.path("l.wav")));
        const int n = int(rig.wave.recordBufferBytes());
        for (int i = 0; i < c.buffersBefore; ++i) {
            rig.feedRecording(pattern(n, i));
            rig.deliver();
        }
        if (c.pauseInsteadOfStop) rig.wave.ToggleRecordingPause();
        else rig.wave.StopRecording();
        rig.deliver();
        EXPECT_EQ(rig.wave.lastMonitorBuffer(), c.expectedLast);
        double l = 0, r = 0;
        // The index now lies in the nineties, outside the monitoring ring of 0 to 2, so there is
        // no earlier monitoring buffer to read from.
        EXPECT_FALSE(GetCurPeak(rig.station, l, r, false)) << "no reading until a monitoring buffer returns";
        // A paused recording is still active and has to be stopped before its file is read.
        if (c.pauseInsteadOfStop) rig.wave.StopRecording();
        EXPECT_EQ(readWav(rig.path("l.wav")).dataSize, quint32(c.buffersBefore * n));
    }
}

TEST(WaveCapture, RecordBufferBytesForEveryRateAndDepthOfTheLists) {
    struct Case {
        int rate, bits;
        quint32 bytes;
    };
    // The size is rate x bytes per sample / 10, cut down to whole samples. For 11025 Hz and 16
    // bits that is 22050 / 10 = 2205, which would split a sample, so 2204. With 8 bits, 1102.5
    // becomes 1102, while the odd 2205 of 22050 Hz may stand.
    const Case cases[] = {
        {48000, 16, 9600}, {44100, 16, 8820}, {22050, 16, 4410}, {11025, 16, 2204}, {8000, 16, 1600},
        {48000, 8, 4800},  {44100, 8, 4410},  {22050, 8, 2205},  {11025, 8, 1102},  {8000, 8, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.bits << " bits");
        EXPECT_EQ(RecordBufferBytes(1, c.bits, c.rate), c.bytes);
        CaptureRig rig;
        ASSERT_TRUE(rig.wave.StartRecording(1, c.bits, c.rate, 0, rig.path("r.wav")));
        EXPECT_EQ(rig.wave.recordBufferBytes(), c.bytes);
        const AudioFormat f = rig.audio.stream(1)->format;
        EXPECT_EQ(f.sampleRate, c.rate);
        EXPECT_EQ(f.bits, c.bits);
        // The byte rate comes from the format and not from the rounded buffer: at 11025 Hz and 16
        // bits it is 22050, though ten buffers hold 22040 bytes.
        EXPECT_EQ(rig.wave.recordFormat().avgBytesPerSec, quint32(c.rate * c.bits / 8));
    }
}

// The device does not open: the recording counts as active until it is
// stopped, and, having no sound, leaves no file.
TEST(WaveCapture, RecordingOnADeviceThatCannotOpenEndsWithoutAFile) {
    CaptureRig rig;
    rig.audio.failText = QStringLiteral("busy");
    // True although the device failed: the result tells that the file was made, and the caller
    // learns of the device only through the message box. Such a recording still needs its
    // StopRecording(), which removes the empty file.
    EXPECT_TRUE(rig.wave.StartRecording(1, 16, 44100, 0, rig.path("e.wav")));
    EXPECT_TRUE(rig.wave.recordingActive());
    EXPECT_EQ(rig.dialogs.messageTexts(), QStringList{QStringLiteral("busy")});
    EXPECT_TRUE(QFileInfo::exists(rig.path("e.wav")));
    rig.wave.StopRecording();
    EXPECT_FALSE(rig.wave.recordingActive());
    EXPECT_FALSE(QFileInfo::exists(rig.path("e.wav")));
}

TEST(WaveCapture, FileThatCannotBeMadeStartsNothing) {
    CaptureRig rig;
    const QString path = rig.path("missing/folder/x.wav");
    EXPECT_FALSE(rig.wave.StartRecording(1, 16, 44100, 0, path));
    EXPECT_FALSE(rig.wave.recordingActive());
    // The file is made before the device is opened, so a bad path ends the start early and there
    // is no stream to close again.
    EXPECT_EQ(rig.audio.opens, 0) << "no capture stream for a file that does not exist";
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_TRUE(rig.dialogs.shown[0].text.contains(path));
    EXPECT_EQ(rig.dialogs.shown[0].icon, MessageIcon::Error);
}

TEST(WaveCapture, SecondStartLeavesTheRunningRecordingAlone) {
    CaptureRig rig;
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, rig.path("one.wav")));
    const QByteArray b = pattern(1600, 3);
    rig.feedRecording(b);
    rig.deliver();
    // The refusal has to come before the file is made; otherwise an empty two.wav would be left
    // behind or an existing file of that name overwritten.
    EXPECT_FALSE(rig.wave.StartRecording(1, 16, 8000, 0, rig.path("two.wav")));
    EXPECT_FALSE(QFile::exists(rig.path("two.wav")));
    rig.feedRecording(b);
    rig.deliver();
    rig.wave.StopRecording();
    EXPECT_EQ(readWav(rig.path("one.wav")).samples, b + b);
}

TEST(WaveCapture, RecordingAfterOneStoppedWhilePausedStartsUnpaused) {
    CaptureRig rig;
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, rig.path("a.wav")));
    rig.wave.ToggleRecordingPause();
    // Stopped without resuming first, so the pause flag is still set when the recording ends and
    // must not carry over into the next one.
    rig.wave.StopRecording();
    // Lets the hook take the buffers of the first recording before the second one starts.
    rig.deliver();
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, rig.path("b.wav")));
    EXPECT_FALSE(rig.wave.recordingPaused());
    const QByteArray b = pattern(1600, 5);
    rig.feedRecording(b);
    rig.deliver();
    rig.wave.StopRecording();
    EXPECT_EQ(readWav(rig.path("b.wav")).samples, b);
}

TEST(WaveCapture, HookInstallsOnceAndRemovesQuietly) {
    CaptureRig rig; // installed by the rig
    EXPECT_TRUE(rig.wave.hookInstalled());
    // A second installation is refused with a box, while a second removal further down is silent:
    // the count of boxes stays at 1.
    rig.wave.SetMessageHook(true);
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.dialogs.shown[0].text, QStringLiteral("Double-hooking not permited!"));
    EXPECT_EQ(rig.dialogs.shown[0].title, QStringLiteral("ERROR!"));
    EXPECT_EQ(rig.dialogs.shown[0].icon, MessageIcon::Error);

    rig.wave.SetMessageHook(false);
    rig.wave.SetMessageHook(false);
    EXPECT_FALSE(rig.wave.hookInstalled());
    EXPECT_EQ(rig.dialogs.shown.size(), 1u);

    // Without the hook, filled buffers are not taken.
    rig.wave.StartMonitoring();
    // Two of the three buffers fill, and with no hook to queue them again only one remains in the
    // queue.
    rig.feedMonitor(QByteArray(2 * 8192, '\1'));
    rig.deliver();
    EXPECT_EQ(rig.wave.lastMonitorBuffer(), 0);
    EXPECT_EQ(rig.wave.monitorDevice()->queued(), 1);
}

// Several recording buffers filled before the window takes the first: every
// one of them is written, in order.
TEST(WaveCapture, BacklogOfRecordingBuffersIsWrittenInFull) {
    // Five is the whole ring; a sixth buffer would find nothing queued. Unlike monitoring, where
    // one hand-back settles the whole backlog, recording must treat each buffer by itself or sound
    // would be lost.
    for (int backlog : {2, 5}) {
        SCOPED_TRACE(backlog);
        CaptureRig rig;
        ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, rig.path("b.wav")));
        const QByteArray burst = pattern(backlog * 1600, 11);
        rig.feedRecording(burst);
        rig.deliver();
        EXPECT_EQ(rig.wave.recordDevice()->queued(), 5);
        // One more buffer shows that the ring goes on at the right place: index 2 after a backlog
        // of two, index 0 again after five.
        const QByteArray after = pattern(1600, 77);
        rig.feedRecording(after);
        rig.deliver();
        rig.wave.StopRecording();
        EXPECT_EQ(readWav(rig.path("b.wav")).samples, burst + after);
    }
}

// GetCurPeak reads 22 stereo frames of the buffer handed back before the latest.
TEST(LevelMeterPeaks, PeaksOfTheBufferBeforeTheLatest) {
    // The listed frames open the buffer and the fill value takes up the rest. A stereo frame of 16
    // bits has 4 bytes, so the 22 frames read are just the first 88 of 8192 bytes.
    struct Case {
        const char* name;
        std::vector<std::pair<qint16, qint16>> frames;
        qint16 fill;
        double left, right;
    };
    // A peak is the largest magnitude per channel: -1200 beats 700. The value -32768 has no
    // positive counterpart in 16 bits and does not count, which leaves 100 and 200 as the peaks of
    // that case.
    const Case cases[] = {
        {"silence", {}, 0, 0, 0},
        {"right channel only", {{0, 20000}, {0, -31000}}, 0, 0, 31000},
        {"negative peaks count by magnitude", {{-1200, 5}, {700, -6}}, 0, 1200, 6},
        {"-32768 leaves the maximum unchanged", {{-32768, -32768}, {100, 200}}, 0, 100, 200},
        {"full scale", {{32767, -32767}}, 0, 32767, 32767},
        {"frames after the 22nd are not read", std::vector<std::pair<qint16, qint16>>(22, {0, 0}), 30000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRig rig;
        rig.wave.StartMonitoring();
        const QByteArray target = stereoBuffer(c.frames, c.fill);
        rig.feedMonitor(target); // buffer 0
        rig.deliver();
        // No case expects -1, so values left unwritten by GetCurPeak cannot pass for a result.
        double l = -1, r = -1;
        EXPECT_FALSE(GetCurPeak(rig.station, l, r, false)) << "only buffer 0 handed back yet";
        // Full scale on both channels: if the latest buffer were read by mistake, 32767 would turn
        // up in place of the smaller peaks expected.
        rig.feedMonitor(stereoBuffer({{32767, 32767}}, 32767)); // buffer 1, the latest
        rig.deliver();
        ASSERT_TRUE(GetCurPeak(rig.station, l, r, false));
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(r, c.right);
        // The last argument asks for decibels; the same buffer is read again, as nothing was
        // delivered in between.
        ASSERT_TRUE(GetCurPeak(rig.station, l, r, true));
        EXPECT_DOUBLE_EQ(l, ToDecibels(c.left));
    }
}

TEST(LevelMeterPeaks, AfterTheRingWrapsTheLastBufferIsRead) {
    CaptureRig rig;
    rig.wave.StartMonitoring();
    double l = 0, r = 0;
    for (qint16 v : {100, 200, 300, 400}) { // buffers 0, 1, 2 and 0 again
        rig.feedMonitor(stereoBuffer({{v, 0}}));
        rig.deliver();
        // The result is ignored because the first round has no earlier buffer yet and returns
        // false.
        GetCurPeak(rig.station, l, r, false);
    }
    ASSERT_EQ(rig.wave.lastMonitorBuffer(), 0);
    ASSERT_TRUE(GetCurPeak(rig.station, l, r, false));
    // The latest buffer is index 0 with 400, and the one before it is index 2 with 300. Taking the
    // index minus one without wrapping would miss it.
    EXPECT_EQ(l, 300);
}

} // namespace
} // namespace zorvan::test
