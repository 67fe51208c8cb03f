/*
 * Checks the writer and the loader of band-scan result files against each other and against
 * outside readers. A filled table is written to a temporary folder, then read once through
 * SQLite's own API to see what lies on disk and once through the station's loader to see what
 * comes back. In the other direction, SQL statements build odd or foreign files that the loader
 * has to accept, clamp or refuse. Later tests make the write itself fail and look at what is left
 * in the folder. The default locale decides the decimal separator, so the fixture sets it before
 * each test and restores it afterwards.
 */
#include "bandscan/result_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorvan::test {
namespace {

using Field = std::optional<std::string>; // nullopt: NULL

// Field order matters: index 2l is the frequency and 2l + 1 the level of list l, counted from 0,
// and index 20 is nnn. The tests address raw records by these positions.
const std::vector<std::string> kFieldNames = {"f1", "a1", "f2", "a2", "f3", "a3", "f4", "a4", "f5", "a5", "f6",
                                              "a6", "f7", "a7", "f8", "a8", "f9", "a9", "f10", "a10", "nnn"};

// ---- an independent reader and writer: SQLite's own API, not the station's wrapper ----

struct RawFile {
    std::vector<std::string> names, types; // declared columns of SCANNER, in order
    std::vector<std::vector<Field>> records;
    std::vector<std::string> storageClasses; // every storage class met in the values
};

// It returns a value, so ASSERT macros cannot be used here. A file that does not open is recorded
// as a failure and yields an empty RawFile, which later size checks then reject.
RawFile readRaw(const QString& path) {
    RawFile raw;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when the open fails, and that handle still has to be
        // closed.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return raw;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA table_info(SCANNER)", -1, &st, nullptr);
    // In the rows of table_info, column 1 is the field's name and column 2 its declared type.
    while (sqlite3_step(st) == SQLITE_ROW) {
        raw.names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        raw.types.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    }
    sqlite3_finalize(st);
    // The order by rowid makes index k in `records` the k-th record written, which the checks of
    // the header in nnn depend on.
    sqlite3_prepare_v2(db, "SELECT * FROM SCANNER ORDER BY rowid", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Field> record;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // The type is asked for before the text is fetched, because fetching text may convert
            // the value and change the type SQLite reports.
            const int type = sqlite3_column_type(st, c);
            // Integers, reals and blobs share the name "other": the tests need to know just
            // whether something besides text and NULL was stored.
            const char* name = type == SQLITE_NULL ? "null" : type == SQLITE_TEXT ? "text" : "other";
            if (std::find(raw.storageClasses.begin(), raw.storageClasses.end(), name) == raw.storageClasses.end())
                raw.storageClasses.emplace_back(name);
            if (type == SQLITE_NULL)
                record.emplace_back(std::nullopt);
            else
                record.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        }
        raw.records.push_back(std::move(record));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return raw;
}

// Makes a database file with the given statements; values go into `insert` bound.
void makeDatabase(const QString& path, const std::vector<std::string>& statements, const std::string& insert = {},
                  const std::vector<std::vector<Field>>& rows = {}) {
    // A failed ASSERT in this helper returns from the helper alone; the calling test goes on and
    // meets the incomplete file in its own checks.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    for (const std::string& sql : statements)
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << sqlite3_errmsg(db);
    if (!insert.empty()) {
        // One transaction for the rows; otherwise SQLite would commit after each insert, which is
        // slow for long files.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        for (const auto& row : rows) {
            // SQLite counts parameters from 1, so field i is bound at i + 1. SQLITE_TRANSIENT
            // makes SQLite take its own copy of the text.
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (row[i])
                    sqlite3_bind_text(st, int(i) + 1, row[i]->c_str(), -1, SQLITE_TRANSIENT);
                else
                    sqlite3_bind_null(st, int(i) + 1);
            }
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
            // The statement must be reset before it can take new values. A reset keeps the old
            // bindings, so they are cleared too; a row with fewer fields would otherwise inherit
            // values from the row before.
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

// The exact spelling and spacing matter: tests below derive faulty schemas from this text by
// searching for pieces such as ", nnn TEXT" and replacing a fixed number of characters.
const std::string kCreateScanner = "CREATE TABLE SCANNER (f1 TEXT, a1 TEXT, f2 TEXT, a2 TEXT, f3 TEXT, a3 TEXT, "
                                   "f4 TEXT, a4 TEXT, f5 TEXT, a5 TEXT, f6 TEXT, a6 TEXT, f7 TEXT, a7 TEXT, "
                                   "f8 TEXT, a8 TEXT, f9 TEXT, a9 TEXT, f10 TEXT, a10 TEXT, nnn TEXT)";
const std::string kInsertScanner = "INSERT INTO SCANNER VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                                   "?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)";

// A result file of `count` records, made without the station's writer: record k
// has f1 = k, a1 = 1 and `nnn(k)` in field nnn.
void makeResultFile(const QString& path, int count, const std::function<Field(int)>& nnn) {
    std::vector<std::vector<Field>> rows;
    for (int k = 0; k < count; ++k) {
        // All 21 fields start as NULL, so f2 to a10 stay empty in the record.
        std::vector<Field> row(21);
        row[0] = std::to_string(k);
        row[1] = "1";
        row[20] = nnn(k);
        rows.push_back(std::move(row));
    }
    makeDatabase(path, {kCreateScanner}, kInsertScanner, rows);
}

// Hidden files are listed as well, so a temporary file left behind by a failed save shows up in
// the comparisons. Sorting by name gives the lists a fixed order.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// ---- tables ----

// A table as a sweep leaves it: rows 0..lastRow filled list by list, the last
// row only up to `slotsInLastRow` lists, levels in thousandths, whole kHz, pass
// markers of 4000 now and then. Rows past lastRow hold leftovers that must not
// be written.
void fillTable(ResultTable& table, int lastRow, int slotsInLastRow = 10) {
    table.clear();
    for (int r = 0; r <= lastRow; ++r)
        for (int l = 0; l < (r == lastRow ? slotsInLastRow : 10); ++l) {
            // n is the running number of the cell. Row 1, list index 2 gives n = 12: frequency 100
            // + 12 × 0.025 = 100.3 and level 12 × 1.2345 = 14.814.
            const int n = r * 10 + l;
            // The remainder keeps the frequency below 3300 MHz however long the table is; adding
            // 0.5 before the floor rounds to whole thousandths.
            const double f = 0.001 * std::floor(1000 * (100 + std::fmod(n * 0.025, 3200.0)) + 0.5);
            // Cell 0 is a marker too, since 0 % 97 is 0. Other levels wrap round below 4218.063.
            const double a = n % 97 == 0 ? 4000 : 0.001 * std::floor(1000 * std::fmod(n * 1.2345, 4218.063));
            table.at(r, l) = {f, a};
        }
    // Skipped when lastRow is the table's last row, as there is no row after it to hold a
    // leftover.
    if (lastRow + 1 < ResultTable::kRows) table.at(lastRow + 1, 0) = {999.999, 1};
}

// Values pass through decimal text, so exact equality is too strict. The tolerance is relative
// above 1 and absolute below: near 100 it is about 1e-10, far finer than the thousandths the
// tables hold.
bool sameValue(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(a)); }

