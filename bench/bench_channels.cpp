// Channel files of a full table (3001 channels) and one page of the list.
#include "channels/channel_files.h"
#include "channels/channel_list.h"
#include "platform/picture_box.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace zorvan;

namespace {

// Builds the same table on every call, so timings of different runs compare. Fields cycle at
// different lengths (mode 1 to 3, filter 1 to 5, squelch 0 to 255) so neighbouring rows differ;
// row 1000 lands on 100 + 12.5 = 112.5 MHz.
std::vector<ChannelRecord> fullTable() {
    std::vector<ChannelRecord> t(kChannelRows);
    for (int i = 0; i < kChannelRows; ++i) {
        ChannelRecord& r = t[size_t(i)];
        r.frequencyMHz = 100 + 0.0125 * i;
        r.frequencyText = QString::number(r.frequencyMHz);
        r.mode = 1 + i % 3;
        r.filter = 1 + i % 5;
        r.squelch = i % 256;
        r.recordSignal = i % 2;
        r.maxRecordTime = QStringLiteral("30");
        r.dateStamp = QStringLiteral("05-03-24");
        r.number = i;
        // Cyrillic text puts characters outside ASCII into every row's comment.
        r.comment = QStringLiteral("!канал %1").arg(i);
    }
    return t;
}

// Each iteration writes under a new name (t0.mdb, t1.mdb and so on), so it does not depend on the
// file of the iteration before.
void BM_SaveFullTable(benchmark::State& state) {
    QTemporaryDir dir;
    const auto table = fullTable();
    int n = 0;
    for (auto _ : state) {
        QString error;
        const QString written = WriteChannelFile(table, kChannelRows, dir.filePath(QStringLiteral("t%1.mdb").arg(n++)), error);
        if (written.isEmpty()) state.SkipWithError(error.toStdString().c_str());
        // Deleting is kept out of the measured time, and only one written file exists at a time.
        state.PauseTiming();
        QFile::remove(written);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveFullTable)->Unit(benchmark::kMillisecond);

// The file is written once, before the loop. Every iteration reads it into a fresh LoadedChannels,
// and a count other than kChannelRows is treated as a failure, so a partial load is not reported
// as a fast one.
void BM_LoadFullTable(benchmark::State& state) {
    QTemporaryDir dir;
    QString error;
    const QString path = WriteChannelFile(fullTable(), kChannelRows, dir.filePath(QStringLiteral("t.mdb")), error);
    for (auto _ : state) {
        LoadedChannels loaded;
        if (!ReadChannelFile(path, loaded, error) || loaded.count != kChannelRows)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.rows.data());
    }
}
BENCHMARK(BM_LoadFullTable)->Unit(benchmark::kMillisecond);

// The page of 33 rows drawn when the channel panel is shown.
void BM_DrawPageOf33(benchmark::State& state) {
    auto table = fullTable();
    PictureBox list;
    list.setGeometryTwips(0, 0, 10695, 5775);
    list.setBackColor(QColor(0x80, 0x40, 0x00));
    list.show();
    QCoreApplication::processEvents();
    // Both ends are drawn: 1032 - 1000 + 1 = 33 rows.
    for (auto _ : state) DrawChannelList(list, table, 1000, 1032, false);
}
BENCHMARK(BM_DrawPageOf33)->Unit(benchmark::kMicrosecond);

} // namespace
