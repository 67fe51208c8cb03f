#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns fuzz input into a database file for the loaders: mostly a real SQLite
// file whose table is the expected one or a near miss (other name, a view,
// missing, extra or renamed columns, other column types, UTF-16 text, odd row
// ids), filled with odd values (NULL, empty, non-numeric, Cyrillic, NUL bytes,
// 10 000 characters, huge and tiny numbers, integers, reals, blobs, invalid
// UTF-8), rarely with as many rows as the loader keeps or one more; now and
// then a valid file with bytes overwritten, or the raw bytes alone.
namespace zorvan::fuzz {

struct TableShape {
    const char* table;      // "SCANNER"
    QStringList columns;    // in their order
    QStringList words;      // texts the loader looks for ("да", "NFM", …)
    int rowLimit = 0;       // rows the loader keeps; a file may hold one more
};

// The table of a result file: SCANNER (f1, a1, …, f10, a10, nnn).
TableShape resultFileShape(QStringList words, int rowLimit);

// Writes the file at `path` (replacing it).
void buildDatabaseFile(FuzzedDataProvider& in, const TableShape& shape, const QString& path);

// The harness of a loader target: the file the input describes, built as
// `name` in the scratch folder, and its bytes as built, since reading a file
// must leave it as it was.
struct FuzzedDatabaseFile {
    FuzzedDatabaseFile(FuzzedDataProvider& in, const TableShape& shape, const QString& name);
    // The file still holds the bytes it was built with.
    bool unchanged() const;

    QString path;
    QByteArray before;
};

} // namespace zorvan::fuzz
