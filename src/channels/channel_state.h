#pragma once

#include <QString>
#include <vector>

namespace zorvan {

// One memory channel; the fields come with the channel table.
struct ChannelRecord {};

struct ChannelState {
    std::vector<ChannelRecord> channelTable = std::vector<ChannelRecord>(3001);
    int channelCount = 0;
    int listTop = 0;
    int listEnd = 0;
};

} // namespace zorvan