// The loaded cells against rows 0..rows − 1 of the table; the first difference is reported.
void expectCellsMatch(const LoadedResults& loaded, const ResultTable& table, int rows) {
    // Both sizes are checked before any cell is indexed; a short load would otherwise be read past
    // its end.
    ASSERT_EQ(loaded.rowCount, rows);
    ASSERT_EQ(loaded.cells.size(), std::size_t(rows) * 10);
    for (int r = 0; r < rows; ++r)
        for (int l = 0; l < 10; ++l) {
            // The loaded cells are one flat list, ten to a row: row 2, list index 3 is cell 23.
            const ResultCell& got = loaded.cells[std::size_t(r) * 10 + l];
            const ResultCell& want = table.at(r, l);
            if (!sameValue(got.frequencyMHz, want.frequencyMHz) || !sameValue(got.level, want.level)) {
                ADD_FAILURE() << "row " << r << " list " << l + 1 << ": " << got.frequencyMHz << "/" << got.level
                              << " instead of " << want.frequencyMHz << "/" << want.level;
                // Stopping here keeps one shifted row from producing a failure message for each of
                // up to hundreds of thousands of cells.
                return;
            }
        }
}

// Pins the default locale for one test and puts the previous one back.
class ResultFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        usePoint();
    }
    void TearDown() override { QLocale::setDefault(saved_); }
    // Russian settings use a decimal comma, the United States ones below a decimal point.
    static void useComma() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    static void usePoint() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    std::unique_ptr<ResultTable> table = std::make_unique<ResultTable>();

