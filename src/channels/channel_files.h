#pragma once

#include "channels/channel_state.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zorvan {

struct Station;

// The name of a channel file from the date and time: "dd-mm-yy__hh-mm-ss_каналы.mdb".
QString ChannelFileName(const QString& dateText, const QString& timeText);

// Writes rows 0..count − 1 into a new SQLite file with table SCANNER1 of nine
// text fields, under the first free name of `path` (path, path_2, …), in one
// transaction. Returns the path written, or the empty text with the reason in
// `error` (no file is left).
QString WriteChannelFile(const std::vector<ChannelRecord>& table, int count, const QString& path, QString& error);

// A channel file as read: only its rows, so a refused file costs no table;
// the load makes them the table.
struct LoadedChannels {
    std::vector<ChannelRecord> rows; // count rows
    int count = 0;
    bool truncated = false; // the file held more records than the table holds
    // Lines of a foreign list that were skipped or read with a change, each
    // "строка N: why" (the native file has none).
    QStringList remarks;
    // The day stamped on the rows of an imported list, which carries none
    // ("dd-mm-yy"; empty: none). The native file keeps its own dates.
    QString dateText;
};
// Reads a channel file. False, with the reason in `error`, when the file cannot
// be opened, is not SQLite, or has no SCANNER1 table of nine fields. `rowLimit`
// is the table's size (smaller only where a test needs the limit with a small file).
bool ReadChannelFile(const QString& path, LoadedChannels& out, QString& error, int rowLimit = kChannelRows);

// "сохранить базу" and "загрузить базу" (the native file or a list of another program).
void SaveChannelBase(Station& station);
void LoadChannelBase(Station& station);
// "экспорт…" of the channel list's menu: the table into a file of a chosen form.
void ExportChannelList(Station& station);

} // namespace zorvan
