#pragma once

#include "channels/channel_files.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// The property the readers of other programs' channel lists share: any file
// either loads into rows the channel table can hold, within the row limit,
// or is refused with a reason and nothing loaded; and what loaded, written in
// the same form and read again, comes back the same.
namespace zorvan::fuzz {

using ListReader = bool (*)(const QByteArray&, LoadedChannels&, QString&, int);
using ListWriter = QByteArray (*)(const std::vector<ChannelRecord>&, int);

// The loaders' row limit here, so that lists at the limit and past it stay small.
inline constexpr int kListRowLimit = 8;

// `keepsOrder` false is SDR++'s list: it holds no order (rows are compared in
// any order), names are keys (comments are compared only when no two rows
// would be written under one name), and a channel without a mode is written
// as RAW, which reads back as AM.
void FuzzChannelList(const uint8_t* data, size_t size, ListReader read, ListWriter write, bool keepsOrder);

} // namespace zorvan::fuzz
