// The recorder in the real main window: start-up, buttons, the recorder tick
// and closing, on a fed capture device.
#include "capture_rig.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "recorder/level_meter.h"
#include "support/window_rig.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Looks the control up by its name and reads what it shows, so the same helper serves text boxes
// and combo boxes.
QString text(WindowRig& rig, const char* name) { return controlText(rig.controls().find(name)); }
// Widths are in twips, not pixels; expected values such as 3000 depend on that unit.
int barWidth(WindowRig& rig, const char* name) { return rig.get<PictureBox>(name)->widthTwips(); }
// Runs the events already posted and returns, without entering an event loop. Tests call it after
// feeding audio, so that work posted by the feed is done before the next check.
void deliver() { QCoreApplication::sendPostedEvents(); }

// Where the settings file belongs for this rig's home. The start-up test checks that the station
// arrives at the same path by itself.
QString iniPath(WindowRig& rig) { return rig.home.path() + "/.config/zorvan/melvora.ini"; }

// Chooses a recording folder with Command1, which also enables "запись".
QString chooseFolder(WindowRig& rig, const QString& sub = QStringLiteral("rec")) {
    // The folder is made here because a chosen folder that does not exist is accepted by the
    // picker but not created later; a recording into it would fail.
    const QString folder = rig.home.path() + "/" + sub;
    QDir().mkpath(folder);
    // The answer has to be queued before the click, which asks for it at once. With nothing queued
    // the picker counts as cancelled.
    rig.dialogs.folderAnswers.push_back(folder);
    rig.click("Command1");
    return folder;
}

TEST(RecorderWindow, StartUpSetsCaptionSelectionsBarsFoldersAndHook) {
    WindowRig rig;
    const QString caption = QStringLiteral("сканер Zorvan   v7,0 v2.2");
    EXPECT_EQ(rig.station().caption, caption);
    EXPECT_EQ(rig.window->windowTitle(), caption);
    EXPECT_EQ(text(rig, "cmbBits"), "16");
    EXPECT_EQ(text(rig, "cmbFrequency"), "44100");
    EXPECT_EQ(text(rig, "cmbOutMode"), "Wave");
    EXPECT_EQ(barWidth(rig, "picPeakLeft"), 0);
    EXPECT_EQ(barWidth(rig, "picPeakRight"), 0);
    for (const char* box : {"Text13", "Text20", "Text4"}) EXPECT_EQ(text(rig, box), rig.home.path() + "/zorvan") << box;
    // The file box's design text lies on that drive too.
    EXPECT_EQ(text(rig, "txtFile"), rig.home.path() + "/zorvan/rec_%time%.wav");
    // The hook is in place although nothing is recording yet; closing the window takes it away
    // again.
    EXPECT_TRUE(rig.station().waveIn.hookInstalled());
    EXPECT_EQ(rig.station().recorder.iniPath, iniPath(rig));
    // No settings file exists at this point, so this also shows that a missing one is not reported
    // to the user.
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST(RecorderWindow, StartUpReadsTheSettingsFile) {
    // The rig's home is made before the window, so write the file first.
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/.config/zorvan");
    QFile f(home.path() + "/.config/zorvan/melvora.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[MP3]\nCBR Bitrate=96\nLame=/opt/enc\n");
    f.close();
    const QByteArray oldHome = qgetenv("HOME"), oldCfg = qgetenv("XDG_CONFIG_HOME");
    // Both variables must be set before the window is constructed, because the settings are read
    // then. Setting HOME alone would not be enough: an absolute XDG_CONFIG_HOME takes precedence
    // over the .config folder under HOME.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    // The window works through pointers to these four, so they are declared outside its block and
    // outlive it.
    FakeSerialDevice serial;
    FakeAudioInput audio;
    FakeClock clock;
    ScriptedDialogs dialogs;
    {
        // The inner block destroys the window while the temporary home is still in force; the real
        // environment comes back only afterwards.
        MainWindow w(Services{&serial, &audio, &clock, &dialogs});
        EXPECT_EQ(w.station().recorder.mp3Settings.cbrBitrate, 96);
        EXPECT_EQ(w.station().recorder.mp3Settings.lamePath, "/opt/enc");
        // This key is not in the file above, so it keeps its default while its neighbours are
        // overridden.
        EXPECT_EQ(w.station().recorder.mp3Settings.vbrMaxBitrate, 320);
    }
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldCfg);
}

