#include "activity/add_to_channels.h"

#include "activity/activity_feed.h"
#include "activity/activity_state.h"
#include "bandscan/sweep_engine.h"
#include "bandscan/sweep_state.h"
#include "channels/channel_controls.h"
#include "channels/channel_editing.h"
#include "channels/channel_list.h"
#include "channels/channel_rows.h"
#include "channels/channel_state.h"
#include "channels/channel_table.h"
#include "link/tuning_state.h"
#include "platform/clock.h"
#include "platform/number_text.h"
#include "station/panel_state.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace zorvan {

namespace {

constexpr double kSameKHz = 0.0005;
constexpr int kAddPage = 32; // rows drawn above the new ones, as "добавить" does

// The find's own filter sets the reach, not that of the channel. If the width is 0.015 MHz, the
// reach is 0.008: a channel 0.007 away counts as the same, one 0.0125 away does not.
bool nearChannel(const ChannelState& ch, const FoundFrequency& f) {
    const double reach = ChannelFilterWidthMHz(f.filter) / 2 + kSameKHz;
    for (int i = 0; i < ch.channelCount; ++i)
        if (std::abs(ch.channelTable[std::size_t(i)].frequencyMHz - f.frequencyMHz) < reach) return true;
    return false;
}

ChannelRecord channelOf(const Station& st, const FoundFrequency& f, int number) {
    NewChannel c;
    // The text the list shows and the file keeps: the C form, like the typed ones.
    c.frequencyText = generalNumber(roundToKHz(f.frequencyMHz));
    c.mode = f.mode;
    c.filter = f.filter;
    c.squelch = f.squelch;
    c.comment = QStringLiteral("!найдено ") + f.heardAt.toString(QStringLiteral("dd.MM.yy HH:mm"));
    return MakeChannelRow(c, st.services.clock->dateText(), number);
}

void showNewRows(Station& st) {
    ChannelState& ch = st.channels;
    // Without a user interface the rows are already in the table and only the drawing is left out.
    if (!ch.ui) return;
    // With 50 channels the top is row 17 and the last is row 49: 32 rows above the newest one. Up
    // to 32 channels the list starts at row 0.
    ch.listTop = ch.channelCount > kAddPage ? ch.channelCount - 1 - kAddPage : 0;
    DrawChannelList(*ch.ui->list, ch.channelTable, ch.listTop, ch.channelCount - 1, true);
    UpdateListBar(st);
    RequestSpectrumRedraw(st);
}

} // namespace

FoundFrequency FoundFromRecord(const ActivityRecord& r) {
    // Values go in by position and must follow the order of FoundFrequency's fields.
    return {r.frequencyMHz, ChannelModeOfCode(r.modeCode), ChannelFilterOfCode(r.filterCode), r.squelch,
            r.start};
}

FoundFrequency FoundAtMark(const Station& st) {
    FoundFrequency f;
    // Rounded first, so the range test below looks at the same value that is returned.
    f.frequencyMHz = roundToKHz(double(st.view.markMHz));
    f.heardAt = st.services.clock->now();
    const PlanState& plan = st.plan;
    // Ranges count from 1 and slot 0 is not read. Both ends belong to a range, and where ranges
    // overlap the first one wins. The smaller of the two limits bounds the index.
    for (int i = 1; i <= std::min(plan.planCount, kMaxRanges); ++i) {
        const ScanRange& r = plan.scanPlan[std::size_t(i)];
        if (r.startMHz <= f.frequencyMHz && f.frequencyMHz <= r.endMHz) {
            f.mode = ChannelModeOfCode(ModeCodeOfPlan(r.mode));
            f.filter = ChannelFilterOfCode(FilterCodeOfPlan(r.filter));
            f.squelch = r.squelch;
            return f;
        }
    }
    f.mode = ChannelModeOfCode(st.tuning.modeCode);
    f.filter = ChannelFilterOfCode(st.tuning.filterCode);
    f.squelch = st.panel.squelchLevel;
    return f;
}

void AddFoundToChannels(Station& st, const std::vector<FoundFrequency>& found) {
    ChannelState& ch = st.channels;
    QStringList added, already;
    bool full = false;
    for (const FoundFrequency& f : found) {
        if (f.frequencyMHz <= 0) continue;
        if (nearChannel(ch, f)) {
            already << generalNumber(roundToKHz(f.frequencyMHz));
            continue;
        }
        if (ch.channelCount >= kChannelRows) {
            full = true;
            break;
        }
        ChannelRecord row = channelOf(st, f, ch.channelCount);
        added << row.frequencyText;
        ch.channelTable[std::size_t(ch.channelCount)] = row;
        ++ch.channelCount;
    }
    QStringList status;
    if (!added.isEmpty()) status << QStringLiteral("Добавлено в каналы: ") + added.join(QStringLiteral(", "));
    if (!already.isEmpty())
        status << QStringLiteral("Уже есть в каналах: ") + already.join(QStringLiteral(", "));
    if (status.isEmpty() && !full) status << QStringLiteral("Нечего добавить");
    st.activity.statusText = status.join(QStringLiteral("; "));
    if (!added.isEmpty()) showNewRows(st);
    if (full) ReportChannelTableFull(st);
}

} // namespace zorvan
