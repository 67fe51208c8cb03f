/*
 * Connects the band scan's controls and timers to the functions that do the work. wireBandscan
 * looks up the controls and then wires the plan editor, the spectrum view and the sweep in turn,
 * each connection passing the shared Station to its handler. Run it once per station: a second run
 * would connect the button, bar and text signals again, and their handlers would be called twice
 * for one event.
 */
#include "bandscan/bandscan_wiring.h"

#include "bandscan/bandscan_controls.h"
#include "bandscan/result_csv.h"
#include "bandscan/result_saving.h"
#include "bandscan/scan_plan.h"
#include "bandscan/spectrum_picture.h"
#include "bandscan/spectrum_view.h"
#include "bandscan/sweep_control.h"
#include "bandscan/sweep_engine.h"
#include "platform/context_menu.h"
#include "platform/controls.h"
#include "platform/picture_box.h"
#include "platform/twips.h"
#include "station/station.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace zorvan {

void BandScanControls::resolve(const Controls& c) {
    // Text1 to Text3 are looked up as QPlainTextEdit although their fields are plain QWidget
    // pointers: onText casts them back without a check and relies on this.
    startBox = c.get<QPlainTextEdit>("Text1");
    endBox = c.get<QPlainTextEdit>("Text2");
    stepBox = c.get<QPlainTextEdit>("Text3");
    modeFilter = c.get<QComboBox>("Combo1");
    holdChoice = c.get<QComboBox>("Combo3");
    squelchBar = c.get<QScrollBar>("VScroll3");
    thresholdBar = c.get<QScrollBar>("VScroll7");
    percentBox = c.get<QWidget>("Text15");
    planList = c.get<PictureBox>("Picture5");
    frequencyDisplay = c.get<PictureBox>("Picture8");
    signalLogList = c.get<PictureBox>("Picture9");
    lamp = c.get<PictureBox>("Picture10");
    sweepFrequencyBox = c.get<QWidget>("Text9");
    spectrum = c.get<PictureBox>("Picture1");
    positionStrip = c.get<PictureBox>("Picture6");
    legend = c.get<PictureBox>("Picture11");
    gainBar = c.get<QScrollBar>("VScroll6");
    zoomBar = c.get<QScrollBar>("HScroll1");
    panBar = c.get<QScrollBar>("HScroll2");
    startButton = c.get<QAbstractButton>("Command47");
    stopButton = c.get<QAbstractButton>("Command48");
    resultFolderBox = c.get<QWidget>("Text20");
    baseBox = c.get<QWidget>("Text11");
    closePort = c.get<QWidget>("BTNCloseCom");
    tabStrip = c.get<QWidget>("TabStrip1");
    recordFileBox = c.get<QWidget>("txtFile");
    bitsBox = c.get<QWidget>("cmbBits");
    rateBox = c.get<QWidget>("cmbFrequency");
    outModeBox = c.get<QComboBox>("cmbOutMode");
    // Cleared first, so that resolving again does not append the same controls twice.
    sweepLocked.clear();
    for (const SweepLockedControl& l : SweepLockedControls())
        sweepLocked.push_back(c.get<QWidget>(QString::fromLatin1(l.name)));
}

namespace {

// Mouse over the spectrum: every move keeps the pointer position, a click
// (button released over the picture) marks the frequency under it.
class SpectrumMouse : public QObject {
public:
    SpectrumMouse(Station& st, QObject* parent) : QObject(parent), st_(st) {}

protected:
    // Only watches: each event goes on to the base filter, which returns false, so the picture
    // still handles it itself.
    bool eventFilter(QObject* watched, QEvent* e) override {
        const auto type = e->type();
        // The cast below holds only for mouse events, so other types leave here.
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, e);
        auto* m = static_cast<QMouseEvent*>(e);
        // Stored before the click is handled, because SpectrumClicked gets the station but no
        // coordinates.
        PointerMoved(st_, pixelsToTwips(int(m->position().x())));
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. A drag let go at x = -5 therefore updates the position but marks nothing.
        if (type == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton &&
            st_.bandscanControls.spectrum->rect().contains(m->position().toPoint()))
            SpectrumClicked(st_);
        return QObject::eventFilter(watched, e);
    }

private:
    Station& st_;
};

