/*
 * Saves the result table to an SQLite file and reads such a file back. Each record holds one table
 * row as ten frequency and level pairs plus a field that carries a header value in the first five
 * records. Writing binds one record at a time to a single reused insert; reading checks the
 * columns and collects the rows in a LoadedResults, which copyIntoTable puts into the table as a
 * separate step, so a failed read leaves the table alone.
 */
#include "bandscan/result_files.h"

#include "platform/memory_hints.h"
#include "platform/number_text.h"
#include "platform/sql_database.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace zorvan {

namespace {

constexpr int kFields = 21;      // f1, a1, …, f10, a10, nnn
constexpr int kHeaderField = 20; // nnn
constexpr int kHeaderRecords = 5;

// The order is the file format: counted from 0, list n sits in fields 2n and 2n + 1, so list 9
// fills 18 and 19. The CREATE TABLE text repeats these names and must match them.
constexpr std::array<const char*, kFields> kFieldNames = {
    "f1", "a1", "f2", "a2", "f3", "a3", "f4", "a4", "f5", "a5", "f6",
    "a6", "f7", "a7", "f8", "a8", "f9", "a9", "f10", "a10", "nnn"};

// Both values must be 0: a frequency with level 0 is still written as numbers.
bool isEmpty(const ResultCell& c) { return c.frequencyMHz == 0 && c.level == 0; }

double headerValue(const ResultFileHeader& h, int record) {
    switch (record) {
    case 0: return h.startMHz;
    case 1: return h.endMHz;
    case 2: return h.stepMHz;
    case 3: return h.resultRow;
    default: return h.bandHeight;
    }
}

// The texts of one record, formatted into buffers that stay put while the
// insert runs, so the values are bound without a copy.
class RecordTexts {
public:
    explicit RecordTexts(SqlStatement& insert)
        : insert_(insert), decimalPoint_(QLocale().decimalPoint().toStdString()) {}

    // SQL parameters count from 1, so field 20 binds ?21. Each field has its own buffer, since its
    // text must last until the whole record is inserted.
    bool setNumber(int field, double v) {
        return insert_.bindUtf8(field + 1, generalNumberUtf8(v, decimalPoint_, buffers_[field]));
    }
    bool setEmpty(int field) { return insert_.bindNull(field + 1); }

private:
    SqlStatement& insert_;
    const std::string decimalPoint_;
    char buffers_[kFields][kGeneralNumberBytes];
};

// Binds all 21 fields each time, empty ones as null, so no value of the previous record stays in
// the reused statement.
bool bindRecord(RecordTexts& texts, const ResultCell* row, int record, const ResultFileHeader& header) {
    for (int list = 0; list < ResultTable::kLists; ++list) {
        const ResultCell& c = row[list];
        const bool ok = isEmpty(c) ? texts.setEmpty(2 * list) && texts.setEmpty(2 * list + 1)
                                   : texts.setNumber(2 * list, c.frequencyMHz) && texts.setNumber(2 * list + 1, c.level);
        if (!ok) return false;
    }
    return record < kHeaderRecords ? texts.setNumber(kHeaderField, headerValue(header, record))
                                   : texts.setEmpty(kHeaderField);
}

// True when the query's columns are exactly the 21 fields in their order
// (names compared as SQL compares them, without regard to case).
bool hasResultFields(const SqlStatement& select) {
    if (select.columnCount() != kFields) return false;
    for (int i = 0; i < kFields; ++i)
        if (select.columnName(i).compare(QLatin1String(kFieldNames[i]), Qt::CaseInsensitive) != 0) return false;
    return true;
}

// A size hint for the compact list: the largest row id, which is the record
// count of every file this station wrote. Nothing when the table has none.
std::optional<long long> largestRowId(SqlDatabase& db, int rowLimit) {
    QString error;
    auto max = db.prepare("SELECT max(rowid) FROM SCANNER;", error);
    // A failure here only loses the hint; the load itself goes on.
    if (!max || !max->next() || max->isNull(0)) return std::nullopt;
    const std::optional<double> v = parseFileNumber(max->utf8(0));
    if (!v) return std::nullopt;
    // Held to rowLimit, so a huge row id in the file cannot reserve more than the table's size.
    return static_cast<long long>(std::clamp(*v, 0.0, double(rowLimit)));
}

// An unreadable field counts as 0; when both fields of a cell do, the result is the empty cell.
double cellValue(std::string_view text) { return parseFileNumber(text).value_or(0); }

} // namespace

