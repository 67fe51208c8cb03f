#pragma once

#include "bandscan/result_table.h"

#include <QString>

#include <vector>

namespace zorvan {

// The five values a result file keeps in field `nnn` of its first five records.
struct ResultFileHeader {
    double startMHz = 0;   // record 0
    double endMHz = 0;     // record 1
    double stepMHz = 0;    // record 2
    int resultRow = 0;     // record 3: index of the last row written
    double bandHeight = 0; // record 4
};

// Writes rows 0..header.resultRow of `table` into a new SQLite file with table
// SCANNER (f1, a1, …, f10, a10, nnn) under the first free name of `path`
// (path, path_2, …). Numbers are written as texts with the decimal separator
// of the current locale; empty cells as empty fields. Returns the path
// written, or the empty text with the reason in `error` (no file is left).
QString writeResultFile(const ResultTable& table, const ResultFileHeader& header, const QString& path,
                        QString& error);

// A result file as read, before it goes into the table. Rows are kept compact
// (only the rows of the file), so a load never needs a second full-size table.
struct LoadedResults {
    std::vector<ResultCell> cells; // rowCount × 10 cells, row by row
    int rowCount = 0;
    bool truncated = false;         // the file had more records than the table holds
    bool hasRowsComplete = false;   // record 3 was there and held a number
    float rowsComplete = 0;         // clamped to 0 … rowCount − 1
    bool hasBandHeight = false;     // record 4 was there and held a number
    double bandHeight = 0;          // the saved value − 0.01, clamped to 20 … 3000
};

// Reads a result file. False, with the reason in `error`, when the file cannot
// be opened, is not SQLite, or has no SCANNER table of the 21 fields; `out` is
// then untouched. Numbers are read with either decimal separator; a field that
// is not a finite number leaves its cell empty. `rowLimit` is the table's size
// (smaller only where a test needs the limit with a small file).
bool readResultFile(const QString& path, LoadedResults& out, QString& error, int rowLimit = ResultTable::kRows);

// Puts loaded rows into the table: clears it, then copies rows 0..rowCount − 1.
void copyIntoTable(const LoadedResults& loaded, ResultTable& table);

} // namespace zorvan
