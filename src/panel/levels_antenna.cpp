/*
 * Turns bar moves and antenna button presses into receiver commands: a handler stores the new
 * value and command text in the panel state, then writes the text to the serial port. A closed
 * port drops the text, yet the state changes all the same. Squelch and receiver antenna changes
 * also retune and redraw; volume changes do not.
 */
#include "panel/levels_antenna.h"

#include "link/command_set.h"
#include "link/serial_port.h"
#include "panel/status_display.h"
#include "platform/number_text.h"
#include "station/panel_state.h"
#include "station/station.h"

#include <QWidget>

namespace zorvan {

QString AntennaOffCommand() { return QString::fromLatin1(kAntennaOff) + QString::fromLatin1(kLineEnd); }
QString AntennaOnCommand() { return QString::fromLatin1(kAntennaOn) + QString::fromLatin1(kLineEnd); }

// Scales by ten before cutting, then divides back: level 100 gives 392.15..., cut to 392 and shown
// as 39.2.
QString SquelchPercentText(int squelchLevel) {
    return generalNumber(floorInt(10 * (100.0 * squelchLevel / 255)) / 10.0);
}

void VolumeBarChanged(Station& st, int barValue) {
    st.panel.volumeLevel = -barValue;
    st.panel.volumeCommand = BuildLevelCommand(QString::fromLatin1(kVolumeLevelPrefix), st.panel.volumeLevel);
    st.serialPort.SendText(st.panel.volumeCommand);
}

void VolumeToZero(Station& st) { st.serialPort.SendText(QString::fromLatin1(kVolumeToZero)); }

void SquelchBarChanged(Station& st, int barValue) {
    const int level = -barValue;
    st.panel.squelchLevel = level;
    st.panel.squelchCommand = BuildLevelCommand(QString::fromLatin1(kSquelchLevelPrefix), level);
    // Set before TuneAndRedraw, whose status display prints this text.
    st.panel.squelchPercentText = SquelchPercentText(level);
    st.serialPort.SendText(st.panel.squelchCommand);
    TuneAndRedraw(st);
}

void ReceiverAntenna(Station& st, bool on) {
    st.panel.antennaCommand = on ? AntennaOnCommand() : AntennaOffCommand();
    st.panel.antennaState = on ? 0 : 1;
    st.serialPort.SendText(st.panel.antennaCommand);
    // The button of the current choice stays disabled.
    st.controls.get<QWidget>("Command84")->setEnabled(!on);
    st.controls.get<QWidget>("Command98")->setEnabled(on);
    TuneAndRedraw(st);
}

void PlanAntenna(Station& st, bool on) {
    // Shares antennaState with ReceiverAntenna, so the later press of either pair decides it.
    st.panel.antennaState = on ? 0 : 1;
    st.controls.get<QWidget>("Command100")->setEnabled(!on);
    st.controls.get<QWidget>("Command99")->setEnabled(on);
}

} // namespace zorvan
