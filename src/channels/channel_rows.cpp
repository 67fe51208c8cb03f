#include "channels/channel_rows.h"

#include "channels/channel_table.h"

namespace zorvan {

ChannelRecord MakeChannelRow(const NewChannel& c, const QString& dateText, int number) {
    ChannelRecord row;
    row.frequencyText = c.frequencyText;
    row.frequencyMHz = FrequencyValue(c.frequencyText);
    row.mode = c.mode;
    row.filter = c.filter;
    row.squelch = c.squelch;
    row.recordSignal = c.recordSignal;
    row.maxRecordTime = c.maxRecordTime;
    row.dateStamp = dateText;
    row.number = number;
    row.comment = c.comment;
    return row;
}

} // namespace zorvan
