#include "bandscan/result_files.h"
#include "platform/number_text.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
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

// Wall and CPU time of one run of `work`.
struct Times {
    double wallMs = 0, cpuMs = 0;
};

Times timed(const std::function<void()>& work) {
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = cpuNow();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count(),
            cpuNow() - cpu0};
}

// Runs the station's operation and its bare floor by turns, the order swapped
// every iteration, so both meet the same load of this shared machine; reports
// the means and their ratios. The benchmark's own time is the station's.
void sideBySide(benchmark::State& state, const std::function<void()>& station, const std::function<void()>& bare) {
    Times ours, floor;
    int n = 0;
    for (auto _ : state) {
        Times a, b;
        if (n % 2 == 0) {
            a = timed(station);
            b = timed(bare);
        } else {
            b = timed(bare);
            a = timed(station);
        }
        ours.wallMs += a.wallMs;
        ours.cpuMs += a.cpuMs;
        floor.wallMs += b.wallMs;
        floor.cpuMs += b.cpuMs;
        state.SetIterationTime(a.wallMs / 1e3);
        ++n;
    }
    state.counters["station_ms"] = ours.wallMs / n;
    state.counters["bare_ms"] = floor.wallMs / n;
    state.counters["wall_ratio"] = ours.wallMs / floor.wallMs;
    state.counters["station_cpu_ms"] = ours.cpuMs / n;
    state.counters["bare_cpu_ms"] = floor.cpuMs / n;
    state.counters["cpu_ratio"] = ours.cpuMs / floor.cpuMs;
}

void check(int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errstr(rc));
        std::abort();
    }
}

// The station's save: new file, one transaction, one prepared insert, number
// texts formatted on the way.
void saveFullTable(const QString& path) {
    QString error;
    const QString written = writeResultFile(fullTable(), kHeader, path, error);
    if (written.isEmpty()) {
        std::fprintf(stderr, "save: %s\n", qPrintable(error));
        std::abort();
    }
    QFile::remove(written);
}

// The floor: the same texts, made beforehand, inserted with SQLite's C API
// alone in one transaction into a new file set up as the station sets up its own.
void bareInsertSameTexts(const QByteArray& path) {
    const Texts& texts = fullTableTexts();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
    check(sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr));
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    check(sqlite3_exec(db,
                       "CREATE TABLE SCANNER (f1 TEXT, a1 TEXT, f2 TEXT, a2 TEXT, f3 TEXT, a3 TEXT, f4 TEXT, "
                       "a4 TEXT, f5 TEXT, a5 TEXT, f6 TEXT, a6 TEXT, f7 TEXT, a7 TEXT, f8 TEXT, a8 TEXT, "
                       "f9 TEXT, a9 TEXT, f10 TEXT, a10 TEXT, nnn TEXT);",
                       nullptr, nullptr, nullptr));
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO SCANNER VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                             "?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21);",
                             -1, &insert, nullptr));
    std::size_t field = 0;
    for (int r = 0; r < ResultTable::kRows; ++r) {
        for (int p = 1; p <= 21; ++p, ++field) {
            if (texts.length[field] == 0)
                sqlite3_bind_null(insert, p);
            else
                sqlite3_bind_text(insert, p, texts.bytes.data() + texts.start[field], int(texts.length[field]),
                                  SQLITE_STATIC);
        }
        check(sqlite3_step(insert));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    QFile::remove(QFile::decodeName(path));
}

void BM_SaveFullTableBesideBareInsert(benchmark::State& state) {
    fullTableTexts(); // made once, outside the timing
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("save.mdb"));
    const QByteArray bare = QFile::encodeName(dir.filePath(QStringLiteral("bare.mdb")));
    sideBySide(state, [&] { saveFullTable(ours); }, [&] { bareInsertSameTexts(bare); });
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
void loadFullTable() {
    LoadedResults loaded;
    QString error;
    if (!readResultFile(savedFullTable(), loaded, error)) {
        std::fprintf(stderr, "load: %s\n", qPrintable(error));
        std::abort();
    }
    benchmark::DoNotOptimize(loaded.cells.data());
}

// The same select with SQLite's C API, every field taken as SQLite's own
// number. `keep`: into a list made for the file's rows, as a load must keep
// them somewhere before they reach the table; otherwise summed and dropped.
void bareSelectAsNumbers(bool keep) {
    const QByteArray path = QFile::encodeName(savedFullTable());
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr));
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT * FROM SCANNER;", -1, &select, nullptr));
    std::vector<ResultCell> cells;
    if (keep) cells.reserve(std::size_t(ResultTable::kRows) * ResultTable::kLists);
    double sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        if (keep) {
            for (int c = 0; c < 20; c += 2)
                cells.push_back({sqlite3_column_double(select, c), sqlite3_column_double(select, c + 1)});
        } else {
            for (int c = 0; c < 20; ++c) sum += sqlite3_column_double(select, c);
        }
        sum += sqlite3_column_double(select, 20);
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(cells.data());
    sqlite3_finalize(select);
    sqlite3_close(db);
}

void BM_LoadFullTableBesideBareSelect(benchmark::State& state) {
    savedFullTable();
    sideBySide(state, loadFullTable, [] { bareSelectAsNumbers(false); });
}

void BM_LoadFullTableBesideBareSelectIntoList(benchmark::State& state) {
    savedFullTable();
    sideBySide(state, loadFullTable, [] { bareSelectAsNumbers(true); });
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

BENCHMARK(BM_SaveFullTableBesideBareInsert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_LoadFullTableBesideBareSelect)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_LoadFullTableBesideBareSelectIntoList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_CopyIntoTable)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
