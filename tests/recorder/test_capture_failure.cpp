// A monitoring stream that dies under the meter: the level must fall to zero
// rather than repeat the last sound it heard.
#include "recorder/capture_rig.h"
#include "recorder/level_meter.h"
#include "recorder/recording_control.h"
#include "support/file_size_limit.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

TEST(CaptureFailure, MeterReadsSilenceOnceTheMonitoringStreamDies) {
    CaptureRig rig;
    rig.wave.StartMonitoring();
    ASSERT_TRUE(rig.wave.monitorRunning());
    for (int i = 0; i < 5; ++i) { // the ring comes round past buffer 0
        rig.feedMonitor(stereoBuffer({{16384, -9000}}, 12000));
        CaptureRig::deliver();
    }
    double left = 0, right = 0;
    ASSERT_TRUE(GetCurPeak(rig.station, left, right, false));
    EXPECT_EQ(left, 16384);
    EXPECT_EQ(right, 12000);

    rig.audio.stream(2)->fail();
    ASSERT_TRUE(GetCurPeak(rig.station, left, right, false));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);

    // A stream stopped on purpose keeps what it captured: only a failure silences it.
    rig.wave.StopMonitoring();
    rig.wave.StartMonitoring();
    for (int i = 0; i < 5; ++i) { // the ring comes round past buffer 0
        rig.feedMonitor(stereoBuffer({}, 7000));
        CaptureRig::deliver();
    }
    rig.audio.stream(2)->stop();
    ASSERT_TRUE(GetCurPeak(rig.station, left, right, false));
    EXPECT_EQ(left, 7000);
}

// Starts a recording into `name` and lets its first buffer fail on a full
// disk, then runs the report as the recorder tick does.
void failRecording(CaptureRig& rig, const QString& name, bool manual) {
    rig.station.recorder.manualRecording = manual ? 1 : 0;
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, rig.path(name)));
    {
        FileSizeLimit limit(44 + 100);
        ASSERT_TRUE(limit.ok());
        rig.feedRecording(pattern(1600, 5));
        rig.deliver();
    }
    ASSERT_FALSE(rig.wave.recordingActive());
    ReportRecordingFailure(rig.station);
    ReportRecordingFailure(rig.station); // the next tick has nothing more to say
    EXPECT_EQ(rig.station.recorder.manualRecording, 0) << "the tuning keys answer again";
}

// Recordings that stop on a full disk: a manual one is always reported, the
// automatic ones (holds, channel scan, seek) once per run of them.
TEST(CaptureFailure, FailedRecordingsAreReportedOncePerRunWithFileAndReason) {
    CaptureRig rig;
    struct Case {
        const char* file;
        bool manual;
        bool newRun; // a scan or "авто запись" started before it
        bool reported;
    };
    const Case cases[] = {
        {"manual1.wav", true, false, true},  {"hold1.wav", false, false, true}, {"hold2.wav", false, false, false},
        {"manual2.wav", true, false, true},  {"hold3.wav", false, false, false}, {"hold4.wav", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.newRun) BeginAutomaticRecordings(rig.station);
        const size_t before = rig.dialogs.shown.size();
        failRecording(rig, QString::fromLatin1(c.file), c.manual);
        ASSERT_EQ(rig.dialogs.shown.size(), before + (c.reported ? 1 : 0));
        if (c.reported) {
            const auto& m = rig.dialogs.shown.back();
            EXPECT_TRUE(m.text.contains(rig.path(QString::fromLatin1(c.file))));
            EXPECT_TRUE(m.text.contains(QStringLiteral("File too large"))) << m.text.toStdString();
            EXPECT_EQ(m.icon, MessageIcon::Error);
        }
        // The first buffer failed: no sound was written, and no file is left.
        EXPECT_FALSE(QFileInfo::exists(rig.path(QString::fromLatin1(c.file))));
    }
}

// The sound server goes away under a recording: the file is closed with a
// header counting what it holds, and the failure is handed out once.
TEST(CaptureFailure, ARecordingWhoseStreamDiesIsClosedWithItsSound) {
    CaptureRig rig;
    const QString path = rig.path("lost.wav");
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, path));
    rig.feedRecording(pattern(1600, 7));
    rig.deliver();
    rig.audio.stream(1)->fail();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.wave.recordingActive());
    const auto failure = rig.wave.takeRecordingFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, path);
    EXPECT_EQ(failure->reason, "нет звукового входа");
    const WavInfo w = readWav(path);
    EXPECT_EQ(w.fileLength, 44 + 1600);
    EXPECT_EQ(w.dataSize, 1600u);
    EXPECT_EQ(w.samples, pattern(1600, 7));

    // A failure reported late, after its recording was stopped, ends no other.
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, rig.path("next.wav")));
    rig.audio.stream(1)->fail();
    rig.wave.StopRecording();
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, rig.path("third.wav")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.wave.recordingActive());
    EXPECT_FALSE(rig.wave.takeRecordingFailure());
}

} // namespace
} // namespace zorvan::test
