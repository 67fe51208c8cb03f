/*
 * Edits the scan plan and draws it as a list. The box and bar handlers keep activeRange in step
 * with the editor, AddRange checks that range and copies it into the next plan slot, and
 * DeleteLastRange and ClearPlan take away the last slot or all of them. Ranges occupy slots 1 to
 * planCount, and slot 0 stands for an empty plan. A completed plan edit sets currentRange to the
 * new planCount and stops the sweep's step timer.
 */
#include "bandscan/scan_plan.h"

#include "bandscan/bandscan_controls.h"
#include "bandscan/sweep_state.h"
#include "link/receiver_modes.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "station/panel_state.h"
#include "station/station.h"

#include <QComboBox>
#include <cmath>

namespace zorvan {

namespace {

struct ModeFilterEntry {
    const char* text;
    int mode;
    float filter;
};
// The spaces are part of the entries: the chosen text is compared exactly.
constexpr ModeFilterEntry kModeFilterEntries[] = {
    {"  WFM                 230", 2, 4}, {"  WFM                 50", 2, 3},  {"  NFM                  50", 1, 3},
    {"  NFM                  15", 1, 2}, {"  NFM                   6", 1, 1}, {"  AM                     50", 3, 3},
    {"  AM                     15", 3, 2}, {"  AM                     6", 3, 1}, {"  LSB                    6", 4, 1},
    {"  USB                   6", 5, 1},  {"  SW                    6", 6, 1},
};

struct HoldEntry {
    const char* entry; // Combo3 text that selects the code
    const char* listText;
};
// Index = hold code. The first entry ends in Latin letters.
constexpr HoldEntry kHoldEntries[] = {
    {"0 cek", "0 сек"}, {"10 сек ", "10 сек "}, {"30 сек", "30 сек"}, {" 1 мин", "1 мин"},
    {"3 мин", "3 мин"}, {"10 мин", "10 мин"},   {"стоп", "стоп"},
};

constexpr double kLowestPlanMHz = 0;
constexpr double kHighestPlanMHz = 3300;
// RoundToKHz takes back anything below a whole kilohertz, so a smaller step never moves.
constexpr double kSmallestStepMHz = 0.001;

const QColor kListColour(0xC0, 0xFF, 0xFF);

// Tenths of a percent, truncated: the read-out of a 0..255 bar.
double tenthsPercent(double value) { return std::floor(value / 255 * 100 * 10) / 10; }

void refuse(Station& st, const char* text) {
    st.services.dialogs->message(QString::fromUtf8(text), MessageIcon::Warning, st.caption);
}

// Empties an editor box; its change handling zeroes the value, and so does
// this when the box was empty already.
void emptyBox(QWidget* box, double& value) {
    setControlText(box, QString());
    value = 0;
}

void stopStepTimer(Station& st) { st.timer.sweepStep.setEnabled(false); }

} // namespace

// The outputs are written on a match only. AddRange ignores the result, so with an unknown text
// the active range keeps its earlier mode and filter, which the checks there then judge.
bool ModeFilterOfEntry(const QString& text, int& mode, float& filter) {
    for (const ModeFilterEntry& e : kModeFilterEntries)
        if (text == QString::fromUtf8(e.text)) {
            mode = e.mode;
            filter = e.filter;
            return true;
        }
    return false;
}

bool HoldCodeOfEntry(const QString& text, int& holdCode) {
    for (int code = 0; code < int(std::size(kHoldEntries)); ++code)
        if (text == QString::fromUtf8(kHoldEntries[code].entry)) {
            holdCode = code;
            return true;
        }
    return false;
}

QString PlanModeName(int mode) {
    const ReceiverMode* m = ModeOfPlan(mode);
    return m ? QString::fromUtf8(m->listName) : QString();
}

QString PlanFilterName(float filter) {
    for (const ReceiverFilter& f : kReceiverFilters)
        if (f.plan > 0 && filter == float(f.plan)) return QString::fromUtf8(f.listName);
    return {};
}

// 0 means switched on and 1 switched off, the reverse of a usual flag.
QString PlanAntennaName(int antenna) {
    if (antenna == 0) return QStringLiteral("вкл");
    if (antenna == 1) return QStringLiteral("выкл");
    return {};
}

// The bound 6 is the last index of kHoldEntries and has to follow when an entry is added.
QString PlanHoldName(int holdCode) {
    return holdCode >= 0 && holdCode <= 6 ? QString::fromUtf8(kHoldEntries[holdCode].listText) : QString();
}

void StartTextChanged(Station& st) {
    st.plan.activeRange.startMHz = leadingNumber(controlText(st.bandscanControls.startBox));
}

void EndTextChanged(Station& st) {
    st.plan.activeRange.endMHz = leadingNumber(controlText(st.bandscanControls.endBox));
}

// Typed in kHz, kept in MHz: 25 becomes 0.025.
void StepTextChanged(Station& st) {
    st.plan.activeRange.stepMHz = leadingNumber(controlText(st.bandscanControls.stepBox)) * 0.001;
}

// The sign is turned, so a bar at -128 stores squelch 128. It shows 50.1%, since 128 / 255 is
// 50.196 percent and the rest is cut off.
void SquelchBarMoved(Station& st, int value) {
    st.plan.activeRange.squelch = -value;
    setControlText(st.bandscanControls.percentBox, generalNumber(tenthsPercent(-value)) + QStringLiteral("%"));
}

// Unlike squelch, which keeps the bar's 0..255 scale, the threshold is stored as the percentage
// shown, already cut to tenths.
void ThresholdBarMoved(Station& st, int value) {
    st.plan.activeRange.thresholdPct = tenthsPercent(-value);
    setControlText(st.bandscanControls.percentBox,
                   generalNumber(st.plan.activeRange.thresholdPct) + QStringLiteral("%"));
}

void AddRange(Station& st) {
    PlanState& plan = st.plan;
    ScanRange& a = plan.activeRange;
    const BandScanControls& ui = st.bandscanControls;
    if (plan.planCount >= kMaxRanges) {
        refuse(st, "План сканирования заполнен: не более 100 диапазонов");
        return;
    }
    ModeFilterOfEntry(ui.modeFilter->currentText(), a.mode, a.filter);
    HoldCodeOfEntry(ui.holdChoice->currentText(), a.holdCode);

    // Checked as typed: the raise below would make a negative start 0.
    const bool outsideAxis = a.startMHz < kLowestPlanMHz || a.endMHz > kHighestPlanMHz;
    // Ranges stay in ascending order.
    const double lastEnd = plan.scanPlan[plan.planCount].endMHz;
    // A start below the last range's end is raised to it: after a range ending at 108, a typed 100
    // becomes 108, and an end of 105 then fails the next check. For an empty plan lastEnd comes
    // from slot 0.
    if (a.startMHz < lastEnd) a.startMHz = lastEnd;

    // Equal start and end are refused too. Both boxes are emptied here, whereas the refusals below
    // leave what was typed.
    if (a.startMHz >= a.endMHz || outsideAxis) {
        emptyBox(ui.startBox, a.startMHz);
        emptyBox(ui.endBox, a.endMHz);
        refuse(st, "диапазон отсутсвует");
        return;
    }
    // The step is typed in kHz; compared there so 1 kHz is not lost to rounding.
    if (a.stepMHz * 1000 < kSmallestStepMHz * 1000 - 1e-9) {
        refuse(st, "неверный шаг диапазона сканирования");
        return;
    }
    if (a.mode <= 0) {
        refuse(st, "неверная модуляция");
        return;
    }
    if (a.filter <= 0) {
        refuse(st, "неверный фильтр");
        return;
    }

    // Raised first because slots count from 1: the first range goes into scanPlan[1].
    ++plan.planCount;
    ScanRange& r = plan.scanPlan[plan.planCount];
    r = a;
    // The antenna is the panel's present state, replacing whatever the editor's range carried.
    r.antenna = st.panel.antennaState;
    plan.currentRange = plan.planCount;
    DrawPlanList(st);

    plan.freshStart = true;
    // Emptied after the copy, because emptyBox also zeroes the fields of the active range;
    // earlier, the new slot would receive zeros.
    emptyBox(ui.startBox, a.startMHz);
    emptyBox(ui.endBox, a.endMHz);
    emptyBox(ui.stepBox, a.stepMHz);
    setControlText(ui.percentBox, QStringLiteral("шп"));
    stopStepTimer(st);
}

void DeleteLastRange(Station& st) {
    PlanState& plan = st.plan;
    // With an empty plan this is slot 0, whose end AddRange reads; zeroing it keeps that end at 0,
    // and the count stays at 0 as well.
    ScanRange& r = plan.scanPlan[plan.planCount];
    // Antenna, hold code and threshold stay; the next add overwrites them.
    r.startMHz = r.endMHz = r.stepMHz = 0;
    r.mode = 0;
    r.filter = 0;
    r.squelch = 0;
    plan.planCount = std::max(0, plan.planCount - 1);
    plan.currentRange = plan.planCount;
    DrawPlanList(st);
    stopStepTimer(st);
}

void ClearPlan(Station& st) {
    PlanState& plan = st.plan;
    // Runs before planCount is reset, as the count tells which slots are in use.
    for (int i = 1; i <= plan.planCount; ++i) {
        ScanRange& r = plan.scanPlan[i];
        r.startMHz = r.endMHz = r.stepMHz = 0;
        r.mode = 0;
        r.filter = 0;
        r.squelch = 0;
    }
    st.bandscanControls.planList->clear();
    plan.planCount = 0;
    plan.currentRange = 0;
    stopStepTimer(st);
}

void DrawPlanList(Station& st) {
    PictureBox* p = st.bandscanControls.planList;
    p->clear();
    p->setFontBold(true);
    p->setFontSize(10);
    for (int i = 1; i <= st.plan.planCount; ++i) {
        const ScanRange& r = st.plan.scanPlan[i];
        // Rows are 200 units apart: range 1 at 0, range 3 at 400.
        const double y = (i - 1) * 200.0;
        auto put = [&](double x, const QString& text) {
            if (!text.isEmpty()) p->printText(x, y, text, kListColour);
        };
        put(0, printForm(r.startMHz));
        put(1000, printForm(r.endMHz));
        put(2000, printForm(1000 * r.stepMHz));
        put(2850, PlanModeName(r.mode));
        put(3700, PlanFilterName(r.filter));
        put(4700, PlanAntennaName(r.antenna));
        put(5400, PlanHoldName(r.holdCode));
        // Squelch is kept on the 0..255 scale and converted here, 128 giving 50.1; the threshold
        // below is a percentage already.
        put(6300, generalNumber(std::floor(r.squelch / 255.0 * 1000) / 10) + QStringLiteral("%"));
        put(7000, generalNumber(r.thresholdPct) + QStringLiteral("%"));
    }
}

} // namespace zorvan
