#include "bandscan/result_files.h"
#include "platform/number_text.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <sqlite3.h>

using namespace zorvan;

namespace {

// A full table as a long sweep leaves it: 330 001 rows of ten entries, whole
// kHz frequencies, levels in thousandths, a pass marker of 4000 now and then,
// and every seventh cell empty.
const ResultTable& fullTable() {
    static const std::unique_ptr<ResultTable> table = [] {
        auto t = std::make_unique<ResultTable>();
        for (int r = 0; r < ResultTable::kRows; ++r)
            for (int l = 0; l < ResultTable::kLists; ++l) {
                const long long n = 10LL * r + l;
                if (n % 7 == 3) continue;
                const double f = 0.001 * std::floor(1000 * (0.01 + std::fmod(n * 0.0125, 3299.99)) + 0.5);
                const double a = n % 97 == 0 ? 4000 : 0.001 * std::floor(1000 * std::fmod(n * 1.2345, 4218.063));
                t->at(r, l) = {f, a};
            }
        return t;
    }();
    return *table;
}

constexpr ResultFileHeader kHeader{0.01, 3300, 0.0125, ResultTable::kRows - 1, 20};

// The texts of every field of the full table, made before the bare insert runs,
// so it measures SQLite alone. An empty view stands for NULL.
struct Texts {
    std::vector<char> bytes;
    std::vector<std::uint32_t> start, length;
};

const Texts& fullTableTexts() {
    static const Texts texts = [] {
        Texts t;
        const std::string decimalPoint = QLocale().decimalPoint().toStdString();
        const ResultTable& table = fullTable();
        const auto add = [&](std::string_view s) {
            t.start.push_back(std::uint32_t(t.bytes.size()));
            t.length.push_back(std::uint32_t(s.size()));
            t.bytes.insert(t.bytes.end(), s.begin(), s.end());
        };
        char buffer[kGeneralNumberBytes];
        for (int r = 0; r < ResultTable::kRows; ++r) {
            for (int l = 0; l < ResultTable::kLists; ++l) {
                const ResultCell& c = table.at(r, l);
                const bool empty = c.frequencyMHz == 0 && c.level == 0;
                add(empty ? std::string_view() : generalNumberUtf8(c.frequencyMHz, decimalPoint, buffer));
                add(empty ? std::string_view() : generalNumberUtf8(c.level, decimalPoint, buffer));
            }
            const double header[] = {kHeader.startMHz, kHeader.endMHz, kHeader.stepMHz, double(kHeader.resultRow),
                                     kHeader.bandHeight};
            add(r < 5 ? generalNumberUtf8(header[r], decimalPoint, buffer) : std::string_view());
        }
        return t;
    }();
    return texts;
}

void check(int rc, benchmark::State& state) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errstr(rc));
}

// The station's save: new file, one transaction, one prepared insert, number
// texts formatted on the way.
void BM_SaveFullTable(benchmark::State& state) {
    const ResultTable& table = fullTable();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("save.mdb"));
    for (auto _ : state) {
        QString error;
        const QString written = writeResultFile(table, kHeader, path, error);
        if (written.isEmpty()) state.SkipWithError(error.toStdString().c_str());
        state.PauseTiming();
        QFile::remove(written);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ResultTable::kRows);
}

