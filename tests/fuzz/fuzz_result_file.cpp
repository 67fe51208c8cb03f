// A result file chosen as the comparison base: any file either loads into
// rows the table can hold, with finite numbers and header values in their
// ranges, or is refused with a reason and nothing loaded. Loading never
// changes the file.
#include "bandscan/result_files.h"
#include "fuzz_support.h"
#include "sqlite_file_builder.h"


#include <algorithm>
#include <cmath>
#include <memory>

using namespace zorvan;
using namespace zorvan::fuzz;

namespace {

// The loader's row limit, lowered so that files at the limit and one past it
// stay small (the full limit is tested with real files elsewhere).
constexpr int kRowLimit = 8;

const TableShape& shape() {
    static const TableShape s =
        resultFileShape({QStringLiteral("145,5"), QStringLiteral("0,25"), QStringLiteral("1000")}, kRowLimit);
    return s;
}

void checkLoaded(const LoadedResults& r) {
    FUZZ_CHECK(r.rowCount >= 0 && r.rowCount <= kRowLimit, QString::number(r.rowCount));
    FUZZ_CHECK(r.cells.size() == std::size_t(r.rowCount) * ResultTable::kLists, QString::number(r.cells.size()));
    FUZZ_CHECK(!r.truncated || r.rowCount == kRowLimit, QStringLiteral("cut short below the limit"));
    for (const ResultCell& c : r.cells)
        FUZZ_CHECK(std::isfinite(c.frequencyMHz) && std::isfinite(c.level),
                   QStringLiteral("%1 / %2").arg(c.frequencyMHz).arg(c.level));
    if (r.hasRowsComplete)
        FUZZ_CHECK(r.rowsComplete >= 0 && r.rowsComplete <= r.rowCount - 1,
                   QString::number(r.rowsComplete));
    if (r.hasBandHeight)
        FUZZ_CHECK(r.bandHeight >= 20 && r.bandHeight <= 3000, QString::number(r.bandHeight));
}

// The table the load goes into, as big as the station's (allocated once).
ResultTable& table() {
    static const auto t = std::make_unique<ResultTable>();
    return *t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const FuzzedDatabaseFile file(in, shape(), QStringLiteral("base.mdb"));
    const QString& path = file.path;

    LoadedResults out;
    out.rowCount = -7; // a refused file must leave this alone
    QString error;
    if (!readResultFile(path, out, error, kRowLimit)) {
        FUZZ_CHECK(!error.isEmpty(), QStringLiteral("refused without a reason"));
        FUZZ_CHECK(out.rowCount == -7 && out.cells.empty(), QStringLiteral("a refused file loaded something"));
    } else {
        checkLoaded(out);
        // Into the full table on the first run and every 1024th after:
        // clearing 3.3 million cells costs twenty runs.
        static unsigned executions = 0;
        if (executions++ % 1024 == 0) {
            copyIntoTable(out, table());
            for (int r = 0; r < out.rowCount; ++r)
                for (int l = 0; l < ResultTable::kLists; ++l) {
                    const ResultCell& want = out.cells[std::size_t(r) * ResultTable::kLists + l];
                    const ResultCell& got = table().at(r, l);
                    FUZZ_CHECK(got.frequencyMHz == want.frequencyMHz && got.level == want.level,
                               QStringLiteral("row %1 list %2 not copied").arg(r).arg(l));
                }
            if (out.rowCount < ResultTable::kRows)
                FUZZ_CHECK(table().at(out.rowCount, 0).frequencyMHz == 0, QStringLiteral("rows after the file not cleared"));
        }
    }
    FUZZ_CHECK(file.unchanged(), QStringLiteral("loading changed the file"));
    return 0;
}
