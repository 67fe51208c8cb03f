#include "sqlite_file_builder.h"

#include "fuzz_support.h"

#include <QByteArray>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace zorvan::fuzz {

namespace {

// Statements made here from the shape's names and the fixed lists below only;
// every value goes in bound.
// Built in memory and written out in one piece: a file connection costs the
// builder more than the whole table does.
struct Db {
    sqlite3* db = nullptr;
    Db() {
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            fail(__FILE__, __LINE__, "sqlite3_open_v2", QString());
    }
    void save(const QString& path) {
        sqlite3_int64 size = 0;
        unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
        if (!bytes) fail(__FILE__, __LINE__, "sqlite3_serialize", path);
        writeFile(path, std::string(reinterpret_cast<const char*>(bytes), std::size_t(size)));
        sqlite3_free(bytes);
    }
    ~Db() { sqlite3_close_v2(db); }
    void exec(const QByteArray& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString why = QString::fromUtf8(message ? message : "?");
            sqlite3_free(message);
            fail(__FILE__, __LINE__, sql.constData(), why);
        }
    }
    sqlite3_stmt* prepare(const QByteArray& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(__FILE__, __LINE__, sql.constData(), QString::fromUtf8(sqlite3_errmsg(db)));
        return stmt;
    }
};

QByteArray quoted(const QString& name) {
    QByteArray q = name.toUtf8();
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

// Number texts that have broken loaders before or could: separators, signs,
// exponents, the edges of int and double, things that only look like numbers.
const char* const kOddNumbers[] = {
    "0",        "-0",        "1",          "-1",        "145.5",      "145,5",       "145,500,1",  "1.5.5",
    " 7 ",      "+3",        "1e308",      "-1e308",    "1e309",      "1e-320",      "2147483647", "2147483648",
    "-2147483649", "4294967296", "9223372036854775807", "9223372036854775808", "-9223372036854775809",
    "1e19",     "330000",    "330001",     "330002",    "3000",       "3001",        "3002",       "-330001",
    "nan",      "NaN",       "inf",        "-inf",      "Infinity",   "0x10",        "1 000",      ("1\xc2\xa0" "000"),
    ".",        ",",         "-",          "e5",        "5e",         "0.01",        "20",         "19.99",
    "3000.01",  "3300",      "0.00049",    "999.99",    "12abc",      "абв",         "١٢٣",        "１２３",
};

QByteArray longText(FuzzedDataProvider& in) {
    static const char* const kFill[] = {"9", "ж", "1,", " ", "\xff"};
    const QByteArray unit = kFill[in.ConsumeIntegralInRange<int>(0, 4)];
    return unit.repeated(10000); // 10 000 characters at least, whatever their bytes
}

// One 10 000-character text per file is enough to show how it is read; more
// only slow every run down.
void bindValue(FuzzedDataProvider& in, const TableShape& shape, sqlite3_stmt* stmt, int parameter, bool& longTextUsed) {
    auto bindText = [&](const QByteArray& t) {
        sqlite3_bind_text(stmt, parameter, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    };
    switch (in.ConsumeIntegralInRange<int>(0, 13)) {
    case 0: sqlite3_bind_null(stmt, parameter); break;
    case 1: bindText(QByteArray("")); break;
    case 2:
    case 3:
        if (!shape.words.isEmpty()) {
            bindText(shape.words.at(in.ConsumeIntegralInRange<qsizetype>(0, shape.words.size() - 1)).toUtf8());
            break;
        }
        [[fallthrough]];
    case 4:
    case 5: bindText(kOddNumbers[in.ConsumeIntegralInRange<size_t>(0, std::size(kOddNumbers) - 1)]); break;
    case 6: { // a number as the station writes it, with either separator
        QByteArray t = QByteArray::number(in.ConsumeFloatingPoint<double>(), 'g', in.ConsumeIntegralInRange(1, 17));
        if (in.ConsumeBool()) t.replace('.', ',');
        bindText(t);
        break;
    }
    case 7: sqlite3_bind_int64(stmt, parameter, in.ConsumeIntegral<sqlite3_int64>()); break;
    case 8: sqlite3_bind_double(stmt, parameter, in.ConsumeFloatingPoint<double>()); break;
    case 9:
        if (!longTextUsed) {
            longTextUsed = true;
            bindText(longText(in));
        } else {
            sqlite3_bind_null(stmt, parameter);
        }
        break;
    case 10: { // NUL bytes inside a text
        QByteArray t = QByteArray::fromStdString(in.ConsumeRandomLengthString(16));
        t.insert(in.ConsumeIntegralInRange<qsizetype>(0, t.size()), '\0');
        bindText(t);
        break;
    }
    case 11: { // a blob where a text belongs
        const std::string b = in.ConsumeRandomLengthString(16);
        sqlite3_bind_blob(stmt, parameter, b.data(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: bindText(QByteArray::fromStdString(in.ConsumeRandomLengthString(32))); break; // any bytes, invalid UTF-8 too
    }
}

QStringList columnsFor(FuzzedDataProvider& in, const TableShape& shape) {
    QStringList c = shape.columns;
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: c.removeLast(); break;
    case 1: c << QStringLiteral("extra"); break;
    case 2: std::reverse(c.begin(), c.end()); break;
    case 3: c[in.ConsumeIntegralInRange<qsizetype>(0, c.size() - 1)] = QStringLiteral("renamed"); break;
    case 4: c = QStringList{QStringLiteral("x")}; break;
    case 5: c.first() = c.first().toUpper(); break;
    default: break;
    }
    return c;
}

const char* typeFor(FuzzedDataProvider& in) {
    static const char* const kTypes[] = {"TEXT", "TEXT", "TEXT", "TEXT", "", "INTEGER", "REAL", "BLOB", "NUMERIC"};
    return kTypes[in.ConsumeIntegralInRange<size_t>(0, std::size(kTypes) - 1)];
}

void writeDatabase(FuzzedDataProvider& in, const TableShape& shape, const QString& path) {
    Db db;
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) db.exec("PRAGMA encoding='UTF-16le'");
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) db.exec("PRAGMA page_size=512");
    db.exec("BEGIN");

    const QString table = QString::fromLatin1(shape.table);
    const int naming = in.ConsumeIntegralInRange<int>(0, 9);
    QString created = table;
    if (naming == 6) created = table.toLower();
    if (naming == 7 || naming == 8) created = QStringLiteral("other");

    const QStringList columns = columnsFor(in, shape);
    QByteArray create = "CREATE TABLE " + quoted(created) + " (";
    for (qsizetype i = 0; i < columns.size(); ++i)
        create += (i ? ", " : "") + quoted(columns[i]) + ' ' + typeFor(in);
    db.exec(create + ')');
    if (naming == 8) // the expected name is a view over the other table
        db.exec("CREATE VIEW " + quoted(table) + " AS SELECT * FROM " + quoted(created));

    QByteArray insert = "INSERT INTO " + quoted(created) + " VALUES (";
    for (qsizetype i = 0; i < columns.size(); ++i) insert += (i ? ",?" : "?");
    sqlite3_stmt* row = db.prepare(insert + ')');
    const int rows = in.ConsumeIntegralInRange<int>(0, 12);
    bool longTextUsed = false;
    int inserted = 0;
    for (int r = 0; r < rows && in.remaining_bytes() > 0; ++r, ++inserted) {
        for (int c = 1; c <= columns.size(); ++c) bindValue(in, shape, row, c, longTextUsed);
        sqlite3_step(row);
        sqlite3_reset(row);
        sqlite3_clear_bindings(row);
    }
    sqlite3_finalize(row);

    // Row ids the station never writes: far apart, negative, near the ends of int64.
    if (in.ConsumeIntegralInRange<int>(0, 15) == 15) {
        sqlite3_stmt* move = db.prepare("UPDATE " + quoted(created) + " SET rowid = ?1 - rowid");
        sqlite3_bind_int64(move, 1, in.ConsumeIntegral<sqlite3_int64>());
        sqlite3_step(move); // an id that overflows or repeats only leaves the rows where they were
        sqlite3_finalize(move);
    }

    // Rarely (a big file slows a run down a thousandfold), the file holds
    // exactly as many rows as the loader keeps, or one more: numbered in the
    // first column, the rest NULL. An input used up gives 0, never this.
    if (shape.rowLimit > 0 && in.ConsumeIntegralInRange<int>(0, 4095) == 4095) {
        const int total = shape.rowLimit + in.ConsumeIntegralInRange<int>(0, 1);
        sqlite3_stmt* fill = db.prepare("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                        "INSERT INTO " + quoted(created) + " (" + quoted(columns.first()) +
                                        ") SELECT i FROM n");
        sqlite3_bind_int(fill, 1, total - inserted);
        sqlite3_step(fill);
        sqlite3_finalize(fill);
    }
    db.exec("COMMIT");
    db.save(path);
}

// Overwrites a few bytes of a written file, or cuts it short.
void damage(FuzzedDataProvider& in, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) fail(__FILE__, __LINE__, "open", path);
    QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) return;
    const int edits = in.ConsumeIntegralInRange<int>(1, 8);
    for (int e = 0; e < edits; ++e)
        bytes[in.ConsumeIntegralInRange<qsizetype>(0, bytes.size() - 1)] = char(in.ConsumeIntegral<uint8_t>());
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0) bytes.truncate(in.ConsumeIntegralInRange<qsizetype>(0, bytes.size()));
    f.seek(0);
    f.write(bytes);
    f.resize(bytes.size());
}

} // namespace