TEST(RecorderWindow, ClosingWithoutRecordingWritesTheSettingsFile) {
    WindowRig rig;
    EXPECT_FALSE(QFile::exists(iniPath(rig)));
    rig.window->close();
    EXPECT_FALSE(rig.station().waveIn.hookInstalled());
    QFile f(iniPath(rig));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    // Each entry is matched together with its line end. "MP3 Type=0" therefore cannot match a
    // longer value, and "Lame=" matches only when the path is empty.
    for (const char* line : {"[MP3]", "MP3 Type=0", "VBR Max Bitrate=320", "VBR Min Bitrate=256", "ABR Average Bitrate=128",
                             "VBR Quality=2", "VBR Routine=0", "CBR Bitrate=192", "Lame="})
        EXPECT_TRUE(all.contains(QByteArray(line) + "\n")) << line;
}

TEST(RecorderWindow, ManualRecordingFromStartToStop) {
    WindowRig rig;
    Station& s = rig.station();
    const QString folder = chooseFolder(rig);
    EXPECT_EQ(text(rig, "Text13"), folder);
    EXPECT_EQ(s.recorder.audioFolder, folder);
    EXPECT_TRUE(rig.get<QWidget>("Command27")->isEnabled());
    EXPECT_TRUE(rig.get<QWidget>("Command30")->isEnabled());
    // Comparing the whole list also proves that one click opens the picker exactly once.
    EXPECT_EQ(rig.dialogs.pickerTitles, QStringList{QStringLiteral("Выбор каталога ...")});

    s.tuning.tuneMHz = 145.025;
    rig.get<QComboBox>("cmbBits")->setCurrentIndex(1);      // 8
    rig.get<QComboBox>("cmbFrequency")->setCurrentIndex(2); // 22050
    rig.click("Command27");
    // The part after the comma is the fraction in whole kilohertz without leading zeros: 145.025
    // MHz leaves 25 kHz, hence "145,25", while 145.25 MHz would give "145,250".
    const QString name = folder + "/145,25_05-03-24__14-07-09.wav";
    EXPECT_EQ(text(rig, "txtFile"), name);
    EXPECT_TRUE(s.recorder.recordState);
    EXPECT_EQ(s.recorder.manualRecording, 1);
    EXPECT_TRUE(s.waveIn.recordingActive());
    // The format and the file name belong to the running recording, so their controls stay locked
    // until the stop, where the same four are checked again.
    for (const char* c : {"cmbFrequency", "cmbBits", "txtFile", "cmbOutMode"})
        EXPECT_FALSE(rig.get<QWidget>(c)->isEnabled()) << c;
    // Index 1 is the recording stream. The level tests below feed index 2 for monitoring, even
    // when no recording exists.
    ASSERT_NE(rig.audio.stream(1), nullptr);
    EXPECT_EQ(rig.audio.stream(1)->format.sampleRate, 22050);
    EXPECT_EQ(rig.audio.stream(1)->format.bits, 8);

    // At half the rate and half the sample size of the default format, a full buffer shrinks from
    // 8820 to 2205 bytes, so this fills two of them.
    rig.audio.feed(1, pattern(2 * 2205, 1));
    deliver();

    // A second press while it runs starts nothing and changes nothing.
    const int opens = rig.audio.opens;
    rig.click("Command27");
    EXPECT_EQ(rig.audio.opens, opens);
    EXPECT_EQ(text(rig, "txtFile"), name);

    // Set by hand to show that the stop button ends automatic recording as well as the manual one.
    s.recorder.autoRecordEnabled = 1;
    rig.click("Command29");
    EXPECT_FALSE(s.waveIn.recordingActive());
    EXPECT_FALSE(s.recorder.recordState);
    EXPECT_EQ(s.recorder.manualRecording, 0);
    EXPECT_EQ(s.recorder.autoRecordEnabled, 0);
    EXPECT_TRUE(s.waveIn.hookInstalled()) << "the hook is back after the stop";
    for (const char* c : {"cmbFrequency", "cmbBits", "txtFile", "cmbOutMode"}) EXPECT_TRUE(rig.get<QWidget>(c)->isEnabled()) << c;
    EXPECT_TRUE(rig.dialogs.shown.empty());

    const WavInfo w = readWav(name);
    // A header of 44 bytes plus 4410 bytes of sound. The exact length shows that both buffers were
    // written once, with no padding.
    EXPECT_EQ(w.fileLength, 44 + 2 * 2205);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.bits, 8);
    EXPECT_EQ(w.samples, pattern(2 * 2205, 1));
}

