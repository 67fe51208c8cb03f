// Recordings read back from disk: our own header parser and sox.
#include "capture_rig.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// `sox --i <option> file`, trimmed; empty when sox is missing or refuses the file.
QString soxInfo(const QString& option, const QString& path) {
    QProcess p;
    p.start(QStringLiteral("sox"), {QStringLiteral("--i"), option, path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void expectPlainPcmHeader(const WavInfo& w) {
    EXPECT_EQ(w.riff, "RIFF");
    EXPECT_EQ(w.wave, "WAVE");
    EXPECT_EQ(w.fmt, "fmt ");
    EXPECT_EQ(w.fmtSize, 16u);
    EXPECT_EQ(w.tag, 1);
    EXPECT_EQ(w.dataId, "data");
    EXPECT_EQ(w.riffSize, quint32(w.fileLength - 8));
    EXPECT_EQ(w.dataSize, quint32(w.fileLength - 44));
}

TEST(WavFiles, RecordingsReadBackWithTheirSizes) {
    struct Case {
        const char* name;
        int bits, rate, buffers;
        qint64 fileLength;
        quint32 byteRate;
        quint16 blockAlign;
    };
    const Case cases[] = {
        {"10 buffers at 16 bits, 44100 Hz", 16, 44100, 10, 88244, 88200, 2},
        {"stopped before the first buffer: no file", 16, 44100, 0, 0, 88200, 2},
        {"8 bits at 22050 Hz: odd sizes, no pad byte", 8, 22050, 3, 44 + 3 * 2205, 22050, 1},
        {"one odd 8-bit buffer", 8, 22050, 1, 44 + 2205, 22050, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRig rig;
        const QString path = rig.path("rec.wav");
        ASSERT_TRUE(rig.wave.StartRecording(1, c.bits, c.rate, 0, path));
        const int n = int(rig.wave.recordBufferBytes());
        QByteArray expected;
        for (int i = 0; i < c.buffers; ++i) {
            const QByteArray b = pattern(n, i);
            expected += b;
            rig.feedRecording(b);
            rig.deliver();
        }
        rig.wave.StopRecording();
        if (c.buffers == 0) {
            EXPECT_FALSE(QFileInfo::exists(path));
            continue;
        }

        const WavInfo w = readWav(path);
        expectPlainPcmHeader(w);
        EXPECT_EQ(w.fileLength, c.fileLength);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, quint32(c.rate));
        EXPECT_EQ(w.byteRate, c.byteRate);
        EXPECT_EQ(w.blockAlign, c.blockAlign);
        EXPECT_EQ(w.bits, c.bits);
        EXPECT_EQ(w.samples, expected);

        EXPECT_EQ(soxInfo(QStringLiteral("-r"), path), QString::number(c.rate));
        EXPECT_EQ(soxInfo(QStringLiteral("-b"), path), QString::number(c.bits));
        EXPECT_EQ(soxInfo(QStringLiteral("-s"), path), QString::number(expected.size() / c.blockAlign));
    }
}

TEST(WavFiles, FirstBytesOfTheTenBufferFile) {
    // The header of the worked example, byte for byte.
    CaptureRig rig;
    const QString path = rig.path("ten.wav");
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 44100, 0, path));
    for (int i = 0; i < 10; ++i) {
        rig.feedRecording(QByteArray(8820, '\0'));
        rig.deliver();
    }
    rig.wave.StopRecording();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(44);
    const QByteArray expected = QByteArray::fromHex("52494646" "ac580100" "57415645" "666d7420" "10000000"
                                                    "0100" "0100" "44ac0000" "88580100" "0200" "1000"
                                                    "64617461" "88580100");
    EXPECT_EQ(head.toHex(), expected.toHex());
}

TEST(WavFiles, ExistingFileIsReplacedNotAppendedTo) {
    CaptureRig rig;
    const QString path = rig.path("old.wav");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(50000, 'x'));
    }
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, path));
    rig.feedRecording(pattern(1600, 0));
    rig.deliver();
    rig.wave.StopRecording();
    const WavInfo w = readWav(path);
    EXPECT_EQ(w.fileLength, 44 + 1600);
    EXPECT_EQ(w.samples, pattern(1600, 0));
}

// A recording never stopped (the program died) is still a playable WAV
// holding every buffer written.
TEST(WavFiles, FileCutOffWithoutTheStopIsAValidWavOfTheBuffersWritten) {
    for (int buffers : {0, 1, 4}) {
        SCOPED_TRACE(buffers);
        CaptureRig rig;
        const QString path = rig.path("cut.wav");
        ASSERT_TRUE(rig.wave.StartRecording(1, 16, 11025, 0, path));
        QByteArray expected;
        for (int i = 0; i < buffers; ++i) {
            const QByteArray b = pattern(2204, 40 + i);
            expected += b;
            rig.feedRecording(b);
            rig.deliver();
        }
        // Read while the recording is still open: what a crash would leave.
        const WavInfo w = readWav(path);
        expectPlainPcmHeader(w);
        EXPECT_EQ(w.rate, 11025u);
        EXPECT_EQ(w.samples, expected);
        EXPECT_EQ(soxInfo(QStringLiteral("-s"), path), QString::number(expected.size() / 2));
    }
}

