#include "app/panel_switching.h"

#include "bandscan/sweep_state.h"
#include "channels/channel_list.h"
#include "link/seek_state.h"
#include "link/serial_port.h"
#include "panel/levels_antenna.h"
#include "panel/seek_loop.h"
#include "panel/status_display.h"
#include "platform/folders.h"
#include "platform/picture_box.h"
#include "platform/widgets.h"
#include "recorder/recorder_state.h"
#include "station/panel_state.h"
#include "station/station.h"

#include <QAbstractButton>
#include <initializer_list>
#include <vector>

namespace zorvan {

namespace {

enum class Set { Keep, On, Off };

// Which controls each switch enables or disables; Keep leaves a control as it is.
struct EnableRow {
    std::vector<const char*> controls;
    // One column per switch, in the order the rows below list their values; a switch picks its
    // column by member pointer.
    Set tab1, tab2, receiverControl, rangeScan;
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. A control missing from the table is left untouched by applyEnabled.
const std::vector<EnableRow>& enableTable() {
    using enum Set;
    static const std::vector<EnableRow> rows = {
        // keypad
        {{"Command4", "Command5", "Command6", "Command7", "Command8", "Command9", "Command10", "Command11",
          "Command12", "Command13", "Command14", "Command31"},
         Off, Keep, On, Off},
        // enter buttons
        {{"Command15", "Command35", "Command36"}, Off, Keep, On, Off},
        // mode buttons
        {{"Command16", "Command17", "Command18", "Command19", "Command20", "Command25"}, Off, Keep, On, Off},
        // filter buttons
        {{"Command40", "Command41", "Command42", "Command43", "Command44"}, Off, Keep, On, Off},
        // step and seek buttons
        {{"Command2", "Command3", "Command22", "Command23", "Command45", "Command24", "Command26", "Command33",
          "Command34"},
         Off, Keep, On, Off},
        {{"VScroll2"}, On, Keep, On, Off},
        {{"Command1"}, On, Keep, On, Keep},
        // "запись" and "авто запись" wait for a folder to be chosen again
        {{"Command27", "Command30"}, Off, Keep, Off, Off},
        {{"Command28", "Command29"}, Off, Keep, On, Off},
        {{"Command84"}, Off, Keep, On, Off},
        {{"Command98", "Command99"}, Off, Keep, Off, Off},
        {{"Command100"}, Off, Keep, Off, On},
        // band-scan plan and sweep
        {{"Command47", "Command48", "Command49", "Command61", "Command62", "Command56", "Combo1", "Combo3",
          "VScroll3"},
         Off, Keep, Off, On},
        {{"Command65"}, Off, Off, Off, Off},
        {{"Command93"}, Keep, Off, Keep, Keep},
        {{"Command95"}, Keep, Keep, Off, On},
        {{"Command96"}, Keep, Keep, On, Off},
    };
    return rows;
}

// The member pointer selects the switch. With `tab2`, for example, the only rows that are not Keep
// are those of Command65 and Command93, so just these two are disabled and the rest stay as the
// previous switch left them.
void applyEnabled(Station& st, Set EnableRow::*column) {
    for (const EnableRow& row : enableTable()) {
        const Set s = row.*column;
        if (s == Set::Keep) continue;
        for (const char* name : row.controls) st.controls.get<QWidget>(name)->setEnabled(s == Set::On);
    }
}

// The off list is handled last, so a timer named in both lists ends up stopped.
void setTimers(std::initializer_list<TimerHandle> on, std::initializer_list<TimerHandle> off) {
    for (const TimerHandle& t : on) t.setEnabled(true);
    for (const TimerHandle& t : off) t.setEnabled(false);
}

void show(Station& st, const char* frame, bool visible) { st.controls.get<QWidget>(frame)->setVisible(visible); }

// Every switch leaves the antenna off and tells the receiver so, even when it
// already is.
void antennaOff(Station& st) {
    st.panel.antennaState = 1;
    st.panel.antennaCommand = AntennaOffCommand();
    st.serialPort.SendText(st.panel.antennaCommand);
}

// A switch that stops the seek loop or switches automatic recording off first
// ends the automatic recording it would otherwise leave open.
void endAutomaticRecording(Station& st) {
    if (st.recorder.autoRecordActive) StopAutoRecording(st);
}

} // namespace

void ShowManualControlTab(Station& st) {
    endAutomaticRecording(st);
    // Text13 keeps showing the folder chosen last.
    st.recorder.audioFolder = defaultAudioFolder();
    setTimers({st.timer.redraw, st.timer.levelBar}, {st.timer.seek, st.timer.idle, st.timer.channelStep});
    NoteSeek(st);
    show(st, "Frame1", true);
    show(st, "Frame3", false);
    show(st, "Frame5", false);
    show(st, "Frame4", false);
    st.timer.autoStop.setEnabled(false);
    applyEnabled(st, &EnableRow::tab1);
    antennaOff(st);
}

void ShowChannelScanTab(Station& st) {
    endAutomaticRecording(st);
    antennaOff(st);
    setTimers({st.timer.levelBar, st.timer.redraw}, {st.timer.seek});
    NoteSeek(st);
    show(st, "Frame3", true);
    show(st, "Frame5", false);
    setTimers({}, {st.timer.idle, st.timer.channelStep});
    applyEnabled(st, &EnableRow::tab2);
    show(st, "Frame4", false);
    show(st, "Frame1", true);
    ShowChannelPage(st, kPanelPage);
    st.timer.autoStop.setEnabled(false);
}

void ReceiverControlMode(Station& st) {
    endAutomaticRecording(st);
    setTimers({st.timer.seek, st.timer.redraw}, {st.timer.sweepStep});
    NoteSeek(st);
    applyEnabled(st, &EnableRow::receiverControl);
    antennaOff(st);
    st.recorder.autoRecordEnabled = 0;
    TuneAndRedraw(st);
}

void RangeScanMode(Station& st) {
    endAutomaticRecording(st);
    setTimers({st.timer.redraw}, {st.timer.sweepStep, st.timer.seek});
    NoteSeek(st);
    st.controls.get<PictureBox>("Picture3")->clear();
    applyEnabled(st, &EnableRow::rangeScan);
    // The table a stopped sweep left can still be saved after a switch.
    const SweepState& sweep = st.sweep;
    if (!sweep.sweepActive && (sweep.resultRow > 0 || sweep.resultSlot > 0))
        st.controls.get<QWidget>("Command65")->setEnabled(true);
    antennaOff(st);
}

// The window is the context object, so Qt drops these connections when it is destroyed. The
// lambdas hold the station by reference, so it must outlive any click. Tab numbers other than 1
// and 2 do nothing.
void wirePanelSwitching(Station& st) {
    QObject::connect(st.controls.get<TabStrip>("TabStrip1"), &TabStrip::tabClicked, st.window, [&st](int tab) {
        if (tab == 1) ShowManualControlTab(st);
        if (tab == 2) ShowChannelScanTab(st);
    });
    QObject::connect(st.controls.get<QAbstractButton>("Command95"), &QAbstractButton::clicked, st.window,
                     [&st] { ReceiverControlMode(st); });
    QObject::connect(st.controls.get<QAbstractButton>("Command96"), &QAbstractButton::clicked, st.window,
                     [&st] { RangeScanMode(st); });
}

} // namespace zorvan
