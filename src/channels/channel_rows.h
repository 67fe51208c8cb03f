#pragma once

#include "channels/channel_state.h"

#include <QString>

namespace zorvan {

// The maximum recording time a new row starts with, as the editor's box does
// (and what an empty or unreadable time counts as).
inline constexpr char kNewRowMaxRecordTime[] = "30";

// What a new channel row is made from. Each source (the editor, an imported
// list, "добавить в каналы") fills what it knows; the rest keeps these defaults.
struct NewChannel {
    QString frequencyText; // as entered or written; the row's value is read from it
    int mode = 0;
    int filter = 0;
    double squelch = 0;
    int recordSignal = 0;
    QString maxRecordTime = QString::fromLatin1(kNewRowMaxRecordTime);
    QString comment; // with its leading "!", or empty
};

// The one place a channel row is made: its frequency value from its text
// (0 when that is no frequency), stamped with the day it entered the table
// (`dateText`, "dd-mm-yy"; empty where there is no clock) and numbered.
ChannelRecord MakeChannelRow(const NewChannel& channel, const QString& dateText, int number);

} // namespace zorvan