// "запись" and at once "стоп", or "пауза" from the start: no sound was
// written, and no file is left.
TEST(RecorderWindow, ARecordingStoppedBeforeItsSoundLeavesNoFile) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused from the start" : "stopped at once");
        WindowRig rig;
        const QString folder = chooseFolder(rig);
        rig.click("Command27");
        ASSERT_TRUE(rig.station().waveIn.recordingActive());
        // The file appears as soon as the recording starts. Without this check the empty folder at
        // the end could also mean that no file was ever made.
        ASSERT_TRUE(QFileInfo::exists(text(rig, "txtFile")));
        if (paused) {
            rig.click("Command28");
            rig.audio.feed(1, pattern(2 * 8820, 1)); // captured while paused: not recorded
            deliver();
        }
        rig.click("Command29");
        EXPECT_FALSE(rig.station().waveIn.recordingActive());
        // A WAV with a header but no samples is removed at the stop instead of being left behind.
        EXPECT_TRUE(QDir(folder).isEmpty());
        EXPECT_TRUE(rig.dialogs.shown.empty());
    }
}

TEST(RecorderWindow, RecordingIntoTheDefaultFolderMakesIt) {
    WindowRig rig;
    rig.click("Command1"); // cancelled: the default folder
    const QString data = rig.home.path() + "/zorvan";
    EXPECT_EQ(text(rig, "Text13"), data);
    // Choosing the default folder only puts its path in the box. The folder itself is made when a
    // recording first needs it.
    EXPECT_FALSE(QFileInfo::exists(data));
    rig.station().tuning.tuneMHz = 100.1;
    rig.click("Command27");
    EXPECT_TRUE(rig.station().waveIn.recordingActive());
    EXPECT_TRUE(QFile::exists(data + "/100,100_05-03-24__14-07-09.wav"));
}

TEST(RecorderWindow, RecordingThatCannotMakeItsFileLeavesNothingOn) {
    WindowRig rig;
    // The picker returns a folder that does not exist. Unlike the default folder it is not
    // created, so opening the file fails.
    rig.dialogs.folderAnswers.push_back(rig.home.path() + "/gone");
    rig.click("Command1");
    rig.click("Command27");
    Station& s = rig.station();
    // The failed start has to leave every flag and control as if the button had not been pressed;
    // otherwise the window would show a recording that does not exist.
    EXPECT_FALSE(s.waveIn.recordingActive());
    EXPECT_FALSE(s.recorder.recordState);
    EXPECT_EQ(s.recorder.manualRecording, 0);
    EXPECT_TRUE(rig.get<QWidget>("cmbBits")->isEnabled());
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    // The slash after the folder name shows that the message gives the path of a file inside it,
    // not just the folder.
    EXPECT_TRUE(rig.dialogs.shown[0].text.contains(rig.home.path() + "/gone/"));
    EXPECT_EQ(rig.dialogs.shown[0].title, s.caption);
}