// The window is the connection's context, so the connection ends when the window is destroyed. The
// station is captured by reference and must outlive it.
template <class F> void onClick(Station& st, const char* name, F handler) {
    QObject::connect(st.controls.get<QAbstractButton>(name), &QAbstractButton::clicked, st.window,
                     [&st, handler] { handler(st); });
}

// valueChanged also fires when code moves the bar, so the handler cannot take a call as the
// operator's doing.
template <class F> void onBar(Station& st, QScrollBar* bar, F handler) {
    QObject::connect(bar, &QScrollBar::valueChanged, st.window, [&st, handler](int v) { handler(st, v); });
}

template <class F> void onText(Station& st, QWidget* box, F handler) {
    QObject::connect(static_cast<QPlainTextEdit*>(box), &QPlainTextEdit::textChanged, st.window,
                     [&st, handler] { handler(st); });
}

void wirePlan(Station& st) {
    const BandScanControls& ui = st.bandscanControls;
    onText(st, ui.startBox, StartTextChanged);
    onText(st, ui.endBox, EndTextChanged);
    onText(st, ui.stepBox, StepTextChanged);
    onBar(st, ui.squelchBar, SquelchBarMoved);
    onBar(st, ui.thresholdBar, ThresholdBarMoved);
    onClick(st, "Command61", AddRange);
    onClick(st, "Command56", DeleteLastRange);
    onClick(st, "Command62", ClearPlan);
}

void wireView(Station& st) {
    const BandScanControls& ui = st.bandscanControls;
    onBar(st, ui.zoomBar, ZoomChanged);
    onBar(st, ui.panBar, PanChanged);
    onBar(st, ui.gainBar, GainBarChanged);
    onClick(st, "Command46", CentreOnMark);
    onClick(st, "Command64", CentreOnLeftEdge);
    onClick(st, "Command67", CentreOnRightEdge);
    // The button numbers run against the style numbers: Command51 picks style 0, Command50 style
    // 1.
    onClick(st, "Command51", [](Station& s) { ChooseSpectrumStyle(s, 0); });
    onClick(st, "Command50", [](Station& s) { ChooseSpectrumStyle(s, 1); });
    // Without tracking, Qt sends move events only while a button is held down.
    ui.spectrum->setMouseTracking(true);
    // The picture is the filter's parent and so deletes it.
    ui.spectrum->installEventFilter(new SpectrumMouse(st, ui.spectrum));
    AttachContextMenu(ui.spectrum, {{QStringLiteral("экспорт CSV…"), [&st] { ExportResultCsv(st); }},
                                    {QStringLiteral("сохранить изображение…"), [&st] { SaveSpectrumPicture(st); }}});
}

void wireSweep(Station& st) {
    onClick(st, "Command47", StartSweep);
    onClick(st, "Command48", StopSweep);
    onClick(st, "Command49", ResetSweep);
    onClick(st, "Command52", ArmAutoStop);
    onClick(st, "Command65", ManualSave);
    onClick(st, "Command37", LoadComparisonBase);
    // Of these six timers only Timer9 is added switched on; the others tick once they are started.
    st.timers.setHandler("Timer3", [&st] { SweepStep(st); });
    st.timers.setHandler("Timer7", [&st] { HoldTick(st); });
    st.timers.setHandler("Timer9", [&st] { AutoStopStep(st); });
    st.timers.setHandler("Timer8", [&st] { EndOfScan(st); });
    st.timers.setHandler("Timer1", [&st] { RedrawFrame(st); });
    st.timers.setHandler("Timer10", [&st] { ReplayResults(st); });
}

} // namespace

void wireBandscan(Station& st) {
    // Must come first: the font lines and the wire functions below use the pointers it fills,
    // which are null until then.
    st.bandscanControls.resolve(st.controls);
    // Narrow enough for the 20-point megahertz and kilohertz to sit side by side.
    QFont digits = st.bandscanControls.frequencyDisplay->font();
    digits.setStretch(QFont::Condensed);
    st.bandscanControls.frequencyDisplay->setFont(digits);
    wirePlan(st);
    wireView(st);
    wireSweep(st);
}

} // namespace zorvan
