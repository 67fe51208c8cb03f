#include "panel/frequency_entry.h"

#include "link/tuning_state.h"
#include "panel/status_display.h"
#include "platform/controls.h"
#include "platform/number_text.h"
#include "recorder/level_meter.h"
#include "recorder/recorder_state.h"
#include "station/panel_state.h"
#include "station/station.h"
#include "station/view_state.h"

#include <optional>

namespace zorvan {

namespace {

constexpr int kMaxIntDigits = 4;
constexpr int kMaxFracDigits = 3;

std::optional<double> boxNumber(Station& st, const char* name) {
    return parseLocaleNumber(controlText(st.controls.get<QWidget>(name)));
}

// The mark is held in single precision: a mark of 145.499 MHz is stored as
// 145.49899..., which whole hertz would cut to 145.498. Read it at its own seven
// digits, the value Text18 shows, before dropping the part below 1 kHz.
double markAsShown(float mhz) { return QString::number(static_cast<double>(mhz), 'g', 7).toDouble(); }

// Every enter ends the same way: tune, redraw, and from the first tuning on
// keep the level meter running.
void finishEnter(Station& st) {
    TuneAndRedraw(st);
    st.timer.recorderTick.setEnabled(true);
    EnsureLevelMonitoring(st);
}

} // namespace

void KeypadDigit(Station& st, int digit) {
    if (st.operation.ownRecording) return;
    PanelState& k = st.panel;
    if (k.keypadFraction == 1) {
        if (k.keypadFracCount >= kMaxFracDigits) return;
        k.keypadFracDigits[++k.keypadFracCount] = digit;
    } else {
        if (k.keypadIntCount >= kMaxIntDigits) return;
        k.keypadIntDigits[++k.keypadIntCount] = digit;
    }
}

void KeypadPoint(Station& st) {
    if (st.operation.ownRecording) return;
    st.panel.keypadFraction = 1;
}

void KeypadBack(Station& st) {
    if (st.operation.ownRecording) return;
    PanelState& k = st.panel;
    if (k.keypadFraction == 1) {
        --k.keypadFracCount;
        // Past the first fraction digit the press leaves the fraction and, below,
        // takes the last integer digit: the read-out never shows the point.
        if (k.keypadFracCount < 0) {
            k.keypadFraction = 0;
            k.keypadFracCount = 0;
        }
    }
    if (k.keypadFraction == 0 && k.keypadIntCount > 0) --k.keypadIntCount;
}

double KeypadFrequency(const PanelState& k) {
    double whole = 0;
    for (int i = 1; i <= k.keypadIntCount; ++i) whole = whole * 10 + k.keypadIntDigits[i];
    static const double divisors[] = {0, 10, 100, 1000};
    double fraction = 0;
    for (int i = 1; i <= k.keypadFracCount; ++i) fraction += k.keypadFracDigits[i] / divisors[i];
    return KeepInTuningRange(whole + fraction);
}

void ComposeKeypadFrequency(Station& st) {
    st.panel.keypadMHz = KeypadFrequency(st.panel);
    setControlText(st.controls.get<QWidget>("Text18"), generalSingle(st.view.markMHz));
    setControlText(st.controls.get<QWidget>("Text19"), generalNumber(st.panel.keypadMHz));
}

void EnterKeypadFrequency(Station& st) {
    if (!st.operation.ownRecording) {
        const auto mhz = boxNumber(st, "Text19");
        if (!mhz) return; // not a number: keep the state as it is
        st.tuning.tuneMHz = *mhz;
    }
    st.tuning.tuneMHz = truncateToKHz(st.tuning.tuneMHz);
    finishEnter(st);
}

void EnterTypedFrequency(Station& st) {
    if (!st.operation.ownRecording) {
        const auto mhz = boxNumber(st, "Text8");
        if (!mhz) return;
        // Not truncated: digits below 1 kHz reach the receiver as hertz.
        st.tuning.tuneMHz = *mhz;
    }
    finishEnter(st);
}

void EnterFrequency(Station& st, double mhz) {
    st.tuning.tuneMHz = mhz;
    finishEnter(st);
}

void EnterMarkFrequency(Station& st) {
    if (!st.operation.ownRecording) st.tuning.tuneMHz = truncateToKHz(markAsShown(st.view.markMHz));
    finishEnter(st);
}

} // namespace zorvan