// The floor: the same texts, made beforehand, inserted with SQLite's C API
// alone in one transaction into a new file set up as the station sets up its own.
void BM_BareInsertSameTexts(benchmark::State& state) {
    const Texts& texts = fullTableTexts();
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bare.mdb")));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), state);
        check(sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr), state);
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), state);
        check(sqlite3_exec(db,
                           "CREATE TABLE SCANNER (f1 TEXT, a1 TEXT, f2 TEXT, a2 TEXT, f3 TEXT, a3 TEXT, f4 TEXT, "
                           "a4 TEXT, f5 TEXT, a5 TEXT, f6 TEXT, a6 TEXT, f7 TEXT, a7 TEXT, f8 TEXT, a8 TEXT, "
                           "f9 TEXT, a9 TEXT, f10 TEXT, a10 TEXT, nnn TEXT);",
                           nullptr, nullptr, nullptr),
              state);
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(db,
                                 "INSERT INTO SCANNER VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                                 "?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21);",
                                 -1, &insert, nullptr),
              state);
        std::size_t field = 0;
        for (int r = 0; r < ResultTable::kRows; ++r) {
            for (int p = 1; p <= 21; ++p, ++field) {
                if (texts.length[field] == 0)
                    sqlite3_bind_null(insert, p);
                else
                    sqlite3_bind_text(insert, p, texts.bytes.data() + texts.start[field], int(texts.length[field]),
                                      SQLITE_STATIC);
            }
            check(sqlite3_step(insert), state);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), state);
        sqlite3_close(db);
        state.PauseTiming();
        QFile::remove(QFile::decodeName(path));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ResultTable::kRows);
}

// A saved full table, written once for the load benchmarks.
const QString& savedFullTable() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QString error;
        return writeResultFile(fullTable(), kHeader, dir.filePath(QStringLiteral("load.mdb")), error);
    }();
    return path;
}

// The station's load: one query, every field read as a number with either
// separator, into the compact list.
void BM_LoadFullTable(benchmark::State& state) {
    const QString& path = savedFullTable();
    for (auto _ : state) {
        LoadedResults loaded;
        QString error;
        if (!readResultFile(path, loaded, error)) state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(loaded.cells.data());
    }
    state.SetItemsProcessed(state.iterations() * ResultTable::kRows);
}

// The floor: the same query with SQLite's C API, every field taken as SQLite's
// own number (what a bare reader of numbers does), nothing kept.
void BM_BareSelectAsNumbers(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(savedFullTable());
    for (auto _ : state) {
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), state);
        sqlite3_stmt* select = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT * FROM SCANNER;", -1, &select, nullptr), state);
        double sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            for (int c = 0; c < 21; ++c) sum += sqlite3_column_double(select, c);
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * ResultTable::kRows);
}

// The same select keeping every field as SQLite's number in a list made for the
// file's rows, as a load must keep them somewhere before they reach the table.
void BM_BareSelectIntoList(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(savedFullTable());
    for (auto _ : state) {
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), state);
        sqlite3_stmt* select = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT * FROM SCANNER;", -1, &select, nullptr), state);
        std::vector<ResultCell> cells;
        cells.reserve(std::size_t(ResultTable::kRows) * ResultTable::kLists);
        while (sqlite3_step(select) == SQLITE_ROW)
            for (int c = 0; c < 20; c += 2)
                cells.push_back({sqlite3_column_double(select, c), sqlite3_column_double(select, c + 1)});
        benchmark::DoNotOptimize(cells.data());
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * ResultTable::kRows);
}

// The floor without any conversion: every field's text touched, nothing read from it.
void BM_BareSelectTexts(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(savedFullTable());
    for (auto _ : state) {
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), state);
        sqlite3_stmt* select = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT * FROM SCANNER;", -1, &select, nullptr), state);
        std::size_t bytes = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            for (int c = 0; c < 21; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(select, c));
                bytes += std::size_t(sqlite3_column_bytes(select, c));
            }
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * ResultTable::kRows);
}

// Loaded rows into the table (the one copy a load makes).
void BM_CopyIntoTable(benchmark::State& state) {
    LoadedResults loaded;
    QString error;
    readResultFile(savedFullTable(), loaded, error);
    auto table = std::make_unique<ResultTable>();
    for (auto _ : state) {
        copyIntoTable(loaded, *table);
        benchmark::DoNotOptimize(table->row(0));
    }
}

// Each station operation beside its bare SQLite floor, in one run.
BENCHMARK(BM_SaveFullTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_BareInsertSameTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_LoadFullTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_BareSelectAsNumbers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_BareSelectIntoList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_BareSelectTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_CopyIntoTable)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
