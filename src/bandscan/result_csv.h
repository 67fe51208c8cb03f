#pragma once

#include "bandscan/result_table.h"

#include <QByteArray>

namespace zorvan {

struct Station;

// The stored entries of rows 0..lastRow as CSV: a "pass,MHz,level" header,
// then one line per entry in table order, numbers with a decimal point in
// the general number format (15 significant digits, as the result files). Pass markers are left out: each run
// of them starts the next pass (the run a table begins with opens pass 1).
QByteArray ResultCsv(const ResultTable& table, int lastRow);

// "экспорт CSV…" of the spectrum's menu: the table as drawn or as saved,
// whichever reaches further.
void ExportResultCsv(Station& station);

} // namespace zorvan
