#include "app/main_window.h"

#include "activity/activity_feed.h"
#include "activity/activity_menus.h"
#include "app/control_tables.h"
#include "app/panel_switching.h"
#include "app/startup.h"
#include "app/station_hub.h"
#include "app/window_timers.h"
#include "bandscan/bandscan_wiring.h"
#include "bandscan/sweep_control.h"
#include "bandscan/sweep_engine.h"
#include "channels/channel_scan.h"
#include "channels/channels_wiring.h"
#include "link/link_state.h"
#include "link/link_wiring.h"
#include "panel/panel_wiring.h"
#include "platform/box_gate.h"
#include "platform/twips.h"
#include "recorder/recorder_wiring.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace zorvan {

namespace {
// Wide enough for every panel (the design width is narrower than they are).
constexpr int kWindowWidthTwips = 18972;
constexpr int kWindowHeightTwips = 10215;
// While the receiver's line or the sound is lost the scans wait, and go on
// when both are back.
void wireScanPauses(Station& st) {
    Station* s = &st;
    st.link.pauseScans = [s] {
        PauseSweep(*s);
        PauseChannelScan(*s);
    };
    st.link.resumeScans = [s] {
        if (s->operation.lineLost || s->operation.soundLost) return;
        ResumeSweep(*s);
        ResumeChannelScan(*s);
    };
    st.link.dropPausedScans = [s] {
        s->sweep.pausedTimers = 0;
        s->channels.scan.pausedTimers = 0;
        NoteSweep(*s);
    };
}
} // namespace

MainWindow::MainWindow(Services services, QWidget* parent) : QWidget(parent) {
    setObjectName("frmMain");
    setWindowTitle(QString::fromUtf8(kDesignCaption));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Rounded up, so the panels' last part-pixel stays inside the window.
    constexpr auto up = [](int twips) { return (twips + kTwipsPerPixel - 1) / kTwipsPerPixel; };
    QSize size(up(kWindowWidthTwips), up(kWindowHeightTwips));
    if (QScreen* screen = QGuiApplication::primaryScreen()) size = size.boundedTo(screen->availableSize());
    resize(size);

    buildControls(this, allWindowControls(), controls_);
    if (services.virtualTime) timers_.useVirtualTime(services.virtualTime);
    addWindowTimers(timers_);

    // The gate must replace the dialogs before the hub receives the services, or the station would
    // open boxes past it. `services` is a by-value copy, so the caller's own struct keeps its
    // dialogs.
    boxGate_ = std::make_unique<BoxGate>(services.dialogs);
    services.dialogs = boxGate_.get();
    hub_ = std::make_unique<StationHub>(services, controls_, timers_, this);
    station().caption = windowTitle();

    wireLink(station());
    wireRecorder(station());
    wirePanel(station());
    wireBandscan(station());
    wireChannels(station());
    wireActivity(station());
    WireActivityHooks(station());
    wirePanelSwitching(station());
    wireScanPauses(station());

    startUp(station());
}

Station& MainWindow::station() { return hub_->station; }

// Covers a window destroyed without a close event, as in a delay measurement, where it is never
// shown. The hub is still alive here, since members are destroyed after this body.
MainWindow::~MainWindow() {
    if (!shutDownDone_) {
        shutDownDone_ = true;
        shutDown(station());
    }
    timers_.stopAll();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (!shutDownDone_) {
        // Set before the call, so that a second close arriving during the shutdown, or the
        // destructor later, does not run it again.
        shutDownDone_ = true;
        shutDown(station());
    }
    timers_.stopAll();
    e->accept();
}

} // namespace zorvan
