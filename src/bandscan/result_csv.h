#pragma once

#include "bandscan/result_table.h"

#include <QByteArray>

namespace zorvan {

struct Station;

// The stored entries of rows 0..lastRow as CSV: a "pass,MHz,level" header,
// then one line per entry in table order, numbers with a decimal point in
// the general number format (15 significant digits, as the result files).
// Pass markers are left out; the passes are counted as the colour view draws
// them (StartsNextPass): a marker below the entry before it starts the next.
QByteArray ResultCsv(const ResultTable& table, int lastRow);

// "экспорт CSV…" of the spectrum's menu: the table as drawn or as saved,
// whichever reaches further.
void ExportResultCsv(Station& station);

} // namespace zorvan
