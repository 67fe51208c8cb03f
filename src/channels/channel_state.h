#pragma once

#include <QString>
#include <vector>

namespace zorvan {

// One memory channel. The spectrum reads the frequency and the record flag to
// mark the channels; the channel table adds the other columns.
struct ChannelRecord {
    double frequencyMHz = 0; // 0: no frequency, no mark
    int recordSignal = 0;    // 1: scanned and recorded
};

struct ChannelState {
    std::vector<ChannelRecord> channelTable = std::vector<ChannelRecord>(3001);
    int channelCount = 0;
    int listTop = 0;
    int listEnd = 0;
};

} // namespace zorvan
