// Database files chosen by the operator, read through the SQLite wrapper the
// result and channel loaders use: any file either opens or is refused with a
// reason, every row of a table reads to its end or stops with a reason, and
// reading leaves the file as it was.
#include "fuzz_support.h"
#include "platform/sql_database.h"
#include "sqlite_file_builder.h"


using namespace zorvan;
using namespace zorvan::fuzz;

namespace {

const TableShape& shape() {
    static const TableShape s = resultFileShape({QStringLiteral("да"), QStringLiteral("NFM")}, 0);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const FuzzedDatabaseFile file(in, shape(), QStringLiteral("base.mdb"));
    const QString& path = file.path;

    {
        QString error;
        const auto db = SqlDatabase::openForReading(path, error);
        if (!db) {
            FUZZ_CHECK(!error.isEmpty(), QStringLiteral("refused without a reason"));
        } else {
            const QStringList columns = db->tableColumns(QStringLiteral("SCANNER"));
            auto stmt = db->prepare("SELECT * FROM SCANNER;", error);
            if (!stmt) {
                FUZZ_CHECK(!error.isEmpty(), QStringLiteral("query refused without a reason"));
            } else {
                FUZZ_CHECK(stmt->columnCount() == columns.size() || columns.isEmpty(),
                           QStringLiteral("%1 columns, %2 listed").arg(stmt->columnCount()).arg(columns.size()));
                for (int c = 0; c < stmt->columnCount(); ++c)
                    if (!columns.isEmpty())
                        FUZZ_CHECK(stmt->columnName(c) == columns[c], stmt->columnName(c) + QStringLiteral(" vs ") + columns[c]);
                while (stmt->next())
                    for (int c = 0; c < stmt->columnCount(); ++c)
                        if (stmt->isNull(c)) FUZZ_CHECK(stmt->text(c).isEmpty(), QStringLiteral("NULL with a text"));
                if (stmt->failed()) FUZZ_CHECK(!stmt->error().isEmpty(), QStringLiteral("failed without a reason"));
            }
        }
    }
    FUZZ_CHECK(file.unchanged(), QStringLiteral("reading changed the file"));
    return 0;
}
