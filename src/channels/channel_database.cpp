/*
 * Stores channel rows as nine text columns of a SQLite table and rebuilds rows from them. Writing
 * turns each row into texts with fieldTexts and binds them in column order; the file counts as
 * written once the final commit returns its path. Reading checks the table's shape, builds rows
 * with rowFrom in a local result and hands that over at the very end, so a failed read leaves the
 * caller's data untouched. Both directions go by column position, so a change of order has to be
 * made in both.
 */
#include "channels/channel_files.h"

#include "channels/channel_table.h"
#include "platform/number_text.h"
#include "platform/sql_database.h"

#include <algorithm>
#include <array>

// The channel file itself, apart from the buttons that save and load it, so
// it builds and is tested (and fuzzed) without the window.
namespace zorvan {

namespace {

// CREATE TABLE, the INSERT placeholders, fieldTexts and the column indices in rowFrom must all
// agree with this number.
constexpr int kFields = 9;

QString orNull(const QString& text) { return text.isEmpty() ? QString() : text; }

// A value other than 0 or 1 gives an empty text, which recordFlag reads back as 0.
QString recordText(int recordSignal) {
    if (recordSignal == 1) return QStringLiteral("да");
    if (recordSignal == 0) return QStringLiteral("нет");
    return {};
}

int recordFlag(const QString& text) { return text == QStringLiteral("да") ? 1 : 0; }

// The nine field texts of a row, in field order.
std::array<QString, kFields> fieldTexts(const ChannelRecord& row) {
    return {generalNumber(row.number), FrequencyText(row), ChannelModeName(row.mode), ChannelFilterName(row.filter),
            SquelchPercentNumber(row.squelch), recordText(row.recordSignal), row.maxRecordTime, row.dateStamp,
            row.comment};
}

// Column 0, the stored number, is not read: rows are numbered in the order they arrive.
ChannelRecord rowFrom(const SqlStatement& s, int index) {
    ChannelRecord r;
    r.number = index; // the "№" edit and delete go by is the row index
    r.frequencyText = s.text(1);
    r.frequencyMHz = FrequencyValue(r.frequencyText);
    r.mode = ChannelModeCode(s.text(2));
    r.filter = ChannelFilterCode(s.text(3));
    // A text that is not a number counts as 0 percent.
    r.squelch = SquelchFromPercent(ReadNumber(s.text(4)).value_or(0));
    r.recordSignal = recordFlag(s.text(5));
    r.maxRecordTime = s.text(6);
    r.dateStamp = s.text(7);
    r.comment = s.text(8);
    return r;
}

} // namespace

QString ChannelFileName(const QString& dateText, const QString& timeText) {
    return dateText + QStringLiteral("__") + timeText + QStringLiteral("_каналы.mdb");
}

QString WriteChannelFile(const std::vector<ChannelRecord>& table, int count, const QString& path, QString& error) {
    NewDatabaseFile file;
    if (!file.begin(path, error)) return QString();
    SqlDatabase& db = file.db();
    if (!db.exec("CREATE TABLE SCANNER1 (\"канал\" TEXT, \"частота\" TEXT, \"модуляция\" TEXT, \"фильтр\" TEXT, "
                 "\"шумодав\" TEXT, \"запись\" TEXT, \"время\" TEXT, \"ожидание\" TEXT, \"прим\" TEXT)",
                 error))
        return QString();
    auto insert = db.prepare("INSERT INTO SCANNER1 VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", error);
    if (!insert) return QString();
    for (int k = 0; k < count && k < int(table.size()); ++k) {
        const auto fields = fieldTexts(table[size_t(k)]);
        for (int f = 0; f < kFields; ++f) insert->bind(f + 1, orNull(fields[size_t(f)]));
        if (!insert->run()) {
            error = insert->error();
            return QString();
        }
    }
    return file.commit(error);
}

bool ReadChannelFile(const QString& path, LoadedChannels& out, QString& error, int rowLimit) {
    // A caller can lower the limit but not raise it above the table's size, so the load can later
    // resize the rows to kChannelRows without losing one.
    rowLimit = std::clamp(rowLimit, 0, kChannelRows);
    auto db = SqlDatabase::openForReading(path, error);
    if (!db) return false;
    // The columns are read by position, so their count is checked first; their names are not
    // compared.
    if (db->tableColumns(QStringLiteral("SCANNER1")).size() != kFields) {
        error = QStringLiteral("нет таблицы SCANNER1 из девяти полей");
        return false;
    }
    auto select = db->prepare("SELECT * FROM SCANNER1;", error);
    if (!select) return false;
    LoadedChannels loaded;
    while (select->next()) {
        // Tested only once a further record has been fetched: with a limit of 3, a file of 3
        // records is complete and a fourth sets the flag.
        if (loaded.count == rowLimit) {
            loaded.truncated = true;
            break;
        }
        loaded.rows.push_back(rowFrom(*select, loaded.count));
        ++loaded.count;
    }
    // The loop also ends when a step fails, so the end of the data and an error are told apart
    // here.
    if (select->failed()) {
        error = select->error();
        return false;
    }
    out = std::move(loaded);
    return true;
}

} // namespace zorvan
