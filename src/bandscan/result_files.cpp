#include "bandscan/result_files.h"

// Placeholder until the result files land: every call fails cleanly.
namespace zorvan {

QString writeResultFile(const ResultTable&, const ResultFileHeader&, const QString&, QString& error) {
    error = QStringLiteral("result files are not available yet");
    return QString();
}

bool readResultFile(const QString&, LoadedResults&, QString& error) {
    error = QStringLiteral("result files are not available yet");
    return false;
}

void copyIntoTable(const LoadedResults& loaded, ResultTable& table) {
    table.clear();
    for (int r = 0; r < loaded.rowCount && r < ResultTable::kRows; ++r)
        for (int l = 0; l < ResultTable::kLists; ++l) table.at(r, l) = loaded.cells[std::size_t(r) * 10 + l];
}

} // namespace zorvan
