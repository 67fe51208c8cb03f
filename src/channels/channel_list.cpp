/*
 * Draws one page of the channel table as text in a picture and ties the page to the list's scroll
 * bar. Showing a page turns the bar's position into a row range, records it as listTop and listEnd
 * in the shared state, then draws it. The bar's maximum and position are adjusted with its signals
 * blocked, so those changes cause no redraw.
 */
#include "channels/channel_list.h"

#include "channels/channel_controls.h"
#include "channels/channel_state.h"
#include "channels/channel_table.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "station/station.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace zorvan {

namespace {

const QColor kListText(0xC0, 0xFF, 0xFF); // light cyan
const QColor kRecordedText(0x00, 0xFF, 0x00);
constexpr int kRowHeight = 200;
constexpr int kListBarBottom = 255;

struct Column {
    int x;
    QString ChannelRowTexts::*text;
};
// The header is printed as one string, so moving an x here does not move its title.
constexpr Column kColumns[] = {
    {0, &ChannelRowTexts::number},    {500, &ChannelRowTexts::frequency}, {2100, &ChannelRowTexts::mode},
    {2900, &ChannelRowTexts::filter}, {3900, &ChannelRowTexts::squelch},  {4800, &ChannelRowTexts::record},
    {5400, &ChannelRowTexts::maxTime}, {6050, &ChannelRowTexts::dateAndComment},
};

void prepare(PictureBox& list) {
    list.clear();
    list.setFontBold(true);
    list.setFontSize(10);
    list.printText(0, 0, ChannelListHeader(), kListText);
}

QString recordText(int recordSignal) {
    if (recordSignal == 1) return QStringLiteral("вкл");
    if (recordSignal == 0) return QStringLiteral("выкл");
    return {};
}

} // namespace

QString ChannelListHeader() {
    return QStringLiteral("№      частота            мод.     фильтр    ШП          запись          коментарии ");
}

ChannelRowTexts ChannelRowText(const ChannelRecord& row) {
    return {
        .number = generalNumber(row.number),
        .frequency = FrequencyText(row) + QStringLiteral(" Мгц"),
        .mode = ChannelModeName(row.mode),
        .filter = ChannelFilterName(row.filter),
        .squelch = SquelchPercentNumber(row.squelch) + QLatin1Char('%'),
        .record = recordText(row.recordSignal),
        .maxTime = row.maxRecordTime,
        .dateAndComment = row.dateStamp + QStringLiteral("   ") + row.comment,
    };
}

void DrawChannelHeader(PictureBox& list) { prepare(list); }

// Whole rows only, less one for the header: a height of 5400 gives 27 − 1 = 26.
int VisibleListRows(const PictureBox& list) { return std::max(1, list.heightTwips() / kRowHeight - 1); }

void DrawChannelList(PictureBox& list, std::vector<ChannelRecord>& table, int first, int last, bool renumber) {
    prepare(list);
    first = std::max(first, 0);
    // An empty table makes this −1, so the loop does not run and only the header shows.
    last = std::min(last, int(table.size()) - 1);
    int listRow = 0;
    for (int i = first; i <= last; ++i) {
        ++listRow;
        ChannelRecord& row = table[size_t(i)];
        // Done before the height test, so clipped rows are numbered too; this is why that test
        // continues rather than ends the loop.
        if (renumber) row.number = i;
        const int y = kRowHeight * listRow;
        if (y >= list.heightTwips()) continue; // clipped
        const QColor colour = row.recordSignal == 1 ? kRecordedText : kListText;
        const ChannelRowTexts texts = ChannelRowText(row);
        for (const Column& c : kColumns)
            if (!(texts.*c.text).isEmpty()) list.printText(c.x, y, texts.*c.text, colour);
    }
}

// Up to 281 channels the maximum stays 255; 300 channels give 274, the top of the last page of 26.
int ListBarMaximum(int channelCount) { return std::max(kListBarBottom, channelCount - kScrollPage); }

int ListTopForBar(int v, int barMaximum) {
    if (barMaximum > kListBarBottom) return v;
    // Integer division: v / 255 is 0 below 255, so the row is v; at 255 it is 1, giving 255 * 2 =
    // 510.
    return v * (1 + v / kListBarBottom);
}

ListPage PageForBar(int v, int barMaximum, int channelCount, int pageSize) {
    ListPage p;
    p.top = ListTopForBar(v, barMaximum);
    if (p.top > channelCount - pageSize) p.top = channelCount - pageSize;
    // Taken before a negative top is raised to 0, so a short list ends at its count: 10 channels
    // with a page of 26 give top −16, end 10, then top 0. With 100 channels, row 510 is pulled
    // back to 74 and the end is 100.
    p.end = p.top + pageSize;
    if (p.top < 0) p.top = 0;
    return p;
}

void ShowChannelPage(Station& st, int pageSize) {
    ChannelState& ch = st.channels;
    const ChannelControls& ui = *ch.ui;
    const ListPage page = PageForBar(ui.listBar->value(), ui.listBar->maximum(), ch.channelCount, pageSize);
    ch.listTop = page.top;
    ch.listEnd = page.end;
    DrawChannelList(*ui.list, ch.channelTable, ch.listTop, ch.listEnd - 1, false);
}

void UpdateListBar(Station& st) {
    // Lowering the maximum can clamp the value, which would otherwise signal a scroll.
    const QSignalBlocker quiet(st.channels.ui->listBar);
    st.channels.ui->listBar->setMaximum(ListBarMaximum(st.channels.channelCount));
}

void PlaceListBarAtTop(Station& st) {
    QScrollBar* bar = st.channels.ui->listBar;
    const int top = st.channels.listTop;
    // The bar stays put when no position maps to this row: with a maximum of 255, row 300 is out
    // of reach and position 255 means 510.
    if (ListTopForBar(top, bar->maximum()) != top || top > bar->maximum()) return;
    const QSignalBlocker quiet(bar);
    bar->setValue(top);
}

} // namespace zorvan