private:
    // Its default constructor takes the default locale in force while the fixture is built, which
    // is before SetUp replaces it. TearDown relies on that order.
    QLocale saved_;
};

// ---- writing and reading back ----

TEST_F(ResultFiles, SavedTablesComeBackWholeInTheFileAndThroughTheLoad) {
    struct Case {
        const char* name;
        int lastRow;
        int slotsInLastRow;
        double bandHeight;
        bool hasRowsComplete, hasBandHeight;
    };
    // The header takes one record per value, so a short table has no room for all of it. With four
    // records the last row index still fits in the fourth, but the band height would need a fifth;
    // with one record only the start value is kept.
    const std::vector<Case> cases = {
        {"entries in several rows", 6, 3, 1000, true, true},
        {"last row index 40000", 40000, 7, 3000, true, true},
        {"five records", 4, 10, 20, true, true},
        {"four records", 3, 10, 1500, true, false},
        {"one record", 0, 2, 3000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillTable(*table, c.lastRow, c.slotsInLastRow);
        const ResultFileHeader header{100, 101, 0.025, c.lastRow, c.bandHeight};
        QString error;
        const QString file = path(c.name) + ".mdb";
        // The writer returns the path it really used. Each case has its own file name, so here
        // that must be the path asked for.
        ASSERT_EQ(writeResultFile(*table, header, file, error), file) << error.toStdString();

        const RawFile raw = readRaw(file);
        EXPECT_EQ(raw.names, kFieldNames);
        EXPECT_EQ(raw.types, std::vector<std::string>(21, "TEXT"));
        ASSERT_EQ(raw.records.size(), std::size_t(c.lastRow) + 1);
        for (const auto& s : raw.storageClasses) EXPECT_TRUE(s == "text" || s == "null") << s;
        // Lists past the last slot of the last row are empty fields.
        const auto& last = raw.records.back();
        // With three slots filled the check starts at l = 3, that is at fields 6 and 7, f4 and a4.
        // Both halves of an empty slot must be NULL, not "0".
        for (int l = c.slotsInLastRow; l < 10; ++l) EXPECT_FALSE(last[2 * l] || last[2 * l + 1]) << "list " << l + 1;
        // The header in nnn of the first five records, nothing after them.
        const std::vector<Field> nnn = {"100", "101", "0.025", std::to_string(c.lastRow),
                                        QString::number(c.bandHeight).toStdString()};
        for (std::size_t k = 0; k < raw.records.size(); ++k)
            EXPECT_EQ(raw.records[k][20], k < 5 ? nnn[k] : Field{}) << "record " << k;

        LoadedResults loaded;
        ASSERT_TRUE(readResultFile(file, loaded, error)) << error.toStdString();
        expectCellsMatch(loaded, *table, c.lastRow + 1);
        EXPECT_FALSE(loaded.truncated);
        EXPECT_EQ(loaded.hasRowsComplete, c.hasRowsComplete);
        if (c.hasRowsComplete) { EXPECT_EQ(loaded.rowsComplete, float(c.lastRow)); }
        EXPECT_EQ(loaded.hasBandHeight, c.hasBandHeight);
        // The loader gives the height back less 0.01 but not below 20: 1000 becomes 999.99, while
        // 20 would become 19.99 and is held at 20.
        if (c.hasBandHeight) { EXPECT_DOUBLE_EQ(loaded.bandHeight, std::max(20.0, c.bandHeight - 0.01)); }
    }
}

// The fixture's table is new and untouched here. A last row index of 0 still means one record, so
// the start value has a place to go, while the end, step and later values find none.
TEST_F(ResultFiles, AnEmptyTableIsOneRecordHoldingTheStartValue) {
    const ResultFileHeader header{145.525, 0, 0.0125, 0, 3000};
    QString error;
    ASSERT_FALSE(writeResultFile(*table, header, path("empty.mdb"), error).isEmpty()) << error.toStdString();
    const RawFile raw = readRaw(path("empty.mdb"));
    ASSERT_EQ(raw.records.size(), 1u);
    std::vector<Field> expected(21);
    expected[20] = "145.525";
    EXPECT_EQ(raw.records[0], expected);

    LoadedResults loaded;
    ASSERT_TRUE(readResultFile(path("empty.mdb"), loaded, error));
    EXPECT_EQ(loaded.rowCount, 1);
    for (const ResultCell& c : loaded.cells) EXPECT_TRUE(c.frequencyMHz == 0 && c.level == 0);
    EXPECT_FALSE(loaded.hasRowsComplete || loaded.hasBandHeight || loaded.truncated);
}

// Every value is the general number text with the separator of the regional
// settings; a cell with a frequency keeps a level of 0 as "0".
TEST_F(ResultFiles, NumbersAreWrittenAsTextsWithTheLocaleSeparator) {
    table->at(0, 0) = {145.525, 12.345};
    // A computed product in place of the literal 100.025: if it carries a rounding error in its
    // last binary digits, the text must not show it.
    table->at(0, 1) = {0.001 * 100025, 4000};
    table->at(0, 2) = {3300, 0};
    table->at(1, 0) = {0.01, 4218.063};
    // With last row index 1 there are two records, so only 0.01 and 3300 of this header reach the
    // file.
    const ResultFileHeader header{0.01, 3300, 0.0125, 1, 999.99};
    struct Case {
        const char* locale;
        std::vector<Field> record0, record1;
    };
    const std::vector<Case> cases = {
        {"point",
         {"145.525", "12.345", "100.025", "4000", "3300", "0", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "0.01"},
         {"0.01", "4218.063", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "3300"}},
        {"comma",
         {"145,525", "12,345", "100,025", "4000", "3300", "0", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "0,01"},
         {"0,01", "4218,063", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "3300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        std::string(c.locale) == "comma" ? useComma() : usePoint();
        QString error;
        // Both rounds ask for the same name. The second finds it taken and gets a numbered one, so
        // the file is read back through the returned path and not through form.mdb.
        const QString file = writeResultFile(*table, header, path("form.mdb"), error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        const RawFile raw = readRaw(file);
        ASSERT_EQ(raw.records.size(), 2u);
        EXPECT_EQ(raw.records[0], c.record0);
        EXPECT_EQ(raw.records[1], c.record1);
    }
}

TEST_F(ResultFiles, AFileWrittenWithACommaLoadsUnderAPointLocale) {
    fillTable(*table, 12, 4);
    useComma();
    QString error;
    const QString file = writeResultFile(*table, {100, 101, 0.025, 12, 1000}, path("comma.mdb"), error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    // Makes sure the file really holds commas; without that, loading it under the point locale
    // would prove nothing. Record 2 carries the step.
    ASSERT_EQ(readRaw(file).records[2][20], Field("0,025"));

    usePoint();
    LoadedResults loaded;
    ASSERT_TRUE(readResultFile(file, loaded, error)) << error.toStdString();
    // Last row index 12 means 13 rows, since rows count from 0.
    expectCellsMatch(loaded, *table, 13);
    EXPECT_DOUBLE_EQ(loaded.bandHeight, 999.99);

    // And the other way round.
    const QString pointFile = writeResultFile(*table, {100, 101, 0.025, 12, 1000}, path("point.mdb"), error);
    useComma();
    LoadedResults again;
    ASSERT_TRUE(readResultFile(pointFile, again, error)) << error.toStdString();
    expectCellsMatch(again, *table, 13);
}

// The sqlite3 command, a reader that shares nothing with the station, sees the
// table, its fields in order and every record.
TEST_F(ResultFiles, TheSqliteCommandSeesTheTableAndItsFields) {
    fillTable(*table, 40000, 5);
    QString error;
    const QString file = writeResultFile(*table, {100, 101, 0.025, 40000, 3000}, path("cli.mdb"), error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    // The command's default output separates columns with "|" and rows with line breaks, the form
    // the expected texts are built in. Trimming removes the final line break.
    const auto sqlite3Command = [&](const QString& sql) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, sql});
        EXPECT_TRUE(p.waitForFinished(30000)) << "sqlite3 did not run";
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    QStringList expected;
    for (std::size_t i = 0; i < kFieldNames.size(); ++i)
        expected << QStringLiteral("%1|%2|TEXT").arg(i).arg(QString::fromStdString(kFieldNames[i]));
    EXPECT_EQ(sqlite3Command(QStringLiteral("SELECT cid, name, type FROM pragma_table_info('SCANNER');")),
              expected.join('\n'));
    EXPECT_EQ(sqlite3Command(QStringLiteral("SELECT count(*) FROM SCANNER;")), QStringLiteral("40001"));
    // A single name in sqlite_master means that the writer left no index or second table in the
    // file.
    EXPECT_EQ(sqlite3Command(QStringLiteral("SELECT name FROM sqlite_master;")), QStringLiteral("SCANNER"));
    // Row ids start at 1, so rowid 4 is the fourth header value, the last row index.
    EXPECT_EQ(sqlite3Command(QStringLiteral("SELECT nnn FROM SCANNER WHERE rowid = 4;")), QStringLiteral("40000"));
}

// ---- loading files the station did not write ----

TEST_F(ResultFiles, FilesWithoutAResultTableFailAndLeaveTheLoadUntouched) {
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Each variant differs from the right schema in one respect: a field missing, two in the wrong
    // order, one renamed or one too many. The replaced lengths match the searched texts, for
    // example 10 characters for ", nnn TEXT".
    std::string twentyFields = kCreateScanner;
    twentyFields.replace(twentyFields.find(", nnn TEXT"), 10, "");
    std::string swapped = kCreateScanner;
    swapped.replace(swapped.find("f1 TEXT, a1 TEXT"), 16, "a1 TEXT, f1 TEXT");
    std::string renamed = kCreateScanner;
    renamed.replace(renamed.find("nnn TEXT"), 8, "nn TEXT");
    std::string extra = kCreateScanner;
    extra.replace(extra.find("nnn TEXT"), 8, "nnn TEXT, x TEXT");

    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // The name of a case is also the name of the file its function makes. "missing" makes none,
    // and "empty file" is a special case because SQLite opens a file of zero bytes as a database
    // without tables.
    const std::vector<Case> cases = {
        {"garbage", [&] { write("garbage", QByteArray(4096, '\x5a')); }},
        {"text", [&] { write("text", "f1;a1;nnn\n145,5;12;100\n"); }},
        {"missing", [] {}},
        {"empty file", [&] { write("empty file", QByteArray()); }},
        {"channel table only", [&] { makeDatabase(path("channel table only"), {"CREATE TABLE SCANNER1 (f TEXT)"}); }},
        {"twenty fields", [&] { makeDatabase(path("twenty fields"), {twentyFields}); }},
        {"fields swapped", [&] { makeDatabase(path("fields swapped"), {swapped}); }},
        {"field renamed", [&] { makeDatabase(path("field renamed"), {renamed}); }},
        {"extra field", [&] { makeDatabase(path("extra field"), {extra}); }},
        {"a folder", [&] { ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a folder"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // The result is filled with values no load would give by chance, so a loader that clears
        // or partly fills its output before failing is noticed.
        LoadedResults out;
        out.rowCount = 1;
        out.cells.assign(10, ResultCell{7, 7});
        out.hasBandHeight = true;
        out.bandHeight = 77;
        QString error;
        EXPECT_FALSE(readResultFile(path(c.name), out, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(out.rowCount, 1);
        ASSERT_EQ(out.cells.size(), 10u);
        EXPECT_EQ(out.cells[3].frequencyMHz, 7);
        EXPECT_TRUE(out.hasBandHeight);
        EXPECT_EQ(out.bandHeight, 77);
    }
}

// A file whose end was cut off fails while its records are read; nothing of it
// reaches the caller.
TEST_F(ResultFiles, AFileCutShortFailsWithoutAHalfLoad) {
    fillTable(*table, 40000);
    QString error;
    const QString file = writeResultFile(*table, {100, 101, 0.025, 40000, 3000}, path("cut.mdb"), error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    ASSERT_TRUE(QFile::resize(file, QFileInfo(file).size() / 2));
    LoadedResults out;
    // A marker value: it must survive the failed load, and the cell list must stay empty even if
    // some records could be read before the failure.
    out.rowCount = 3;
    EXPECT_FALSE(readResultFile(file, out, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(out.rowCount, 3);
    EXPECT_TRUE(out.cells.empty());
}

TEST_F(ResultFiles, CellsThatAreNotFiniteNumbersStayEmpty) {
    // The fields come in pairs of frequency and level, with "100" last for nnn. The faulty texts
    // stand in the frequency places, and each has its own level beside it to show which pair is
    // which.
    const std::vector<Field> record = {"145,5", "12.5",  "inf", "3",    "nan", "4",      "1e999",
                                       "5",     "abc",   "6",   "",     "7",   std::nullopt, "8",
                                       " 3300 ", "-0,25", "1,000.5", "9", "1E+3", "4000", "100"};
    makeDatabase(path("odd.mdb"), {kCreateScanner}, kInsertScanner, {record});
    LoadedResults loaded;
    QString error;
    ASSERT_TRUE(readResultFile(path("odd.mdb"), loaded, error)) << error.toStdString();
    ASSERT_EQ(loaded.rowCount, 1);
    // Each field is judged by itself: "inf" gives frequency 0, yet its level 3 is kept. A decimal
    // comma, surrounding blanks and an exponent are accepted, so " 3300 " is 3300 and "1E+3" is
    // 1000; "1,000.5" with both separators is not a number.
    const std::vector<std::pair<double, double>> expected = {{145.5, 12.5}, {0, 3},  {0, 4},     {0, 5}, {0, 6},
                                                             {0, 7},        {0, 8},  {3300, -0.25}, {0, 9}, {1000, 4000}};
    for (int l = 0; l < 10; ++l) {
        SCOPED_TRACE(l + 1);
        EXPECT_EQ(loaded.cells[l].frequencyMHz, expected[l].first);
        EXPECT_EQ(loaded.cells[l].level, expected[l].second);
    }
}

// Files made elsewhere that still hold the table: names in another case, numbers
// stored as numbers, and a table with gaps in its row ids.
TEST_F(ResultFiles, ForeignFilesWithTheSameTableLoad) {
    std::string lower = kCreateScanner;
    lower.replace(lower.find("SCANNER"), 7, "scanner");
    lower.replace(lower.find("f1 TEXT"), 7, "F1 TEXT");
    makeDatabase(path("foreign.mdb"),
                 {lower, "INSERT INTO scanner (F1, a1, nnn) VALUES (145.5, 12, 100)",
                  "INSERT INTO scanner (rowid, F1, a1, nnn) VALUES (1000000, 146, 13, 101)"});
    LoadedResults loaded;
    QString error;
    ASSERT_TRUE(readResultFile(path("foreign.mdb"), loaded, error)) << error.toStdString();
    ASSERT_EQ(loaded.rowCount, 2);
    EXPECT_EQ(loaded.cells[0].frequencyMHz, 145.5);
    EXPECT_EQ(loaded.cells[0].level, 12);
    // The second record has row id 1000000 but lands in row 1, whose first cell is number 10:
    // records are placed by their order, not by their ids.
    EXPECT_EQ(loaded.cells[10].frequencyMHz, 146);
    EXPECT_EQ(loaded.cells[10].level, 13);
}

TEST_F(ResultFiles, HeaderValuesAreClampedToWhatTheViewCanUse) {
    struct Case {
        const char* name;
        int records;
        Field row3, row4;
        std::optional<float> rowsComplete;
        std::optional<double> bandHeight;
    };
    // The row index is limited to 0 .. records − 1, so 330000 in a file of 40 records becomes 39.
    // For the height, 0.01 is taken off first and the result then limited to 20 .. 3000: "3000"
    // gives 2999.99, but "1E+300" gives 3000. A text that is not a finite number counts as absent,
    // not as 0.
    const std::vector<Case> cases = {
        {"as saved", 5, "4", "1000", 4.0f, 999.99},
        {"comma", 10, "7,5", "1000,5", 7.5f, 1000.49},
        {"huge", 5, "1E+300", "1E+300", 4.0f, 3000},
        {"row beyond the file", 40, "330000", "1500", 39.0f, 1499.99},
        {"negative", 5, "-5", "-5", 0.0f, 20},
        {"smallest band", 5, "0", "20", 0.0f, 20},
        {"largest band", 5, "2", "3000", 2.0f, 2999.99},
        {"not numbers", 5, "abc", "", std::nullopt, std::nullopt},
        {"not finite", 5, "nan", "-inf", std::nullopt, std::nullopt},
        {"empty fields", 5, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"four records", 4, "3", "1000", 3.0f, std::nullopt},
        {"three records", 3, "2", "1000", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        // Only records 3 and 4 vary; the remaining ones hold "1" in nnn, so a loader that took its
        // header value from a wrong record would give 1.
        makeResultFile(file, c.records, [&](int k) { return k == 3 ? c.row3 : k == 4 ? c.row4 : Field("1"); });
        LoadedResults loaded;
        QString error;
        ASSERT_TRUE(readResultFile(file, loaded, error)) << error.toStdString();
        EXPECT_EQ(loaded.rowCount, c.records);
        EXPECT_EQ(loaded.hasRowsComplete, c.rowsComplete.has_value());
        if (c.rowsComplete) { EXPECT_EQ(loaded.rowsComplete, *c.rowsComplete); }
        EXPECT_EQ(loaded.hasBandHeight, c.bandHeight.has_value());
        if (c.bandHeight) { EXPECT_DOUBLE_EQ(loaded.bandHeight, *c.bandHeight); }
    }
}

TEST_F(ResultFiles, MoreRecordsThanTheTableHoldsLoadTheFirstOnes) {
    struct Case {
        int records;
        bool truncated;
    };
    // The two sizes lie on either side of the limit: a file that fills the table exactly is not
    // truncated, one with four records more is.
    for (const Case& c : std::vector<Case>{{ResultTable::kRows, false}, {ResultTable::kRows + 4, true}}) {
        SCOPED_TRACE(c.records);
        const QString file = path("big") + QString::number(c.records);
        // SQLite generates the records itself, with i running from 0 to records − 1 and stored as
        // f1. A row's frequency therefore names the record it came from. Record 3 claims 999999 as
        // its last row index to test the limit at full size.
        makeDatabase(file, {kCreateScanner, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                                std::to_string(c.records - 1) +
                                                ") INSERT INTO SCANNER (f1, a1, nnn) SELECT i, '1', "
                                                "CASE WHEN i = 3 THEN '999999' ELSE NULL END FROM n"});
        LoadedResults loaded;
        QString error;
        ASSERT_TRUE(readResultFile(file, loaded, error)) << error.toStdString();
        EXPECT_EQ(loaded.rowCount, ResultTable::kRows);
        EXPECT_EQ(loaded.truncated, c.truncated);
        ASSERT_EQ(loaded.cells.size(), std::size_t(ResultTable::kRows) * 10);
        // The last row must hold record kRows − 1, which shows that the surplus was dropped from
        // the end and not from the beginning.
        EXPECT_EQ(loaded.cells[std::size_t(ResultTable::kRows - 1) * 10].frequencyMHz, ResultTable::kRows - 1);
        EXPECT_EQ(loaded.rowsComplete, float(ResultTable::kRows - 1));

        copyIntoTable(loaded, *table);
        EXPECT_EQ(table->at(ResultTable::kRows - 1, 0).frequencyMHz, ResultTable::kRows - 1);
    }
}

// The load replaces the whole table: loaded rows copied, every other cell emptied.
TEST_F(ResultFiles, CopyIntoTableReplacesEveryCell) {
    // No cell is left at 0, so any cell the copy passes over is found afterwards.
    for (int r = 0; r < ResultTable::kRows; ++r)
        for (int l = 0; l < 10; ++l) table->at(r, l) = {1, 1};
    LoadedResults loaded;
    loaded.rowCount = 2;
    // Twenty cells make the two rows announced in rowCount; cell 13, for example, is row 1, list
    // index 3, with frequency 113.
    for (int i = 0; i < 20; ++i) loaded.cells.push_back({100.0 + i, double(i)});
    copyIntoTable(loaded, *table);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(table->at(i / 10, i % 10).frequencyMHz, 100.0 + i);
    // Counting first and checking once gives a single failure message instead of one for each
    // leftover cell.
    int leftovers = 0;
    for (int r = 2; r < ResultTable::kRows; ++r)
        for (int l = 0; l < 10; ++l) leftovers += table->at(r, l).frequencyMHz != 0 || table->at(r, l).level != 0;
    EXPECT_EQ(leftovers, 0);
}

// ---- writes that fail ----

TEST_F(ResultFiles, ATakenNameGetsTheNextNumber) {
    fillTable(*table, 3);
    QString error;
    const ResultFileHeader header{100, 101, 0.025, 3, 3000};
    EXPECT_EQ(writeResultFile(*table, header, path("15-12-26__08-00-00.mdb"), error), path("15-12-26__08-00-00.mdb"));
    // Changes the first cell from 100 to 433.075 so that the two files can be told apart: the
    // older one must keep its content.
    table->at(0, 0) = {433.075, 1};
    EXPECT_EQ(writeResultFile(*table, header, path("15-12-26__08-00-00.mdb"), error), path("15-12-26__08-00-00_2.mdb"));
    EXPECT_EQ(readRaw(path("15-12-26__08-00-00.mdb")).records[0][0], Field("100"));
    EXPECT_EQ(readRaw(path("15-12-26__08-00-00_2.mdb")).records[0][0], Field("433.075"));
    // The list includes hidden files, so this also shows that no temporary file is left after two
    // successful saves.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"15-12-26__08-00-00.mdb", "15-12-26__08-00-00_2.mdb"}));
}

TEST_F(ResultFiles, AFolderThatCannotHoldTheFileGivesTheReasonAndNoFile) {
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    fillTable(*table, 3);
    // One folder does not exist, the other path runs through an ordinary file. Both must fail with
    // a reason, and the loader's counterpart of a missing folder, creating it, is not expected.
    for (const char* name : {"missing/r.mdb", "plain/r.mdb"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_TRUE(writeResultFile(*table, {100, 101, 0.025, 3, 3000}, path(name), error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{"plain"});
}

TEST_F(ResultFiles, AFullDiskLeavesNoFile) {
    fillTable(*table, 40000);
    // A limit on file size stands in for the full disk: once a file of this process reaches 256
    // KiB, further writes to it fail. The table of 40001 rows needs far more than that.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
    rlimit limited = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again.
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const QString written = writeResultFile(*table, {100, 101, 0.025, 40000, 3000}, path("full.mdb"), error);
    // Limit and signal handling are put back before the checks, so a failed check cannot leave
    // later tests running under them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

// A save killed while it writes (power cut, kill -9) never leaves a file under
// the final name: at most the hidden temporary file remains.
TEST_F(ResultFiles, ASaveKilledHalfWayLeavesNothingUnderTheFinalName) {
    // The largest table makes the save last longer, which gives the parent time to catch it half
    // way.
    fillTable(*table, ResultTable::kRows - 1);
    const QString file = path("killed.mdb");
    // The child gets its own copy of the filled table and shares just the folder on disk with the
    // parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QString error;
        writeResultFile(*table, {100, 101, 0.025, ResultTable::kRows - 1, 3000}, file, error);
        // Ends the child without running destructors or the test framework's exit code; otherwise
        // its copy of the fixture could remove the temporary folder the parent is still watching.
        _exit(0);
    }
    // Wait until the save has written a good part of its file, then kill it.
    bool writing = false;
    // Waits at most about 30 seconds, 6000 rounds of 5 ms, so a save that does not start cannot
    // hang the test.
    for (int i = 0; i < 6000 && !writing; ++i) {
        for (const QString& name : filesIn(dir.path()))
            if (name.startsWith(QStringLiteral(".killed.mdb")) && QFileInfo(dir.filePath(name)).size() > (4 << 20))
                writing = true;
        if (!writing) QThread::msleep(5);
    }
    // The kill comes before the check of `writing`, so the child is ended and collected even when
    // the wait ran out.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(writing) << "the save never got under way";
    // If the child finished by itself first, its status shows a normal exit and the test fails
    // here, because a completed save would say nothing about an interrupted one.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before it was killed";

    for (const QString& name : filesIn(dir.path())) EXPECT_TRUE(name.startsWith('.')) << name.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
} // namespace zorvan::test
