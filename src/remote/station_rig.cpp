#include "remote/station_rig.h"

#include "bandscan/sweep_state.h"
#include "channels/channel_state.h"
#include "link/link_recovery.h"
#include "link/receiver_modes.h"
#include "link/serial_port.h"
#include "link/tuning_state.h"
#include "panel/frequency_entry.h"
#include "panel/levels_antenna.h"
#include "panel/tuning_buttons.h"
#include "platform/box_gate.h"
#include "platform/number_text.h"
#include "recorder/heard_now.h"
#include "recorder/recorder_state.h"
#include "station/panel_state.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <cmath>
#include <cstdlib>

namespace zorvan::remote {

namespace {

// The receiver's mode of each client mode (NFM is "FM", "SW" is "CW").
const ReceiverMode& modeOf(RigMode mode) {
    const ReceiverMode* m = ModeOfRigName(RigModeName(mode));
    return m ? *m : *ModeOfCode(QStringLiteral("02"));
}

std::string modeName(const QString& modeCode) {
    const ReceiverMode* m = ModeOfCode(modeCode);
    return m ? m->rigName : std::string();
}

long passbandOf(const QString& filterCode) {
    const ReceiverFilter* f = FilterOfCode(filterCode);
    return f ? f->hertz : 0;
}

constexpr double kFullLevel = 255;

} // namespace

int StrengthDb(double signalLevel) {
    constexpr int kS0 = -54, kTop = 60;
    if (!(signalLevel > 0)) return kS0;
    const long long db = roundHalfEven(10 * std::log10(signalLevel / 1000));
    return int(std::clamp<long long>(db, kS0, kTop));
}

const char* FilterFor(RigMode mode, long passbandHz, const char* currentFilter) {
    const ReceiverMode& m = modeOf(mode);
    if (passbandHz == -1) {
        const ReceiverFilter* current = FilterOfCode(QLatin1String(currentFilter));
        if (current && ModeTakes(m, *current)) return current->code;
    }
    if (passbandHz <= 0) return m.defaultFilter;
    const char* best = m.defaultFilter;
    long bestDistance = -1;
    for (const ReceiverFilter& f : kReceiverFilters) {
        if (!ModeTakes(m, f)) continue;
        const long d = std::labs(f.hertz - passbandHz);
        if (bestDistance < 0 || d < bestDistance)
            best = f.code, bestDistance = d; // a tie keeps the narrower
    }
    return best;
}

// The window puts its gate in front of the station's dialogs; a station built
// without one (no window) has no boxes to keep closed.
StationRig::StationRig(Station& st)
    : st_(st), boxGate_(dynamic_cast<BoxGate*>(st.services.dialogs)),
      volumeBar_(st.controls.get<QScrollBar>("VScroll1")), squelchBar_(st.controls.get<QScrollBar>("VScroll2")) {}

// A scan paused (the line or the sound away, a message box open over its
// step) goes on from where it was: still busy.
bool StationRig::busy() const { return ReceiverTaken(st_.operation); }

int StationRig::refusal() const {
    if (!st_.serialPort.isOpen()) return kRigIoError;
    if (busy()) return kRigRefused;
    return kRigOk;
}

int StationRig::withoutBoxes(const std::function<void()>& setting) {
    if (!boxGate_) {
        setting();
        return kRigOk;
    }
    BoxGate::Closed closed(*boxGate_);
    setting();
    if (closed.held.isEmpty()) return kRigOk;
    const QString text = closed.held.join(QLatin1Char('\n'));
    ConsoleDialogs().message(text, MessageIcon::Error, st_.caption);
    ShowStatusCaption(st_);
    if (st_.window)
        st_.window->setWindowTitle(st_.window->windowTitle() + QStringLiteral(" — команда по сети: ") +
                                   text.simplified());
    // What failed is the sound device, the port or a file: an input/output error to the client.
    return kRigIoError;
}

RigReadings StationRig::read() {
    RigReadings r;
    r.hz = wholeHertz(st_.tuning.tuneMHz);
    r.mode = modeName(st_.tuning.modeCode);
    r.passbandHz = passbandOf(st_.tuning.filterCode);
    // What is heard now, minimized or not (the meter stands still while minimized).
    const double signal = HeardSignalLevelNow(st_);
    r.strengthDb = StrengthDb(signal);
    r.rawStrength = int(std::min<double>(std::floor(signal), 1e9));
    r.squelch = st_.panel.squelchLevel / kFullLevel;
    r.volume = st_.panel.volumeLevel / kFullLevel;
    const double gain = st_.view.levelGain == 0 ? 1 : st_.view.levelGain;
    r.carrier = signal > 1 / gain;
    return r;
}

int StationRig::setFrequency(double hz) {
    if (const int no = refusal()) return no;
    // The keys are locked while a manual recording runs; so is the network.
    if (st_.operation.ownRecording) return kRigRefused;
    // Whole kilohertz as the panel keeps them: the nearest, halves up.
    const double khz = std::floor(hz / 1000 + 0.5);
    return withoutBoxes([&] { EnterFrequency(st_, khz / 1000); });
}

int StationRig::setMode(RigMode mode, long passbandHz) {
    if (const int no = refusal()) return no;
    const QByteArray current = st_.tuning.filterCode.toLatin1();
    return withoutBoxes([&] {
        ChooseModeAndFilter(st_, modeOf(mode),
                            QString::fromLatin1(FilterFor(mode, passbandHz, current.constData())));
    });
}

int StationRig::setLevel(RigLevel level, double value) {
    if (const int no = refusal()) return no;
    // The bar moves as if dragged there; its own handler sends the level.
    const int barValue = -int(roundHalfEven(value * kFullLevel));
    QScrollBar* bar = level == RigLevel::Squelch ? squelchBar_ : volumeBar_;
    {
        const QSignalBlocker quiet(bar);
        bar->setValue(barValue);
    }
    return withoutBoxes([&] {
        if (level == RigLevel::Squelch)
            SquelchBarChanged(st_, barValue);
        else
            VolumeBarChanged(st_, barValue);
    });
}

} // namespace zorvan::remote
