#pragma once

#include "channels/channel_state.h"

#include <QString>
#include <vector>

namespace zorvan {

class PictureBox;
struct Station;

// The header line of the list, 84 characters.
QString ChannelListHeader();
// The column texts of one row, in the order of their x positions.
struct ChannelRowTexts {
    QString number, frequency, mode, filter, squelch, record, maxTime, dateAndComment;
};
ChannelRowTexts ChannelRowText(const ChannelRecord& row);

// Clears the list picture and draws the header and rows first..last (bounded
// to the table); with `renumber`, each drawn row's number becomes its index.
// Rows below the picture's height are clipped.
void DrawChannelList(PictureBox& list, std::vector<ChannelRecord>& table, int first, int last, bool renumber);
// How many rows the list picture shows whole below its header.
int VisibleListRows(const PictureBox& list);
// Clears the list picture and draws the header alone.
void DrawChannelHeader(PictureBox& list);

// The list bar's maximum: 255, or more when the list is long, so every
// channel can be reached.
int ListBarMaximum(int channelCount);
// Step 1 of the page rule: the first row for bar position v. While the bar
// ends at 255 the bottom position stands for row 510; beyond, the position is
// the row.
int ListTopForBar(int v, int barMaximum);
struct ListPage {
    int top = 0;
    int end = 0; // one past the last row
};
// The page rule with page size P: the page for bar position v.
ListPage PageForBar(int v, int barMaximum, int channelCount, int pageSize);

inline constexpr int kScrollPage = 26;
inline constexpr int kPanelPage = 33;

// Redraws the page of the list at the bar's position (page of 26 for the bar,
// 33 when the panel is shown).
void ShowChannelPage(Station& station, int pageSize);
// Gives the list bar the maximum for the current channel count, without
// redrawing (a clamped position does not count as a scroll).
void UpdateListBar(Station& station);
// Puts the list bar where its position stands for `listTop` (when one does),
// without redrawing: the next page drawn from the bar starts where the list
// shows now.
void PlaceListBarAtTop(Station& station);

} // namespace zorvan
