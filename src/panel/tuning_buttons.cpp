#include "panel/tuning_buttons.h"

#include "panel/status_display.h"
#include "station/station.h"

#include <QWidget>

namespace zorvan {

namespace {
} // namespace

const std::array<ModeChoice, 6>& ModeChoices() {
    static const std::array<ModeChoice, 6> modes{{
        {"Command19", "00", "01", {true, true, false, false, false}},  // LSB
        {"Command25", "01", "01", {true, true, false, false, false}},  // USB
        {"Command16", "02", "02", {true, true, true, true, false}},    // AM
        {"Command20", "03", "01", {true, true, false, false, false}},  // CW ("SW")
        {"Command18", "05", "03", {false, true, true, true, false}},   // NFM
        {"Command17", "06", "04", {false, false, false, true, true}},  // WFM
    }};
    return modes;
}

const std::array<const char*, 5>& FilterButtons() {
    static const std::array<const char*, 5> buttons{"Command40", "Command41", "Command42", "Command43", "Command44"};
    return buttons;
}

void ChooseMode(Station& st, const ModeChoice& mode) {
    ChooseModeAndFilter(st, mode, QString::fromLatin1(mode.defaultFilter));
}

void ChooseModeAndFilter(Station& st, const ModeChoice& mode, const QString& filterCode) {
    st.tuning.modeCode = QString::fromLatin1(mode.modeCode);
    for (std::size_t i = 0; i < FilterButtons().size(); ++i)
        st.controls.get<QWidget>(FilterButtons()[i])->setEnabled(mode.filtersEnabled[i]);
    st.tuning.filterCode = filterCode;
    TuneAndRedraw(st);
}

void ChooseFilter(Station& st, const QString& filterCode) {
    st.tuning.filterCode = filterCode;
    TuneAndRedraw(st);
}

void StepFrequency(Station& st, int direction) {
    if (!st.recorder.manualRecordingRunning()) st.tuning.tuneMHz += direction * st.tuning.tuneStepMHz;
    TuneAndRedraw(st);
}

void ChangeStep(Station& st, double deltaMHz) {
    if (!st.recorder.manualRecordingRunning()) {
        st.tuning.tuneStepMHz += deltaMHz;
        if (st.tuning.tuneStepMHz < 0) st.tuning.tuneStepMHz = 0;
    }
    TuneAndRedraw(st);
}

void StopSeek(Station& st) {
    st.tuning.seekDirection = 0;
    TuneAndRedraw(st);
}

void StartSeek(Station& st, int direction) {
    st.tuning.seekDirection = direction;
    st.panel.seekTunes.clear();
    st.panel.seekStartTune = st.heardLevels.latest();
    st.timers.setEnabled("Timer2", true);
}

} // namespace zorvan
