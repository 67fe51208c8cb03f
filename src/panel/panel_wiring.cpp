#include "panel/panel_wiring.h"

#include "link/receiver_modes.h"
#include "panel/frequency_entry.h"
#include "panel/levels_antenna.h"
#include "panel/seek_loop.h"
#include "panel/status_display.h"
#include "panel/tuning_buttons.h"
#include "station/station.h"

#include <QAbstractButton>
#include <QScrollBar>

namespace zorvan {

namespace {

template <class F> void onClick(Station& st, const char* name, F handler) {
    // The window is the context object, so Qt drops the connection when it is destroyed.
    QObject::connect(st.controls.get<QAbstractButton>(name), &QAbstractButton::clicked, st.window,
                     [&st, handler] { handler(st); });
}

void wireKeypad(Station& st) {
    struct Key {
        const char* name;
        int digit;
    };
    static const Key digits[] = {{"Command4", 1}, {"Command5", 2},  {"Command6", 3},  {"Command7", 4},
                                 {"Command8", 5}, {"Command9", 6},  {"Command10", 7}, {"Command11", 8},
                                 {"Command12", 9}, {"Command13", 0}};
    for (const Key& k : digits) onClick(st, k.name, [d = k.digit](Station& s) { KeypadDigit(s, d); });
    onClick(st, "Command14", KeypadPoint);
    onClick(st, "Command31", KeypadBack);
    onClick(st, "Command15", EnterKeypadFrequency);
    onClick(st, "Command35", EnterTypedFrequency);
    onClick(st, "Command36", EnterMarkFrequency);
}

void wireTuningButtons(Station& st) {
    for (const ModeChoice& m : ModeChoices()) {
        // The result is used unchecked and kept by reference: each listed code must be one
        // ModeOfCode knows, and the mode must outlive the connection.
        const ReceiverMode& mode = *ModeOfCode(QLatin1String(m.modeCode));
        onClick(st, m.button, [&mode](Station& s) { ChooseMode(s, mode); });
    }
    // Button i belongs to filter i, so both tables need the same order.
    for (std::size_t i = 0; i < FilterButtons().size(); ++i) {
        const QString code = QString::fromLatin1(kReceiverFilters[i].code);
        onClick(st, FilterButtons()[i], [code](Station& s) { ChooseFilter(s, code); });
    }
    onClick(st, "Command22", [](Station& s) { StepFrequency(s, -1); });
    onClick(st, "Command23", [](Station& s) { StepFrequency(s, +1); });
    onClick(st, "Command24", [](Station& s) { ChangeStep(s, 0.001); });
    onClick(st, "Command33", [](Station& s) { ChangeStep(s, 0.01); });
    onClick(st, "Command26", [](Station& s) { ChangeStep(s, -0.001); });
    onClick(st, "Command34", [](Station& s) { ChangeStep(s, -0.01); });
    onClick(st, "Command45", StopSeek);
    // 2 is down and 1 is up, as SeekTick reads seekDirection.
    onClick(st, "Command3", [](Station& s) { StartSeek(s, 2); });
    onClick(st, "Command2", [](Station& s) { StartSeek(s, 1); });
}

void wireLevelsAndAntenna(Station& st) {
    // valueChanged also fires when code moves the bar, so setting a new value after wiring sends a
    // command too.
    QObject::connect(st.controls.get<QScrollBar>("VScroll1"), &QScrollBar::valueChanged, st.window,
                     [&st](int v) { VolumeBarChanged(st, v); });
    QObject::connect(st.controls.get<QScrollBar>("VScroll2"), &QScrollBar::valueChanged, st.window,
                     [&st](int v) { SquelchBarChanged(st, v); });
    onClick(st, "Command38", VolumeToZero);
    onClick(st, "Command98", [](Station& s) { ReceiverAntenna(s, false); });
    onClick(st, "Command84", [](Station& s) { ReceiverAntenna(s, true); });
    onClick(st, "Command99", [](Station& s) { PlanAntenna(s, false); });
    onClick(st, "Command100", [](Station& s) { PlanAntenna(s, true); });
}

} // namespace

void wirePanel(Station& st) {
    wireKeypad(st);
    wireTuningButtons(st);
    wireLevelsAndAntenna(st);
    PrepareStatusDisplay(st);
    st.timers.setHandler("Timer2", [&st] {
        if (SeekTick(st)) st.timers.news();
    });
    st.timers.setHandler("Timer4", [&st] { DrawLevelBar(st); });
}

} // namespace zorvan