TEST(RecorderWindow, ClosingDuringARecordingLeavesAValidWav) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        WindowRig rig;
        const QString folder = chooseFolder(rig);
        rig.station().tuning.tuneMHz = 145.5;
        rig.click("Command27");
        // The last 100 bytes do not fill a buffer and never reach the file. The length is
        // therefore 44 + 26460 = 26504 bytes.
        rig.audio.feed(1, pattern(3 * 8820 + 100, 9)); // three full buffers and a bit
        deliver();
        // The pause comes after the three buffers were handled, so both cases must end with the
        // same file.
        if (paused) rig.click("Command28");
        rig.window->close();
        // Runs whatever was still posted when the window closed, so a late event that touched the
        // finished file would show in the checks below.
        deliver();
        const WavInfo w = readWav(folder + "/145,500_05-03-24__14-07-09.wav");
        EXPECT_EQ(w.fileLength, 44 + 3 * 8820);
        // The sizes in the header have to match the finished file: 26504 - 8 = 26496 for the RIFF
        // chunk and 26504 - 44 = 26460 for the data.
        EXPECT_EQ(w.riffSize, quint32(w.fileLength - 8));
        EXPECT_EQ(w.dataSize, quint32(w.fileLength - 44));
        EXPECT_EQ(w.samples, pattern(3 * 8820 + 100, 9).left(3 * 8820));
    }
}

TEST(RecorderWindow, PauseWithoutRecordingIsUndoneByTheNextTick) {
    WindowRig rig;
    // The tick stops early in a hidden window, before it looks at the recording, so the window
    // must be visible here.
    rig.window->show();
    // Pause sets the record state even though no recording runs. The tick compares that state with
    // the capture side and puts it right.
    rig.click("Command28");
    EXPECT_TRUE(rig.station().recorder.recordState);
    rig.fire("tmrTimer");
    EXPECT_FALSE(rig.station().recorder.recordState);
    // The next recording starts unpaused.
    const QString folder = chooseFolder(rig);
    rig.click("Command27");
    EXPECT_FALSE(rig.station().waveIn.recordingPaused());
    rig.audio.feed(1, pattern(8820, 2));
    deliver();
    rig.click("Command29");
    // The frequency was never set, so the name begins with "0,0". A full buffer of data shows that
    // the earlier pause swallowed nothing.
    EXPECT_EQ(readWav(folder + "/0,0_05-03-24__14-07-09.wav").dataSize, 8820u);
}

