// The two tabs and the two mode buttons of the receiver panel: timers, panels,
// enabled controls, the antenna-off command, the audio folder and the tuning.
#include "panel/panel_rig.h"
#include "platform/controls.h"
#include "platform/folders.h"
#include "platform/picture_box.h"
#include "platform/widgets.h"
#include "recorder/capture_rig.h"
#include "support/window_rig.h"

#include <QDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <vector>

namespace zorvan::test {
namespace {

// The values double as array positions: EnableRow::after and the names array in the first test are
// indexed by them, so the order here has to match the column order there.
enum Switch { Tab1, Tab2, ReceiverControl, RangeScan };
enum Expect { K, On, Off }; // K: unchanged

// Opens the serial port up front, so the commands a switch sends can be read back through take().
struct Rig : WindowRig {
    Rig() {
        int error = 0;
        serial.open(QStringLiteral("/dev/ttyS2"), error);
    }
    // The tab switches go through the strip's own clickTab(), which counts tabs from 1; the mode
    // switches click their buttons and so need those buttons enabled beforehand.
    void run(Switch s) {
        switch (s) {
        case Tab1: get<TabStrip>("TabStrip1")->clickTab(1); break;
        case Tab2: get<TabStrip>("TabStrip1")->clickTab(2); break;
        case ReceiverControl: click("Command95"); break;
        case RangeScan: click("Command96"); break;
        }
    }
    // Returns the bytes written since the last call and forgets them. Calling it and dropping the
    // result gives the next action an empty log, which the exact comparisons in the tests below
    // depend on.
    QByteArray take() {
        const QByteArray w = serial.written();
        serial.writes.clear();
        return w;
    }
    bool enabled(const QString& name) { return controls().find(name)->isEnabled(); }
    void setAllEnabled(const QStringList& names, bool on) {
        for (const QString& n : names) controls().find(n)->setEnabled(on);
    }
};

// One group of controls that react alike. The four expectations are looked up by Switch value:
// Command100, for example, has {Off, K, Off, On}, so tab 2 leaves it alone and only Command96
// turns it on.
struct EnableRow {
    QStringList controls;
    Expect after[4]; // Tab1, Tab2, Command95, Command96
};

// Both the starting state and the checks are drawn from this one table, so a control added to a
// row is prepared and verified without further changes. It is built on the first call and then
// shared by reference.
const std::vector<EnableRow>& enableRows() {
    static const std::vector<EnableRow> rows = {
        {{"Command4", "Command5", "Command6", "Command7", "Command8", "Command9", "Command10", "Command11",
          "Command12", "Command13", "Command14", "Command31"},
         {Off, K, On, Off}},
        {{"Command15", "Command35", "Command36"}, {Off, K, On, Off}},
        {{"Command16", "Command17", "Command18", "Command19", "Command20", "Command25"}, {Off, K, On, Off}},
        {{"Command40", "Command41", "Command42", "Command43", "Command44"}, {Off, K, On, Off}},
        {{"Command2", "Command3", "Command22", "Command23", "Command45", "Command24", "Command26", "Command33",
          "Command34"},
         {Off, K, On, Off}},
        {{"VScroll2"}, {On, K, On, Off}},
        {{"Command1"}, {On, K, On, K}},
        {{"Command27", "Command30"}, {Off, K, Off, Off}},
        {{"Command28", "Command29"}, {Off, K, On, Off}},
        {{"Command84"}, {Off, K, On, Off}},
        {{"Command98", "Command99"}, {Off, K, Off, Off}},
        {{"Command100"}, {Off, K, Off, On}},
        {{"Command47", "Command48", "Command49", "Command61", "Command62", "Command56", "Combo1", "Combo3",
          "VScroll3"},
         {Off, K, Off, On}},
        {{"Command65"}, {Off, Off, Off, Off}},
        {{"Command93"}, {K, Off, K, K}},
        {{"Command95"}, {K, K, Off, On}},
        {{"Command96"}, {K, K, On, Off}},
    };
    return rows;
}

// The result includes Command95 and Command96 themselves, so setting the whole list to off also
// disables the two mode buttons.
QStringList allTableControls() {
    QStringList all;
    for (const auto& r : enableRows()) all << r.controls;
    return all;
}

TEST(PanelSwitching, EnabledStatesOfEachSwitch) {
    const char* names[] = {"tab 1", "tab 2", "Command95", "Command96"};
    // Each of the four switches runs from two starting states on a fresh rig, eight runs in all,
    // so nothing carries over from one switch to the next.
    for (const Switch s : {Tab1, Tab2, ReceiverControl, RangeScan}) {
        // From all on and from all off, so "unchanged" and both changes show.
        for (const bool from : {true, false}) {
            SCOPED_TRACE(testing::Message() << names[s] << (from ? " from all on" : " from all off"));
            Rig rig;
            rig.setAllEnabled(allTableControls(), from);
            // The mode buttons only click while enabled.
            if (s == ReceiverControl) rig.controls().find("Command95")->setEnabled(true);
            // Enabling the button does not blur the check: the table expects each mode button to
            // be Off after its own click, never K, so its state beforehand is not compared.
            if (s == RangeScan) rig.controls().find("Command96")->setEnabled(true);
            rig.run(s);
            for (const auto& row : enableRows()) {
                Expect e = row.after[s];
                for (const QString& c : row.controls) {
                    // K compares with the starting state. Command93 after tab 1 must therefore
                    // still be enabled in the all-on run and still disabled in the all-off run,
                    // which a control forced either way would fail.
                    const bool want = e == K ? from : e == On;
                    EXPECT_EQ(rig.enabled(c), want) << c.toStdString();
                }
            }
        }
    }
}

// Timers named in neither list must keep their state. After Command95, for instance, Timer4,
// Timer5, Timer6 and Timer9 stay as they were set, in both runs.
TEST(PanelSwitching, TimersOfEachSwitch) {
    struct Case {
        Switch s;
        QStringList on, off;
    };
    const QStringList all{"Timer1", "Timer2", "Timer3", "Timer4", "Timer5", "Timer6", "Timer9"};
    const Case cases[] = {
        {Tab1, {"Timer1", "Timer4"}, {"Timer2", "Timer5", "Timer6", "Timer9"}},
        {Tab2, {"Timer1", "Timer4"}, {"Timer2", "Timer5", "Timer6", "Timer9"}},
        {ReceiverControl, {"Timer1", "Timer2"}, {"Timer3"}},
        {RangeScan, {"Timer1"}, {"Timer2", "Timer3"}},
    };
    for (const Case& c : cases) {
        for (const bool from : {true, false}) {
            SCOPED_TRACE(testing::Message() << int(c.s) << (from ? " from all on" : " from all off"));
            Rig rig;
            for (const QString& t : all) rig.window->timers().setEnabled(t, from);
            rig.run(c.s);
            for (const QString& t : all) {
                const bool want = c.on.contains(t) ? true : c.off.contains(t) ? false : from;
                EXPECT_EQ(rig.window->timers().isEnabled(t), want) << t.toStdString();
            }
        }
    }
}

TEST(PanelSwitching, PanelsShownAndHidden) {
    struct Case {
        Switch s;
        QStringList shown, hidden;
    };
    const Case cases[] = {
        {Tab1, {"Frame1"}, {"Frame3", "Frame4", "Frame5"}},
        {Tab2, {"Frame1", "Frame3"}, {"Frame4", "Frame5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.s));
        Rig rig;
        // isVisible() is true only when the parents are shown too, so the window has to be on show
        // before the panels are checked.
        rig.window->show();
        rig.run(c.s);
        for (const QString& f : c.shown) EXPECT_TRUE(rig.controls().find(f)->isVisible()) << f.toStdString();
        for (const QString& f : c.hidden) EXPECT_TRUE(rig.controls().find(f)->isHidden()) << f.toStdString();
    }
    // The start page never comes back, whichever tab follows.
    Rig rig;
    // This rig is kept across all three switches, unlike those in the loop above, because the
    // point is what happens to the start page over a series of tab changes.
    rig.window->show();
    for (const Switch s : {Tab2, Tab1, Tab2}) {
        rig.run(s);
        EXPECT_TRUE(rig.controls().find("Frame4")->isHidden());
    }
}

TEST(PanelSwitching, EverySwitchSendsAntennaOffEvenWhenAlreadyOff) {
    Rig rig;
    // Both tabs appear twice in a row to cover a click on the tab already selected. Command95 and
    // Command96 alternate because each disables itself and enables the other when clicked.
    const Switch sequence[] = {Tab1, Tab1, ReceiverControl, RangeScan, ReceiverControl, Tab2, Tab2};
    for (const Switch s : sequence) {
        SCOPED_TRACE(int(s));
        // The state and the stored command are reset before every step, so the values found
        // afterwards must come from this switch and not from the one before.
        rig.station().panel.antennaState = 0;
        rig.station().panel.antennaCommand.clear();
        rig.take();
        rig.run(s);
        // Only the start is compared, since switching to receiver control may send a tuning
        // command after this one.
        EXPECT_TRUE(rig.take().startsWith("J4700\r\n"));
        EXPECT_EQ(rig.station().panel.antennaState, 1);
        EXPECT_EQ(rig.station().panel.antennaCommand, "J4700\r\n");
    }
}

TEST(PanelSwitching, TabOneResetsTheAudioFolderButNotItsBox) {
    Rig rig;
    const QString chosen = rig.home.path() + "/chosen";
    QDir().mkpath(chosen);
    // One answer is queued for each click on Command1, and it has to be there before the click
    // asks for a folder.
    rig.dialogs.folderAnswers.push_back(chosen);
    rig.click("Command1");
    ASSERT_EQ(rig.station().recorder.audioFolder, chosen);
    ASSERT_TRUE(rig.enabled("Command27"));
    rig.run(Tab1);
    EXPECT_EQ(rig.station().recorder.audioFolder, defaultAudioFolder());
    // The stored folder is back at the default while the box still shows the earlier choice, so
    // the box cannot be read as the folder in use after a switch to tab 1.
    EXPECT_EQ(controlText(rig.controls().find("Text13")), chosen);
    rig.run(ReceiverControl);
    EXPECT_FALSE(rig.enabled("Command27"));
    EXPECT_FALSE(rig.enabled("Command30"));
    // Choosing a folder again makes them usable.
    rig.dialogs.folderAnswers.push_back(chosen);
    rig.click("Command1");
    EXPECT_TRUE(rig.enabled("Command27"));
    EXPECT_TRUE(rig.enabled("Command30"));
}

TEST(PanelSwitching, ReceiverControlTunesOnceAndSwitchesAutomaticRecordingOff) {
    Rig rig;
    rig.run(Tab1);
    rig.station().tuning.tuneMHz = 145.5;
    rig.station().tuning.modeCode = "02";
    rig.station().tuning.filterCode = "02";
    rig.station().recorder.autoRecordEnabled = 1;
    // Discards what the switch to tab 1 sent, so the next comparison sees only the output of
    // Command95.
    rig.take();
    rig.run(ReceiverControl);
    // The antenna command goes first, then the tuning: 145.5 MHz is sent as 145500000 Hz with
    // leading zeros, followed by the two 02 codes and 00.
    EXPECT_EQ(rig.take(), "J4700\r\nK00145500000020200\r\n");
    EXPECT_EQ(rig.station().recorder.autoRecordEnabled, 0);
    EXPECT_EQ(controlText(rig.controls().find("Text9")), "145.5");
    EXPECT_TRUE(rig.get<PictureBox>("Picture3")->allText().contains("автомат записи выключен"));
    rig.run(RangeScan);
    rig.run(ReceiverControl);
    // Two switches, two antenna commands and no second K command: going back to receiver control
    // with the tuning unchanged does not tune again.
    EXPECT_EQ(rig.take(), "J4700\r\nJ4700\r\n");
}

TEST(PanelSwitching, RangeScanClearsTheStatusDisplay) {
    Rig rig;
    rig.run(Tab1);
    rig.run(ReceiverControl);
    // Makes sure there is text to clear; otherwise the check for an empty display below could pass
    // without the switch doing anything.
    ASSERT_FALSE(rig.get<PictureBox>("Picture3")->texts().empty());
    rig.run(RangeScan);
    EXPECT_TRUE(rig.get<PictureBox>("Picture3")->texts().empty());
    EXPECT_EQ(rig.get<PictureBox>("Picture3")->pixelAtTwips(500, 900), 0x400000u);
}

// Every switch that stops the seek loop or switches automatic recording off
// ends a running automatic recording: the file is closed with a valid header
// and holds what was recorded; nothing stays open behind the new panel.
TEST(PanelSwitching, SwitchesEndARunningAutomaticRecording) {
    struct Case {
        const char* what;
        // The steps take an AutoRig instead of the Rig above, so each switch is written out here
        // and not passed through Rig::run().
        std::function<void(AutoRig&)> run;
    };
    const Case cases[] = {
        {"tab 1", [](AutoRig& rig) { rig.get<TabStrip>("TabStrip1")->clickTab(1); }},
        {"tab 2", [](AutoRig& rig) { rig.get<TabStrip>("TabStrip1")->clickTab(2); }},
        // The button is disabled while the seek loop runs; other panels (the
        // channel scan) reach it with an automatic recording running.
        {"управление приёмником",
         [](AutoRig& rig) {
             rig.get<QWidget>("Command95")->setEnabled(true);
             rig.click("Command95");
         }},
        {"сканирование диапазона", [](AutoRig& rig) { rig.click("Command96"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoRig rig;
        rig.level(21);
        rig.fire("Timer2");
        ASSERT_TRUE(rig.station().waveIn.recordingActive());
        // The file name is read while the recording runs, because the file is opened by that name
        // after the switch has ended it.
        const QString name = rig.text("txtFile");
        rig.audio.feed(1, pattern(8820, 3));
        // Delivers the events already queued, so the fed audio is handled before the switch ends
        // the recording.
        QCoreApplication::sendPostedEvents();

        c.run(rig);
        EXPECT_FALSE(rig.station().waveIn.recordingActive());
        EXPECT_EQ(rig.station().recorder.autoRecordActive, 0);
        EXPECT_FALSE(rig.station().recorder.recordState);
        // Ending the recording must not remove the capture hook as well.
        EXPECT_TRUE(rig.station().waveIn.hookInstalled());
        const WavInfo w = readWav(name);
        // A RIFF size field leaves out its own four bytes and the four-byte tag before it, hence
        // the file length less 8. A header not completed on closing would fail here or at the data
        // size.
        EXPECT_EQ(w.riffSize, quint32(w.fileLength - 8));
        EXPECT_EQ(w.dataSize, 8820u);
        EXPECT_EQ(w.samples, pattern(8820, 3));
    }
}

// Every way the selected tab changes runs the switch a click runs, once: the
// panel shown always matches the tab selected. Real input on the real bar.
TEST(PanelSwitching, TabStripWheelAndKeysSwitchAsAClickDoes) {
    Rig rig;
    rig.window->show();
    auto* bar = rig.get<TabStrip>("TabStrip1");
    // Tabs are numbered from 1 in these tests but tabRect() counts from 0, so tab 2 is clicked at
    // the centre of tabRect(1).
    auto clickOn = [bar](int tab) { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab - 1).center()); };
    // One wheel notch is an angle of 120; a negative count turns the wheel down, towards the next
    // tab. sendEvent() delivers directly, so the switch has run by the time this returns.
    auto wheel = [bar](int steps) {
        const QPointF at = bar->tabRect(0).center();
        QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar, &e);
    };
    struct Step {
        const char* what;
        std::function<void()> input;
        int tab;       // selected afterwards
        int switches;  // switches run (each sends the antenna-off command)
    };
    // The steps share one bar and each starts from the tab the previous one left, so their order
    // matters. The second wheel down expects no switch because tab 2 is already selected, while a
    // repeated click on tab 1 still counts as one.
    const Step steps[] = {
        {"click tab 1", [&] { clickOn(1); }, 1, 1},
        {"click tab 1 again", [&] { clickOn(1); }, 1, 1},
        {"wheel down", [&] { wheel(-1); }, 2, 1},
        {"wheel down at the last tab", [&] { wheel(-1); }, 2, 0},
        {"wheel up", [&] { wheel(1); }, 1, 1},
        {"right arrow", [&] { QTest::keyClick(bar, Qt::Key_Right); }, 2, 1},
        {"left arrow", [&] { QTest::keyClick(bar, Qt::Key_Left); }, 1, 1},
        {"click tab 2", [&] { clickOn(2); }, 2, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        rig.take();
        s.input();
        EXPECT_EQ(bar->selectedTab(), s.tab);
        // The whole output is compared, so a switch run twice for one input fails, and with 0
        // switches nothing at all may have been sent.
        EXPECT_EQ(rig.take(), QByteArray("J4700\r\n").repeated(s.switches));
        // Tab 2 shows the channel panel, tab 1 hides it.
        EXPECT_EQ(rig.get<QWidget>("Frame3")->isVisible(), s.tab == 2);
    }
}

} // namespace
} // namespace zorvan::test
