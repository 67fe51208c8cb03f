#pragma once

#include "panel/seek_loop.h"
#include "platform/controls.h"
#include "platform/picture_box.h"
#include "platform/widgets.h"
#include "recorder/level_meter.h"
#include "support/window_rig.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QScrollBar>
#include <QStringList>
#include <QtEndian>
#include <gtest/gtest.h>

namespace zorvan::test {

// 100 ms of the monitoring stream's sound (44.1 kHz stereo) at one peak.
inline QByteArray monitoringBlock(int peak) {
    constexpr int kFrames = 4410;
    QByteArray bytes(kFrames * 4, '\0');
    for (int i = 0; i < kFrames; ++i) {
        const qint16 v = qint16(i % 2 ? -peak : peak);
        qToLittleEndian(v, bytes.data() + 4 * i);
        qToLittleEndian(v, bytes.data() + 4 * i + 2);
    }
    return bytes;
}

// Pins the default locale for one test and puts the old one back.
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(saved_); }
    static QLocale point() { return QLocale(QLocale::English, QLocale::UnitedStates); }
    static QLocale comma() { return QLocale(QLocale::Russian, QLocale::Russia); }

private:
    QLocale saved_;
};

// The real window with the port open on the fake device and the receiver panel
// in receiver-control mode (tab 1, then "управление приёмником"), as the
// operator finds it; the bytes of getting there are dropped.
struct PanelRig : WindowRig {
    // `virtualTime`: the window's timers run on it (the test lets time pass).
    explicit PanelRig(const QLocale& locale = LocaleGuard::point(), VirtualTime* virtualTime = nullptr)
        : WindowRig(nullptr, nullptr, nullptr, virtualTime), localeGuard(locale) {
        int error = 0;
        serial.open(QStringLiteral("/dev/ttyS2"), error);
        window->show();
        get<TabStrip>("TabStrip1")->clickTab(1);
        click("Command95");
        serial.writes.clear();
    }

    // The bytes written since the last call, and forget them.
    QByteArray take() {
        const QByteArray w = serial.written();
        serial.writes.clear();
        return w;
    }
    QString text(const char* name) { return controlText(controls().find(name)); }
    void setText(const char* name, const QString& t) { setControlText(controls().find(name), t); }
    PictureBox* picture(const char* name) { return get<PictureBox>(name); }
    // The texts drawn on a picture at one point since its last clear.
    QStringList textsAt(const char* pictureName, double x, double y) {
        QStringList l;
        for (const auto& t : picture(pictureName)->texts())
            if (t.x == x && t.y == y) l << t.text;
        return l;
    }
    const DrawnText* drawnAt(const char* pictureName, double x, double y) {
        for (const auto& t : picture(pictureName)->texts())
            if (t.x == x && t.y == y) return &t;
        return nullptr;
    }
    void clickKeys(const QStringList& names) {
        for (const QString& n : names) click(n);
    }
    // Chooses a fresh folder with "хранение аудио файлов" and presses "запись":
    // a real manual recording into a WAV file.
    void startManualRecording() {
        const QString folder = home.path() + QStringLiteral("/rec");
        QDir().mkpath(folder);
        dialogs.folderAnswers.push_back(folder);
        click(QStringLiteral("Command1"));
        click(QStringLiteral("Command27"));
    }
    // Sets the left level bar so that the next measure reads that width.
    void setLevelBarWidth(int twips) { picture("picPeakLeft")->setWidthTwips(twips); }

    LocaleGuard localeGuard;
};

// Automatic recording on the receiver panel: a folder chosen, "авто запись" on.
// With `defaultFolder` the picker is cancelled: the default data folder, not
// made yet, as on a fresh install.
struct AutoRig : PanelRig {
    explicit AutoRig(const char* threshold = "20", const char* hold = "30", bool defaultFolder = false) {
        // The monotonic clock stands still unless a level is set: the sound is
        // captured on it, and the tune below is stamped with it.
        clock.setMonotonicMs(clock.monotonicMs());
        folder = defaultFolder ? home.path() + "/zorvan" : home.path() + "/auto";
        if (!defaultFolder) QDir().mkpath(folder);
        dialogs.folderAnswers.push_back(defaultFolder ? QString() : folder);
        click("Command1");
        click("Command16");
        setText("Text8", "145.025");
        click("Command35");
        take();
        click("Command30");
        setText("Text10", threshold);
        setText("Text7", hold);
        // Past the receiver's delay: what comes in now is the tuned frequency's sound.
        clock.advanceMs(1000);
    }
    // The receiver's sound for the next 100 ms, at a peak that gives this
    // level percentage at gain 1; the seek loop hears it until the next call.
    void level(int percent) {
        const QByteArray bytes = monitoringBlock(peakFor(percent));
        clock.advanceMs(100);
        ASSERT_TRUE(audio.feed(2, bytes, clock.monotonicMs() - 100));
    }
    // The least peak whose level is that percentage, on the meter's scale.
    int peakFor(int percent) {
        int low = 0, high = 32767;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (LevelPercent(LevelOfPeak(station(), mid)) < percent) low = mid + 1;
            else high = mid;
        }
        EXPECT_EQ(LevelPercent(LevelOfPeak(station(), low)), percent);
        return low;
    }
    bool recording() { return station().waveIn.recordingActive(); }
    QString folder;
};

// A tune command as written: "K0", the groups, the codes, "00", CR LF.
inline QByteArray tuneCommand(const char* groups, const char* mode, const char* filter) {
    return QByteArray("K0") + groups + mode + filter + "00\r\n";
}

} // namespace zorvan::test
