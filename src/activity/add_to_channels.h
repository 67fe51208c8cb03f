#pragma once

#include "activity/activity_record.h"

#include <QDateTime>
#include <vector>

namespace zorvan {

struct Station;

// A frequency to keep as a channel, with how it was heard.
struct FoundFrequency {
    double frequencyMHz = 0;
    int mode = 0;   // channel mode number, 0 unknown
    int filter = 0; // channel filter number 1..5, 0 unknown
    double squelch = 0;
    QDateTime heardAt;
};

FoundFrequency FoundFromRecord(const ActivityRecord& record);
// The marked frequency of the spectrum, heard with the settings of the plan
// range it lies in (else as the receiver is set now).
FoundFrequency FoundAtMark(const Station& station);

// "добавить в каналы": one channel per frequency, record off, comment
// "!найдено ДД.ММ.ГГ ЧЧ:ММ". A frequency within half its filter width of a
// channel already there is not added again; a full table gives its message
// and stops. The status text says what was done.
void AddFoundToChannels(Station& station, const std::vector<FoundFrequency>& found);

} // namespace zorvan
