#pragma once

#include "channels/channel_files.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The one place that tells the channel list forms apart: by the type chosen in
// a dialog, the file name's ending and the file's first bytes.
namespace zorvan {

enum class ChannelFormat { Unknown, Native, Chirp, Sdrpp, Gqrx };

// The type list of the load and export dialogs, "Description (*.ext)" joined
// by ";;", the native form first; the load adds "all files".
QString ChannelTypeList(bool withAllFiles);
// The form of a type list entry; Unknown for "all files" or none.
ChannelFormat FormatOfType(const QString& type);

// Which form a file is in: a ".mdb" ending is native, ".json" SDR++, ".csv"
// CHIRP unless the gqrx type is chosen or the file starts with gqrx's layout;
// any other name goes by its first bytes, then by the type chosen.
ChannelFormat PickChannelFormat(const QString& path, const QString& chosenType, const QByteArray& head);

// Reads a channel list in any of the forms. False, with the reason in `error`,
// when the file cannot be read or is in none of them; `out` is then left alone.
bool ReadChannelList(const QString& path, const QString& chosenType, LoadedChannels& out, QString& error,
                     int rowLimit = kChannelRows);

// The form an export is written in: the ending of a typed name, else the type chosen.
ChannelFormat ExportFormat(const QString& path, const QString& chosenType);
// The path with the form's ending added when it has none of the list endings.
QString WithFormatEnding(const QString& path, ChannelFormat format);
// Writes rows 0..count − 1 in a foreign form, replacing the file only once the
// whole list is written. The path written, or the empty text with the reason.
QString WriteChannelList(ChannelFormat format, const std::vector<ChannelRecord>& table, int count,
                         const QString& path, QString& error);

} // namespace zorvan
