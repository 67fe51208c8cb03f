#include "panel/tuning_buttons.h"

#include "link/seek_state.h"
#include "link/receiver_modes.h"
#include "link/tuning_state.h"
#include "panel/status_display.h"
#include "recorder/heard_levels.h"
#include "recorder/recorder_state.h"
#include "station/panel_state.h"
#include "station/station.h"

#include <QWidget>

namespace zorvan {

const std::array<ModeChoice, 6>& ModeChoices() {
    static const std::array<ModeChoice, 6> modes{{
        {"Command19", "00"}, // LSB
        {"Command25", "01"}, // USB
        {"Command16", "02"}, // AM
        {"Command20", "03"}, // CW ("SW")
        {"Command18", "05"}, // NFM
        {"Command17", "06"}, // WFM
    }};
    return modes;
}

const std::array<const char*, 5>& FilterButtons() {
    static const std::array<const char*, 5> buttons{"Command40", "Command41", "Command42", "Command43", "Command44"};
    return buttons;
}

void ChooseMode(Station& st, const ReceiverMode& mode) {
    ChooseModeAndFilter(st, mode, QString::fromLatin1(mode.defaultFilter));
}

// Mode and filter are both set before the one TuneAndRedraw call. Entry i of mode.filters belongs
// to button i of FilterButtons(), so the two must keep the same order.
void ChooseModeAndFilter(Station& st, const ReceiverMode& mode, const QString& filterCode) {
    st.tuning.modeCode = QString::fromLatin1(mode.code);
    for (std::size_t i = 0; i < FilterButtons().size(); ++i)
        st.controls.get<QWidget>(FilterButtons()[i])->setEnabled(mode.filters[i]);
    st.tuning.filterCode = filterCode;
    TuneAndRedraw(st);
}

void ChooseFilter(Station& st, const QString& filterCode) {
    st.tuning.filterCode = filterCode;
    TuneAndRedraw(st);
}

void StepFrequency(Station& st, int direction) {
    if (!st.operation.ownRecording) st.tuning.tuneMHz += direction * st.tuning.tuneStepMHz;
    TuneAndRedraw(st);
}

void ChangeStep(Station& st, double deltaMHz) {
    if (!st.operation.ownRecording) {
        st.tuning.tuneStepMHz += deltaMHz;
        if (st.tuning.tuneStepMHz < 0) st.tuning.tuneStepMHz = 0;
    }
    TuneAndRedraw(st);
}

void StopSeek(Station& st) {
    st.tuning.seekDirection = 0;
    NoteSeek(st);
    TuneAndRedraw(st);
}

void StartSeek(Station& st, int direction) {
    st.tuning.seekDirection = direction;
    st.panel.seekTunes.clear();
    st.panel.seekStartTune = st.heardLevels.latest();
    st.timer.seek.setEnabled(true);
    NoteSeek(st);
}

} // namespace zorvan
