#pragma once

#include "channels/channel_files.h"

#include <QByteArray>
#include <QString>
#include <vector>

// SDR++'s frequency-manager list: {"bookmarks":{"name":{"frequency":Hz,
// "bandwidth":Hz,"mode":0..7}}}; its whole settings file ({"lists":{…}}) reads too.
namespace zorvan {

bool LooksLikeSdrppBookmarks(const QByteArray& head);

// Reads the bookmarks into rows by ascending frequency (a JSON object keeps no
// order). False, with the reason, when the file is not JSON or holds no
// bookmarks object; `out` is then left alone. Entries that cannot be channels
// are skipped and named in `out.remarks`.
bool ReadSdrppBookmarks(const QByteArray& bytes, LoadedChannels& out, QString& error,
                        int rowLimit = kChannelRows);

// Rows 0..count − 1, named by their comments (made unique).
QByteArray WriteSdrppBookmarks(const std::vector<ChannelRecord>& table, int count);

} // namespace zorvan
