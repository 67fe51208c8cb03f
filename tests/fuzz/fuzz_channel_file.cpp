// A channel file chosen by the operator: any file either loads into rows up
// to the limit whose values the channel table can hold, or is refused with a
// reason and nothing loaded. Loading never changes the file, and what loaded
// saves and loads again as the same rows.
#include "channels/channel_files.h"
#include "fuzz_support.h"
#include "sqlite_file_builder.h"

#include <QFile>

#include <cmath>

using namespace zorvan;
using namespace zorvan::fuzz;

namespace {

// The loader's row limit, lowered so that files at the limit and one past it
// stay small (the full 3001 rows are tested with real files elsewhere).
constexpr int kRowLimit = 8;

const TableShape& shape() {
    static const TableShape s{"SCANNER1",
                              {QStringLiteral("канал"), QStringLiteral("частота"), QStringLiteral("модуляция"),
                               QStringLiteral("фильтр"), QStringLiteral("шумодав"), QStringLiteral("запись"),
                               QStringLiteral("время"), QStringLiteral("ожидание"), QStringLiteral("прим")},
                              {QStringLiteral("NFM"), QStringLiteral("usb"), QStringLiteral("3 кГц"),
                               QStringLiteral("230 кГц"), QStringLiteral("да"), QStringLiteral("нет"),
                               QStringLiteral("50,1"), QStringLiteral("145.5"), QStringLiteral("14-12-24"),
                               QStringLiteral("!прим")},
                              kRowLimit};
    return s;
}

void checkRow(const ChannelRecord& r, int index) {
    const QString where = QStringLiteral("row %1").arg(index);
    FUZZ_CHECK(r.number == index, where);
    FUZZ_CHECK(std::isfinite(r.frequencyMHz) && r.frequencyMHz >= 0 && r.frequencyMHz <= 3300, where);
    FUZZ_CHECK(r.mode == 0 || (r.mode >= 1 && r.mode <= 7 && r.mode != 4), where);
    FUZZ_CHECK(r.filter >= 0 && r.filter <= 5, where);
    FUZZ_CHECK(std::isfinite(r.squelch) && r.squelch >= 0 && r.squelch <= 255, where);
    FUZZ_CHECK(r.recordSignal == 0 || r.recordSignal == 1, where);
}

// An empty frequency is written as the number 0, its text form.
bool sameRow(const ChannelRecord& a, const ChannelRecord& b) {
    const bool sameFrequency = a.frequencyText.isEmpty() ? b.frequencyMHz == a.frequencyMHz
                                                         : a.frequencyText == b.frequencyText;
    return sameFrequency && a.frequencyMHz == b.frequencyMHz && a.mode == b.mode &&
           a.filter == b.filter && a.recordSignal == b.recordSignal && a.maxRecordTime == b.maxRecordTime &&
           a.dateStamp == b.dateStamp && a.comment == b.comment;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const FuzzedDatabaseFile file(in, shape(), QStringLiteral("channels.mdb"));
    const QString& path = file.path;

    LoadedChannels out;
    out.count = -7; // a refused file must leave this alone
    QString error;
    if (!ReadChannelFile(path, out, error, kRowLimit)) {
        FUZZ_CHECK(!error.isEmpty(), QStringLiteral("refused without a reason"));
        FUZZ_CHECK(out.count == -7, QStringLiteral("a refused file loaded something"));
        FUZZ_CHECK(file.unchanged(), QStringLiteral("loading changed the file"));
        return 0;
    }
    FUZZ_CHECK(out.count >= 0 && out.count <= kRowLimit, QString::number(out.count));
    FUZZ_CHECK(int(out.rows.size()) == out.count, QString::number(out.rows.size()));
    FUZZ_CHECK(!out.truncated || out.count == kRowLimit, QStringLiteral("cut short below the limit"));
    for (int k = 0; k < out.count; ++k) checkRow(out.rows[size_t(k)], k);
    FUZZ_CHECK(file.unchanged(), QStringLiteral("loading changed the file"));

    // Saved as loaded, then loaded again: the same rows (the squelch goes
    // through its percentage and may move; everything else is text or a code).
    const QString again = scratchFolder() + QStringLiteral("/again.mdb");
    QFile::remove(again);
    const QString written = WriteChannelFile(out.rows, out.count, again, error);
    FUZZ_CHECK(written == again, QStringLiteral("save of a loaded table failed: ") + error);
    LoadedChannels back;
    FUZZ_CHECK(ReadChannelFile(written, back, error, kRowLimit), QStringLiteral("saved file refused: ") + error);
    FUZZ_CHECK(back.count == out.count, QStringLiteral("%1 rows saved, %2 loaded").arg(out.count).arg(back.count));
    for (int k = 0; k < out.count; ++k)
        FUZZ_CHECK(sameRow(out.rows[size_t(k)], back.rows[size_t(k)]), QStringLiteral("row %1 changed by a save").arg(k));
    QFile::remove(written);
    return 0;
}