TableShape resultFileShape(QStringList words, int rowLimit) {
    TableShape t{"SCANNER", {}, std::move(words), rowLimit};
    for (int l = 1; l <= 10; ++l) t.columns << QStringLiteral("f%1").arg(l) << QStringLiteral("a%1").arg(l);
    t.columns << QStringLiteral("nnn");
    return t;
}

void buildDatabaseFile(FuzzedDataProvider& in, const TableShape& shape, const QString& path) {
    // Every execution opens two connections; without the per-connection
    // allocation arena and the memory statistics each opens several times faster.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    (void)configured;
    QFile::remove(path);
    const int kind = in.ConsumeIntegralInRange<int>(0, 15);
    if (kind == 0) {
        writeFile(path, in.ConsumeRemainingBytesAsString());
        return;
    }
    writeDatabase(in, shape, path);
    if (kind == 1) damage(in, path);
}

FuzzedDatabaseFile::FuzzedDatabaseFile(FuzzedDataProvider& in, const TableShape& shape, const QString& name)
    : path(scratchFolder() + QLatin1Char('/') + name) {
    buildDatabaseFile(in, shape, path);
    before = fileContents(path);
}

bool FuzzedDatabaseFile::unchanged() const { return fileContents(path) == before; }

} // namespace zorvan::fuzz