QString writeResultFile(const ResultTable& table, const ResultFileHeader& header, const QString& path,
                        QString& error) {
    // The table has rows 0..kRows − 1; a row index outside them writes what exists.
    const int lastRow = std::clamp(header.resultRow, 0, ResultTable::kRows - 1);

    NewDatabaseFile file;
    if (!file.begin(path, error)) return QString();
    if (!file.db().exec("CREATE TABLE SCANNER (f1 TEXT, a1 TEXT, f2 TEXT, a2 TEXT, f3 TEXT, a3 TEXT, "
                        "f4 TEXT, a4 TEXT, f5 TEXT, a5 TEXT, f6 TEXT, a6 TEXT, f7 TEXT, a7 TEXT, "
                        "f8 TEXT, a8 TEXT, f9 TEXT, a9 TEXT, f10 TEXT, a10 TEXT, nnn TEXT);",
                        error))
        return QString();
    auto insert = file.db().prepare("INSERT INTO SCANNER VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                                    "?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21);",
                                    error);
    if (!insert) return QString();

    RecordTexts texts(*insert);
    // lastRow is included, so at least one record is written. With resultRow 2 the file has
    // records 0 to 2 and carries just the first three header values.
    for (int k = 0; k <= lastRow; ++k) {
        if (!bindRecord(texts, table.row(k), k, header) || !insert->run()) {
            error = insert->error();
            return QString();
        }
    }
    // Ends the statement before the commit. texts still refers to it and must not be used after
    // this.
    insert.reset();
    return file.commit(error);
}

bool readResultFile(const QString& path, LoadedResults& out, QString& error, int rowLimit) {
    rowLimit = std::clamp(rowLimit, 0, ResultTable::kRows);
    auto db = SqlDatabase::openForReading(path, error);
    if (!db) return false;
    auto select = db->prepare("SELECT * FROM SCANNER;", error);
    if (!select) {
        // A missing table gets its own message; if the table is there, the error from prepare
        // stays.
        if (db->tableColumns(QStringLiteral("SCANNER")).isEmpty())
            error = QStringLiteral("в файле нет таблицы SCANNER");
        return false;
    }
    // The cells are read by column position below, so the order matters as much as the names.
    if (!hasResultFields(*select)) {
        error = QStringLiteral("таблица SCANNER не из 21 поля f1, a1 … f10, a10, nnn");
        return false;
    }

    LoadedResults loaded;
    if (const auto rows = largestRowId(*db, rowLimit)) {
        loaded.cells.reserve(std::size_t(*rows) * ResultTable::kLists);
        preferLargePages(loaded.cells.data(), loaded.cells.capacity() * sizeof(ResultCell));
    }
    std::optional<double> rowsComplete, bandHeight;
    int r = 0;
    // The limit is tested before next(), so the record beyond it is left for the check after the
    // loop. With rowLimit 3, a file of 5 records stops at r = 3 and is marked truncated; one of 3
    // records is not.
    for (; r < rowLimit && select->next(); ++r) {
        for (int list = 0; list < ResultTable::kLists; ++list)
            loaded.cells.push_back({cellValue(select->utf8(2 * list)), cellValue(select->utf8(2 * list + 1))});
        if (r == 3) rowsComplete = parseFileNumber(select->utf8(kHeaderField));
        if (r == 4) bandHeight = parseFileNumber(select->utf8(kHeaderField));
    }
    if (r == rowLimit && select->next()) loaded.truncated = true;
    // Asked after the last next(), whose false can mean the end of the records or an error.
    if (select->failed()) {
        error = select->error();
        return false;
    }

    loaded.rowCount = r;
    if (rowsComplete) {
        loaded.hasRowsComplete = true;
        // A saved 20 in a file of 8 records becomes 7, the last row there is.
        const double top = std::max(r - 1, 0);
        loaded.rowsComplete = static_cast<float>(std::clamp(*rowsComplete, 0.0, top));
    }
    if (bandHeight) {
        loaded.hasBandHeight = true;
        loaded.bandHeight = std::clamp(*bandHeight - 0.01, 20.0, 3000.0);
    }
    out = std::move(loaded);
    return true;
}

// Every cell is written once: the loaded ones copied, the rest emptied.
void copyIntoTable(const LoadedResults& loaded, ResultTable& table) {
    // Fills the whole table through a pointer to row 0, relying on the rows lying back to back in
    // memory. Taking the smaller count keeps the copy inside cells: a rowCount of 3 copies at most
    // 30 cells.
    constexpr std::size_t kAll = std::size_t(ResultTable::kRows) * ResultTable::kLists;
    const std::size_t rows = std::size_t(std::clamp(loaded.rowCount, 0, ResultTable::kRows));
    const std::size_t copied = std::min(rows * ResultTable::kLists, loaded.cells.size());
    ResultCell* const first = table.row(0);
    std::copy_n(loaded.cells.data(), copied, first);
    std::fill(first + copied, first + kAll, ResultCell{});
}

} // namespace zorvan