// A disk that fills during a recording (the file may not grow past a limit):
// the recording ends at the first write that fails, the part of that buffer
// that went in is cut off again, and the header counts exactly the buffers
// before it. A later buffer is not written: no gap, no zeros.
TEST(WavFiles, AFullDiskEndsTheRecordingWithTheHeaderMatchingTheFile) {
    CaptureRig rig;
    const QString path = rig.path("limited.wav");
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 8000, 0, path));
    {
        FileSizeLimit limit(44 + 1600 + 800); // room for one and a half buffers
        ASSERT_TRUE(limit.ok());
        rig.feedRecording(pattern(1600, 1));
        rig.deliver();
        EXPECT_TRUE(rig.wave.recordingActive());
        EXPECT_FALSE(rig.wave.takeRecordingFailure());
        rig.feedRecording(pattern(1600, 2)); // half of it would fit
        rig.deliver();
        EXPECT_FALSE(rig.wave.recordingActive());
        EXPECT_FALSE(rig.wave.recordOpen());
        const auto failure = rig.wave.takeRecordingFailure();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->path, path);
        EXPECT_FALSE(failure->reason.trimmed().isEmpty());
        EXPECT_FALSE(rig.wave.takeRecordingFailure()) << "a failure is handed out once";
    }
    rig.feedRecording(pattern(1600, 3)); // room again, but the recording is over
    rig.deliver();
    rig.wave.StopRecording();

    const WavInfo w = readWav(path);
    expectPlainPcmHeader(w);
    EXPECT_EQ(w.fileLength, 44 + 1600);
    EXPECT_EQ(w.samples, pattern(1600, 1));
    EXPECT_EQ(soxInfo(QStringLiteral("-s"), path), QStringLiteral("800"));
}

// A recording longer than a WAV header can count (the limit lowered here from
// 4 GiB) closes its file with a valid header before the buffer that would pass
// the limit and goes on in the next free name; every buffer lands, in order.
TEST(WavFiles, RecordingPastTheSizeLimitGoesOnInTheNextFreeName) {
    struct Case {
        const char* what;
        int bits, rate, buffers;
        qint64 limit;
        std::vector<int> buffersPerFile;
        QStringList names;
    };
    const int b16 = 8820, b8 = 2205;
    const Case cases[] = {
        {"three buffers fit exactly", 16, 44100, 7, 44 + 3 * b16, {3, 3, 1}, {"rec.wav", "rec_2.wav", "rec_3.wav"}},
        {"one byte short of three", 16, 44100, 5, 44 + 3 * b16 - 1, {2, 2, 1}, {"rec.wav", "rec_2.wav", "rec_3.wav"}},
        {"odd 8-bit buffers", 8, 22050, 4, 44 + 2 * b8, {2, 2}, {"rec.wav", "rec_2.wav"}},
        {"a buffer larger than the limit still goes in", 16, 44100, 2, 100, {1, 1}, {"rec.wav", "rec_2.wav"}},
        {"under the limit: one file", 16, 44100, 3, 44 + 3 * b16, {3}, {"rec.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureRig rig;
        rig.wave.setMaxFileBytes(c.limit);
        ASSERT_TRUE(rig.wave.StartRecording(1, c.bits, c.rate, 0, rig.path("rec.wav")));
        const int n = int(rig.wave.recordBufferBytes());
        for (int i = 0; i < c.buffers; ++i) {
            rig.feedRecording(pattern(n, i));
            rig.deliver();
        }
        rig.wave.StopRecording();

        QStringList found = QDir(rig.dir.path()).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(found, c.names);
        int next = 0;
        for (int f = 0; f < c.names.size() && f < int(c.buffersPerFile.size()); ++f) {
            SCOPED_TRACE(c.names[f].toStdString());
            const WavInfo w = readWav(rig.path(c.names[f]));
            expectPlainPcmHeader(w);
            EXPECT_EQ(w.bits, c.bits);
            QByteArray expected;
            for (int i = 0; i < c.buffersPerFile[size_t(f)]; ++i) expected += pattern(n, next++);
            EXPECT_EQ(w.samples, expected);
            if (c.buffersPerFile[size_t(f)] > 1) {
                EXPECT_LE(w.fileLength, c.limit);
            }
        }
        EXPECT_EQ(next, c.buffers);
    }
}

// The next file never replaces one that is there: a taken "_2" is skipped.
TEST(WavFiles, SizeLimitContinuationSkipsATakenName) {
    CaptureRig rig;
    QFile taken(rig.path("rec_2.wav"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("keep");
    taken.close();
    rig.wave.setMaxFileBytes(44 + 8820);
    ASSERT_TRUE(rig.wave.StartRecording(1, 16, 44100, 0, rig.path("rec.wav")));
    for (int i = 0; i < 2; ++i) {
        rig.feedRecording(pattern(8820, i));
        rig.deliver();
    }
    rig.wave.StopRecording();
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "keep");
    EXPECT_EQ(readWav(rig.path("rec.wav")).samples, pattern(8820, 0));
    EXPECT_EQ(readWav(rig.path("rec_3.wav")).samples, pattern(8820, 1));
}

} // namespace
} // namespace zorvan::test
