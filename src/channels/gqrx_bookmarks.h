#pragma once

#include "channels/channel_files.h"

#include <QByteArray>
#include <QString>
#include <vector>

// gqrx's bookmarks.csv: a tag section, a blank line, then
// "# Frequency ; Name ; Modulation ; Bandwidth; Tags" and one bookmark a line,
// fields split by ";", frequencies and bandwidths in hertz.
namespace zorvan {

// Whether a file's first bytes start with that layout (a "# Tag name" or
// "# Frequency" line first).
bool LooksLikeGqrxBookmarks(const QByteArray& head);

// Reads the bookmarks into rows in file order. False, with the reason, when
// the file does not have that layout; `out` is then left alone. Lines that
// cannot be channels are skipped and named in `out.remarks`.
bool ReadGqrxBookmarks(const QByteArray& bytes, LoadedChannels& out, QString& error,
                       int rowLimit = kChannelRows);

// Rows 0..count − 1; channels marked for recording carry the tag "запись".
QByteArray WriteGqrxBookmarks(const std::vector<ChannelRecord>& table, int count);

} // namespace zorvan
