#pragma once

#include "channels/channel_files.h"

#include <QByteArray>
#include <QString>
#include <vector>

// CHIRP's generic CSV list: a "Location,…" header naming the columns, one
// memory a line.
namespace zorvan {

// Whether a file's first bytes start like one (BOM and "#" lines skipped).
bool LooksLikeChirpCsv(const QByteArray& head);

// Reads the memories of a CHIRP CSV file into rows in file order. False, with
// the reason, when it has no "Location" header or no Location or Frequency
// column; `out` is then left alone. Lines that cannot be channels are skipped
// and named in `out.remarks`.
bool ReadChirpCsv(const QByteArray& bytes, LoadedChannels& out, QString& error, int rowLimit = kChannelRows);

// Rows 0..count − 1 with the full current header, CR LF line ends.
QByteArray WriteChirpCsv(const std::vector<ChannelRecord>& table, int count);

} // namespace zorvan
