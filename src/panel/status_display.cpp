#include "panel/status_display.h"

#include "link/command_set.h"
#include "link/tuning_state.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "recorder/recorder_state.h"
#include "recorder/recording_control.h"
#include "station/panel_state.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QFont>
#include <cmath>

namespace zorvan {

namespace {

const QColor kGreen(0x80, 0xFF, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

// The frequency lines: megahertz and kilohertz side by side.
constexpr double kMegahertzX = 500;
constexpr double kKilohertzX = 3000;
constexpr double kFrequencyY = 800;
constexpr double kFrequencyPoints = 30;
constexpr double kSmallestFrequencyPoints = 12;

// Blanks that right-align a number of up to four digits.
QString padTo4(long long n) {
    if (n < 10) return QStringLiteral("   ");
    if (n < 100) return QStringLiteral("  ");
    if (n < 1000) return QStringLiteral(" ");
    return {};
}

} // namespace

QString MegahertzLine(double tuneMHz) {
    // From whole hertz, as the tune command's groups, so the display always
    // shows the digits the receiver was sent.
    long long m = 0, k = 0;
    FrequencyDigits(tuneMHz, m, k);
    return padTo4(m) + printForm(static_cast<double>(m)) + QStringLiteral("Mгц");
}

QString KilohertzLine(double tuneMHz) {
    long long m = 0, k = 0;
    FrequencyDigits(tuneMHz, m, k);
    QString pad = QStringLiteral(" ");
    if (k < 10)
        pad = QStringLiteral(" 00");
    else if (k < 100)
        pad = QStringLiteral(" 0");
    return pad + printForm(static_cast<double>(k)) + QStringLiteral("Кгц");
}

QString StepLine(double tuneStepMHz) {
    const long long s = intDiv(wholeHertz(tuneStepMHz), 1000);
    return padTo4(s) + printForm(static_cast<double>(s)) + QStringLiteral(" Кгц");
}

double PointerMHz(const ViewState& view) {
    const double left = view.viewLeftMHz;
    const double span = view.viewRightMHz - left;
    const double offset = 0.001 * std::floor(1000.0 * (span / 18700.0 * view.pointerX));
    return 0.001 * std::floor(1000.0 * (left + offset));
}

void PrepareStatusDisplay(Station& st) {
    auto* p = st.controls.get<PictureBox>("Picture3");
    QFont f = p->font();
    f.setStretch(QFont::Condensed);
    p->setFont(f);
}

namespace {

// What the status display shows now, item by item, in drawing order; all in
// bold (set here, as the megahertz line is measured in it).
std::vector<StatusItem> statusItems(Station& st, PictureBox* p) {
    const DateTimeTexts at = st.services.clock->dateAndTime();
    std::vector<StatusItem> items;
    auto add = [&items](double x, double y, double size, const QString& text, QColor c) {
        if (!text.isEmpty()) items.push_back({x, y, size, text, c});
    };
    add(4000, 20, 10, QStringLiteral("дата    ") + at.date, kGreen);
    add(4000, 200, 10, QStringLiteral("время  ") + at.time, kGreen);

    // Four megahertz digits do not fit before the kilohertz at 30 points: that
    // line gets a smaller size, so the kilohertz line's leading blank stays a gap.
    const QString megahertz = MegahertzLine(st.tuning.tuneMHz);
    double size = kFrequencyPoints;
    p->setFontBold(true);
    p->setFontSize(size);
    while (size > kSmallestFrequencyPoints &&
           p->toPixelX(kMegahertzX + p->textWidth(megahertz)) > p->toPixelX(kKilohertzX))
        p->setFontSize(--size);
    add(kMegahertzX, kFrequencyY, size, megahertz, kGreen);
    add(kKilohertzX, kFrequencyY, kFrequencyPoints, KilohertzLine(st.tuning.tuneMHz), kGreen);

    if (st.recorder.autoRecordEnabled == 1)
        add(100, 10, 10, QStringLiteral("автомат записи включен"), kRed);
    else if (st.recorder.autoRecordEnabled == 0)
        add(100, 10, 10, QStringLiteral("автомат записи выключен"), kGreen);
    if (st.recorder.recordState) add(0, 90, 15, QStringLiteral("запись"), kRed);

    add(4500, 3000, 10, StepLine(st.tuning.tuneStepMHz), kGreen);
    add(0, 3000, 10, generalNumber(PointerMHz(st.view)) + QStringLiteral("Мгц"), kGreen);
    add(100, 2300, 10, QStringLiteral("фильтр"), kGreen);
    add(100, 2550, 10, FilterName(st.tuning.filterCode), kGreen);
    add(4500, 2300, 10, QStringLiteral("модуляция"), kGreen);
    add(4500, 2550, 10, ModeName(st.tuning.modeCode), kGreen);
    add(100, 1700, 10, QStringLiteral("ШП"), kGreen);
    add(100, 1950, 10, st.panel.squelchPercentText, kGreen);
    add(530, 1950, 10, QStringLiteral("%"), kGreen);
    return items;
}

} // namespace

void DrawStatusPanel(Station& st) {
    auto* p = st.controls.get<PictureBox>("Picture3");
    std::vector<StatusItem> items = statusItems(st, p);
    // The seek loop redraws every 50 ms; most of the time nothing has changed.
    if (st.panel.statusDrawn.shows(p, items)) return;
    // Still what this routine drew last: only the texts that changed (a new
    // frequency, the time) are drawn again, not the whole display.
    if (st.panel.statusDrawn.current(p)) {
        std::vector<DrawnText> texts;
        for (const StatusItem& i : items)
            texts.push_back(DrawnText{i.x, i.y, i.text, i.color, i.size, p->fontBold(), {}});
        if (p->replaceTexts(std::move(texts))) {
            st.panel.statusDrawn.drew(p, std::move(items));
            return;
        }
    }
    p->clear();
    for (const StatusItem& i : items) {
        p->setFontSize(i.size);
        p->printText(i.x, i.y, i.text, i.color);
    }
    st.panel.statusDrawn.drew(p, std::move(items));
}

void ShowTunedFrequency(Station& st) {
    setControlText(st.controls.get<QWidget>("Text9"), generalNumber(st.tuning.tuneMHz));
}

void TuneAndRedraw(Station& st) {
    SplitFrequency(st.tuning);
    SendTuneCommand(st);
    DrawStatusPanel(st);
    ShowTunedFrequency(st);
}

} // namespace zorvan
