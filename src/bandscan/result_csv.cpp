/*
 * Turns the stored sweep results into CSV text and writes it to a file the operator picks.
 * ResultCsv builds the whole text in memory from the table alone; ExportResultCsv asks for the
 * file, decides how many rows go in and reports a failed write.
 */
#include "bandscan/result_csv.h"

#include "bandscan/bandscan_controls.h"
#include "bandscan/sweep_engine.h"
#include "bandscan/sweep_state.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "station/station.h"

#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace zorvan {

namespace {

// The general number format with a point: the digits the result files keep.
void appendNumber(QByteArray& out, double v) {
    char buffer[kGeneralNumberBytes];
    const std::string_view text = generalNumberUtf8(v, ".", buffer);
    out.append(text.data(), qsizetype(text.size()));
}

} // namespace

QByteArray ResultCsv(const ResultTable& table, int lastRow) {
    // A row past the table is cut to its last one; a negative one leaves just the header line.
    lastRow = std::min(lastRow, ResultTable::kRows - 1);
    QByteArray out = QByteArrayLiteral("pass,MHz,level\r\n");
    int pass = 1;
    double previousMHz = 0;
    for (int r = 0; r <= lastRow; ++r) {
        const ResultCell* row = table.row(r);
        for (int j = 0; j < ResultTable::kLists; ++j) {
            const ResultCell& c = row[j];
            if (c.frequencyMHz == 0) continue; // empty, as the view and the files take it
            // The passes as the colour view draws them in its bands.
            if (StartsNextPass(c, previousMHz)) ++pass;
            // Set for markers too, before they are skipped: after entries at 100 and 101 MHz a
            // marker at 100 raises pass to 2, and the next entry is compared with that 100.
            previousMHz = c.frequencyMHz;
            if (IsPassMarker(c)) continue;
            out += QByteArray::number(pass);
            out += ',';
            appendNumber(out, c.frequencyMHz);
            out += ',';
            appendNumber(out, c.level);
            out += "\r\n";
        }
    }
    return out;
}

void ExportResultCsv(Station& st) {
    const FileChoice chosen = st.services.dialogs->chooseTypedFile(
        QStringLiteral("экспорт CSV"), mapFolder(controlText(st.bandscanControls.resultFolderBox)),
        QStringLiteral("CSV (*.csv)"), true);
    if (chosen.path.isEmpty()) return;
    QString path = chosen.path;
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) path += QStringLiteral(".csv");
    // A partly complete row counts as a whole one: rowsComplete 12.3 with resultRow 10 gives a
    // last row of 13.
    const int lastRow = std::max(st.sweep.resultRow, int(std::ceil(std::max(0.0f, st.sweep.rowsComplete))));
    const QByteArray csv = ResultCsv(st.sweep.resultTable, lastRow);
    QSaveFile f(path);
    // QSaveFile puts the new file in place only at commit, so a failed or short write leaves an
    // earlier file of that name as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size() || !f.commit())
        st.services.dialogs->message(QStringLiteral("Не удалось экспортировать результаты\n") + path +
                                         QLatin1Char('\n') + f.errorString(),
                                     MessageIcon::Error, st.caption);
}

} // namespace zorvan