TEST(RecorderWindow, FolderButtonsFallBackToTheDefaultFolder) {
    struct Case {
        const char *button, *box;
        QString answer; // empty: cancelled
    };
    // Each button appears twice, once cancelled and once answered, and must write only its own
    // box. The /srv folders need not exist, because choosing one does not open it.
    const Case cases[] = {
        {"Command1", "Text13", ""}, {"Command1", "Text13", "/srv/a"}, {"Command97", "Text4", ""},
        {"Command97", "Text4", "/srv/b"}, {"Command21", "Text20", ""}, {"Command21", "Text20", "/srv/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.answer.toStdString());
        WindowRig rig;
        // Replaces the start-up text, so that the default folder can only come from the click.
        // Cancelling does not keep the old text; it resets the box.
        setControlText(rig.controls().find(c.box), "something else");
        if (!c.answer.isEmpty()) rig.dialogs.folderAnswers.push_back(c.answer);
        rig.click(c.button);
        EXPECT_EQ(text(rig, c.box), c.answer.isEmpty() ? rig.home.path() + "/zorvan" : c.answer);
        EXPECT_EQ(rig.dialogs.pickerTitles, QStringList{QStringLiteral("Выбор каталога ...")});
    }
}

TEST(RecorderWindow, OutputListAlwaysFallsBackToWave) {
    WindowRig rig;
    auto* out = rig.get<QComboBox>("cmbOutMode");
    out->setCurrentIndex(1);
    // No events are delivered between the choice and this check, so the list must go back to its
    // first entry inside the change signal itself.
    EXPECT_EQ(out->currentIndex(), 0);
    EXPECT_EQ(out->currentText(), "Wave");
}

TEST(RecorderWindow, HelpBoxText) {
    WindowRig rig;
    rig.click("btnHelp");
    // An assertion rather than an expectation: the lines below index the first box and must not
    // run on an empty list.
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.dialogs.shown[0].text,
              QStringLiteral("Variables:\r\n======\r\n%date%\t- current date in system format (e.g. 12/30/2006)\r\n"
                             "%time%\t- current time in system format (e.g. 2:30 PM)"));
    EXPECT_EQ(rig.dialogs.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(rig.dialogs.shown[0].title, rig.station().caption);
}

TEST(RecorderWindow, AutoRecordButtonSwitchesAutomaticRecordingOn) {
    WindowRig rig;
    // With a folder chosen, Command30 is enabled, as the manual recording test checks.
    chooseFolder(rig);
    rig.click("Command30");
    EXPECT_EQ(rig.station().recorder.autoRecordEnabled, 1);
}

// The recorder tick sizes the bars from the monitoring stream on the decibel
// scale, and the signal measure follows the left bar.
TEST(RecorderWindow, TickMeasuresTheMonitoringStream) {
    struct Case {
        const char* name;
        qint16 left, right;
        int leftWidth, rightWidth;
        double level;
    };
    // Widths are linear in decibels. 16384 lies about 6 dB below full scale and is 483 twips
    // shorter than 3483; 3277 lies about 20 dB below and is 1604 shorter, roughly 80 twips per
    // decibel in both rows. The level is derived from the left width only, so the "right only" row
    // has level 0.
    const Case cases[] = {
        {"half scale left", 16384, 0, 3000, 0, 3129.31},
        {"full scale both", 32767, 32767, 3483, 3483, 4218.063},
        {"right only", 0, 3277, 0, 1879, 0},
        {"silence", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        rig.window->show();
        Station& s = rig.station();
        // Opens the monitoring stream, which is index 2 of the fake device. Nothing can be fed to
        // it before this call.
        EnsureLevelMonitoring(s);
        EXPECT_TRUE(s.recorder.monitoringActive);
        EXPECT_TRUE(s.recorder.decibelScale);
        EXPECT_TRUE(rig.window->timers().isEnabled("tmrTimer"));
        // Three buffers go round, and a tick measures the one before the latest to come back. A
        // value therefore shows only after one more buffer has been fed, which is why silence
        // follows the measured buffer below.
        rig.audio.feed(2, stereoBuffer({}, 0));
        deliver();
        rig.fire("tmrTimer");
        EXPECT_EQ(barWidth(rig, "picPeakLeft"), 0) << "no reading with only buffer 0 back";

        rig.audio.feed(2, stereoBuffer({}, 0)); // buffer 1
        deliver();
        rig.fire("tmrTimer"); // the first reading: buffer 0
        rig.audio.feed(2, stereoBuffer({{c.left, c.right}})); // buffer 2
        deliver();
        rig.audio.feed(2, stereoBuffer({}, 0)); // buffer 0: buffer 2 is read
        deliver();
        rig.fire("tmrTimer");
        EXPECT_EQ(barWidth(rig, "picPeakLeft"), c.leftWidth);
        EXPECT_EQ(barWidth(rig, "picPeakRight"), c.rightWidth);
        rig.fire("tmrTimer"); // the level follows the bar of the tick before
        EXPECT_NEAR(s.recorder.signalLevel, c.level, 1e-9);
    }
}

TEST(RecorderWindow, MinimizedOrHiddenWindowKeepsTheBars) {
    WindowRig rig;
    rig.window->show();
    Station& s = rig.station();
    EnsureLevelMonitoring(s);
    // Buffer 0 carries the signal and buffer 1 the silence after it. The tick reads the buffer
    // before the latest, so the bar shows the signal.
    rig.audio.feed(2, stereoBuffer({{16384, 0}}));
    deliver();
    rig.audio.feed(2, stereoBuffer({}));
    deliver();
    rig.fire("tmrTimer");
    ASSERT_EQ(barWidth(rig, "picPeakLeft"), 3000);

    rig.audio.feed(2, stereoBuffer({})); // buffer 2: buffer 1 (silence) would be read next
    deliver();
    // Stands for an error left by the capture side. Only a tick that gets past the visibility test
    // clears it, so it marks how far the tick ran.
    s.waveIn.lastErrorText = "write failed";
    s.view.markMHz = 145.5f;
    rig.window->hide();
    rig.fire("tmrTimer");
    EXPECT_EQ(barWidth(rig, "picPeakLeft"), 3000);
    // The level was still unset after the first tick, which took it from an empty bar. Its new
    // value shows that the hidden tick measures the level before it tests visibility.
    EXPECT_NEAR(s.recorder.signalLevel, 3129.31, 1e-9);
    EXPECT_EQ(s.waveIn.lastErrorText, "write failed") << "the tick ended before clearing it";
    EXPECT_EQ(text(rig, "Text14"), "145") << "the mark texts come before the visibility test";

    rig.window->show();
    rig.fire("tmrTimer");
    // The silent buffer was left unread by the hidden tick and is measured only now, which brings
    // the bar down to 0.
    EXPECT_EQ(barWidth(rig, "picPeakLeft"), 0);
    EXPECT_TRUE(s.waveIn.lastErrorText.trimmed().isEmpty());
}

TEST(RecorderWindow, TickWritesTheMarkOnlyWhileItIsSet) {
    WindowRig rig;
    Station& s = rig.station();
    // The mark is still zero, so the tick must not overwrite what the user typed. Text14 is
    // written regardless and shows "0".
    setControlText(rig.controls().find("Text5"), "typed");
    rig.fire("tmrTimer");
    EXPECT_EQ(text(rig, "Text5"), "typed");
    EXPECT_EQ(text(rig, "Text14"), "0");
    s.view.markMHz = 433.92f;
    rig.fire("tmrTimer");
    // The mark is a float, and 433.92 has no exact float value, so the expected text goes through
    // the same single-precision formatting. Text14 shows whole megahertz, cut and not rounded:
    // 433.92 gives 433.
    EXPECT_EQ(text(rig, "Text5"), generalSingle(433.92f));
    EXPECT_EQ(text(rig, "Text14"), "433");
}

TEST(RecorderWindow, TickTurnsRecordStateOffWhenTheRecordingIsGone) {
    WindowRig rig;
    rig.window->show();
    Station& s = rig.station();
    chooseFolder(rig);
    rig.click("Command27");
    // The first tick runs while the recording is alive and must leave the state on; only then does
    // the second one prove anything.
    rig.fire("tmrTimer");
    EXPECT_TRUE(s.recorder.recordState);
    // Goes past the stop button, so the window still has its flag set and its controls locked
    // until a tick notices.
    s.waveIn.StopRecording(); // stopped by someone else
    rig.fire("tmrTimer");
    EXPECT_FALSE(s.recorder.recordState);
    EXPECT_TRUE(rig.get<QWidget>("cmbBits")->isEnabled());
}

// A folder where the settings file goes: closing says so once, names the
// file and the reason, and leaves the folder and no temporary file behind.
TEST(RecorderWindow, SettingsThatCannotBeWrittenAreReportedOnceAtClose) {
    WindowRig rig;
    const QString ini = iniPath(rig);
    // A folder with something in it cannot be replaced by a file, so the save is sure to fail at
    // this path.
    ASSERT_TRUE(QDir().mkpath(ini + "/inside"));
    rig.window->close();
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    const QString text = rig.dialogs.shown[0].text;
    EXPECT_TRUE(text.startsWith("Не удалось сохранить настройки\n" + ini + "\n")) << text.toStdString();
    // The reason comes from the system and its wording may vary, so only its presence after the
    // heading and the path is checked.
    EXPECT_GT(text.size(), ("Не удалось сохранить настройки\n" + ini + "\n").size());
    EXPECT_TRUE(QFileInfo(ini + "/inside").isDir());
    // The listing leaves folders out, so the folder at the settings path does not count. A hidden
    // temporary file next to it would.
    EXPECT_EQ(QDir(QFileInfo(ini).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    // Destroying the window after it was closed must not try to save, and complain, a second time.
    rig.window.reset();
    EXPECT_EQ(rig.dialogs.shown.size(), 1u) << "said once";
}

} // namespace
} // namespace zorvan::test
