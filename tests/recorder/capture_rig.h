#pragma once

#include "app/station_hub.h"
#include "app/window_timers.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/timer_table.h"
#include "support/fake_audio_input.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace zorvan::test {

// The capture module on a fed device, with a bare window as the hook's target
// and no control table: for the buffer protocol and the WAV files.
struct CaptureRig {
    FakeAudioInput audio;
    ScriptedDialogs dialogs;
    Controls controls;
    TimerTable timers;
    bool timersAdded = (addWindowTimers(timers), true); // the station finds its timers among them
    QWidget window;
    StationHub hub{Services{nullptr, &audio, nullptr, &dialogs}, controls, timers, &window};
    Station& station = hub.station;
    WaveIn& wave = station.waveIn;
    QTemporaryDir dir;

    CaptureRig() {
        station.caption = QStringLiteral("caption");
        wave.SetMessageHook(true);
    }
    ~CaptureRig() {
        wave.SetMessageHook(false);
        wave.StopRecording();
        wave.StopMonitoring();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Hands the posted filled-buffer events to the window (and so to the hook).
    static void deliver() { QCoreApplication::sendPostedEvents(); }
    void feedMonitor(const QByteArray& b) { audio.feed(2, b); }
    void feedRecording(const QByteArray& b) { audio.feed(1, b); }
};

// A monitoring buffer (8192 bytes of stereo 16-bit frames) whose first frames
// hold the given left/right pairs; the rest is `fill`.
inline QByteArray stereoBuffer(const std::vector<std::pair<qint16, qint16>>& frames, qint16 fill = 0) {
    QByteArray b(8192, '\0');
    for (int i = 0; i < 8192 / 4; ++i) {
        const bool given = i < int(frames.size());
        const qint16 l = given ? frames[size_t(i)].first : fill;
        const qint16 r = given ? frames[size_t(i)].second : fill;
        qToLittleEndian(l, b.data() + 4 * i);
        qToLittleEndian(r, b.data() + 4 * i + 2);
    }
    return b;
}

// n bytes counting up from `start`, so every buffer of a test is distinct.
inline QByteArray pattern(int n, int start) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char((start + i * 7) & 0xFF);
    return b;
}

// The fields of a WAV header, read back from the file independently of the writer.
struct WavInfo {
    qint64 fileLength = 0;
    QByteArray riff, wave, fmt, dataId;
    quint32 riffSize = 0, fmtSize = 0, rate = 0, byteRate = 0, dataSize = 0;
    quint16 tag = 0, channels = 0, blockAlign = 0, bits = 0;
    QByteArray samples;
};

inline WavInfo readWav(const QString& path) {
    WavInfo w;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return w;
    const QByteArray all = f.readAll();
    w.fileLength = all.size();
    if (all.size() < 44) return w;
    const uchar* p = reinterpret_cast<const uchar*>(all.constData());
    auto u32 = [p](int o) { return quint32(p[o]) | quint32(p[o + 1]) << 8 | quint32(p[o + 2]) << 16 | quint32(p[o + 3]) << 24; };
    auto u16 = [p](int o) { return quint16(p[o] | p[o + 1] << 8); };
    w.riff = all.mid(0, 4);
    w.riffSize = u32(4);
    w.wave = all.mid(8, 4);
    w.fmt = all.mid(12, 4);
    w.fmtSize = u32(16);
    w.tag = u16(20);
    w.channels = u16(22);
    w.rate = u32(24);
    w.byteRate = u32(28);
    w.blockAlign = u16(32);
    w.bits = u16(34);
    w.dataId = all.mid(36, 4);
    w.dataSize = u32(40);
    w.samples = all.mid(44);
    return w;
}

} // namespace zorvan::test
