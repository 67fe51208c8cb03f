#include "channels/channel_editing.h"

#include "channels/channel_controls.h"
#include "channels/channel_list.h"
#include "channels/channel_rows.h"
#include "channels/channel_state.h"
#include "channels/channel_table.h"
#include "link/receiver_modes.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/number_text.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <array>

namespace zorvan {

namespace {

// An empty box gives "!" alone, not an empty comment.
QString commentFromBox(const QString& text) { return QLatin1Char('!') + text; }

const ChannelControls& ui(Station& st) { return *st.channels.ui; }

// The typed channel number, when it names an existing channel (0 while unset).
int selectedIndex(const ChannelState& ch, bool& valid) {
    const double p = ch.selectedChannelSet ? ch.selectedChannel : 0;
    // The number is checked as a double before it is cut to an int. The 0 returned for an invalid
    // number is also a real row's index, so callers must test `valid` and not the result.
    valid = IsChannelIndex(p, ch.channelCount);
    return valid ? int(p) : 0;
}

// The editor's values (the comment apart: add and save treat it differently).
NewChannel editorValues(Station& st, const QString& frequencyText) {
    const ChannelState& ch = st.channels;
    NewChannel c;
    c.frequencyText = frequencyText;
    c.mode = ch.editorMode;
    c.filter = ch.editorFilter;
    c.squelch = ch.editorSquelch;
    c.recordSignal = ui(st).recordFlag->isChecked() ? 1 : 0;
    c.maxRecordTime = ui(st).maxTime->text();
    return c;
}

// Called after rows have moved, since a row's number has to equal its index again.
void renumberAll(ChannelState& ch) {
    for (int i = 0; i < ch.channelCount; ++i) ch.channelTable[size_t(i)].number = i;
}

} // namespace

void ReportChannelTableFull(Station& st) {
    st.services.dialogs->message(QStringLiteral("Таблица каналов заполнена: не более 3001 канала"),
                                 MessageIcon::Warning, st.caption);
}

// Only switches the timer on; nothing is drawn within this call, so callers may finish their
// changes afterwards.
void RequestSpectrumRedraw(Station& st) { st.timer.redraw.setEnabled(true); }

// Takes buttons 0..5 as plan modes 1..6. The result of the lookup is used without a test, so the
// button must lie in that range.
void ChooseEditorMode(Station& st, int button) {
    // The buttons stand in the scan plan's order of modes; the name shown keeps a leading space.
    const ReceiverMode& m = *ModeOfPlan(button + 1);
    st.channels.editorMode = m.channel;
    ui(st).modeName->setText(QLatin1Char(' ') + QString::fromUtf8(m.listName));
    for (size_t i = 0; i < ui(st).filterButtons.size(); ++i)
        ui(st).filterButtons[i]->setEnabled(m.filters[i]);
    // The filter chosen earlier may not be allowed in the new mode, so the choice falls back to 0
    // (none) until a filter button is pressed.
    st.channels.editorFilter = 0;
    ui(st).filterName->clear();
}

void ChooseEditorFilter(Station& st, int button) {
    // Filter codes start at 1 and the filter table at 0: button 2 stores code 3 and shows the text
    // of entry 2.
    st.channels.editorFilter = button + 1;
    ui(st).filterName->setText(QString::fromUtf8(kReceiverFilters[size_t(button)].editorText));
}

void AddChannel(Station& st) {
    ChannelState& ch = st.channels;
    if (ch.channelCount >= kChannelRows) {
        ReportChannelTableFull(st);
        return;
    }
    ChannelRecord& row = ch.channelTable[size_t(ch.channelCount)];
    // The mark is single precision: the channel keeps the digits the operator saw.
    NewChannel added = editorValues(st, generalSingle(st.view.markMHz));
    added.comment = commentFromBox(ui(st).comment->text());
    // The number is the row's; the list gives it again when it draws the row.
    row = MakeChannelRow(added, st.services.clock->dateText(), row.number);

    // The new row is the last one the list shows whole.
    const int rowsAbove = VisibleListRows(*ui(st).list) - 1;
    ch.listTop = std::max(0, ch.channelCount - rowsAbove);
    DrawChannelList(*ui(st).list, ch.channelTable, ch.listTop, ch.channelCount, true);
    ++ch.channelCount;
    UpdateListBar(st);
    PlaceListBarAtTop(st);
    RequestSpectrumRedraw(st);
}

void DeleteChannel(Station& st) {
    ChannelState& ch = st.channels;
    // The list is redrawn from where the scroll bar stands, so the position is taken before
    // UpdateListBar runs.
    ch.listTop = ListTopForBar(ui(st).listBar->value(), ui(st).listBar->maximum());
    bool valid = false;
    const int p = selectedIndex(ch, valid);
    if (!valid) return;
    auto first = ch.channelTable.begin();
    // Closes the gap: of 5 channels with p = 2, rows 3 and 4 move to 2 and 3. For the last channel
    // the range is empty and nothing moves.
    std::move(first + p + 1, first + ch.channelCount, first + p);
    --ch.channelCount;
    // The move leaves a used-up row behind the new end; blanking it keeps old values out of the
    // next channel added there.
    ch.channelTable[size_t(ch.channelCount)] = ChannelRecord{};
    ch.listEnd = ch.channelCount - 1;
    renumberAll(ch);
    UpdateListBar(st);
    DrawChannelList(*ui(st).list, ch.channelTable, ch.listTop, ch.channelCount - 1, true);
    RequestSpectrumRedraw(st);
}

void ClearChannels(Station& st, bool alsoBasePath) {
    ChannelState& ch = st.channels;
    // The rows are blanked and not erased, because adding a channel indexes the table at its full
    // size.
    std::fill(ch.channelTable.begin(), ch.channelTable.end(), ChannelRecord{});
    ch.listTop = ch.listEnd = ch.channelCount = 0;
    UpdateListBar(st);
    if (alsoBasePath) ui(st).basePath->clear();
    RequestSpectrumRedraw(st);
    DrawChannelHeader(*ui(st).list);
}

// Fills the boxes only: editorMode, editorFilter and editorSquelch are not set here, which is why
// save reads the mode, filter and squelch back from the box texts.
void EditChannel(Station& st) {
    ChannelState& ch = st.channels;
    bool valid = false;
    const int p = selectedIndex(ch, valid);
    if (!valid) return;
    const ChannelRecord& row = ch.channelTable[size_t(p)];
    // The mark no longer overwrites Text5.
    st.view.markMHz = 0;
    ui(st).frequency->setText(FrequencyText(row));
    ui(st).maxTime->setText(row.maxRecordTime);
    if (const QString mode = ChannelModeName(row.mode); !mode.isEmpty()) ui(st).modeName->setText(mode);
    if (const QString filter = ChannelFilterName(row.filter); !filter.isEmpty()) ui(st).filterName->setText(filter);
    ui(st).comment->setText(row.comment);
    ui(st).squelchPercent->setText(SquelchPercentNumber(row.squelch));
    ui(st).add->setEnabled(false);
    ui(st).save->setEnabled(true);
}

void SaveChannel(Station& st) {
    ChannelState& ch = st.channels;
    ch.listTop = ListTopForBar(ui(st).listBar->value(), ui(st).listBar->maximum());
    bool valid = false;
    const int p = selectedIndex(ch, valid);
    if (ch.selectedChannelSet && valid) {
        ChannelRecord& row = ch.channelTable[size_t(p)];
        // The edited row is made anew from the editor, as an added one is; it keeps its number.
        row = MakeChannelRow(editorValues(st, ui(st).frequency->text()), st.services.clock->dateText(), row.number);
        // Edit shows the comment with its "!"; saving it back adds no second one.
        const QString comment = ui(st).comment->text();
        row.comment = comment.startsWith(QLatin1Char('!')) ? comment : commentFromBox(comment);
        if (const int mode = ChannelModeCode(ui(st).modeName->text())) row.mode = mode;
        if (const int filter = ChannelFilterCode(ui(st).filterName->text())) row.filter = filter;
        if (const auto percent = ReadNumber(ui(st).squelchPercent->text())) row.squelch = SquelchFromPercent(*percent);
        DrawChannelList(*ui(st).list, ch.channelTable, ch.listTop, ch.channelCount - 1, true);
    }
    ui(st).add->setEnabled(true);
    ui(st).save->setEnabled(false);
    RequestSpectrumRedraw(st);
}

void SortChannels(Station& st) {
    ChannelState& ch = st.channels;
    auto first = ch.channelTable.begin();
    // Only the rows in use are sorted, so the blank ones stay behind them. Channels on the same
    // frequency keep their order.
    std::stable_sort(first, first + ch.channelCount, [](const ChannelRecord& a, const ChannelRecord& b) {
        return a.frequencyMHz < b.frequencyMHz;
    });
    renumberAll(ch);
    ch.listTop = 0;
    DrawChannelList(*ui(st).list, ch.channelTable, ch.listTop, ch.channelCount - 1, false);
    PlaceListBarAtTop(st);
}

void EditorSquelchChanged(Station& st, int barValue) {
    // The bar runs opposite to the squelch: a bar value of 200 gives squelch 55.
    st.channels.editorSquelch = 255 - barValue;
    ui(st).squelchPercent->setText(SquelchPercentNumber(st.channels.editorSquelch));
}

void ChannelNumberChanged(Station& st, const QString& text) {
    // Stored without a range check; selectedIndex tests it against the channel count at the moment
    // of use, as that count may change in between.
    st.channels.selectedChannel = leadingNumber(text);
    st.channels.selectedChannelSet = true;
}

} // namespace zorvan
