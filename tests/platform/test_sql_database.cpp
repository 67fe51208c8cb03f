/*
 * Checks how SQLite files are written through NewDatabaseFile and read through SqlDatabase. A save
 * runs begin, then statements on db(), then commit, which returns the path used, or an empty
 * string with the reason in the error argument. Without a commit the file goes away with its
 * object. Results are also checked by SQLite's own API and by folder listings, so a mistake shared
 * by the wrapper's writing and reading would still show.
 */
#include "platform/sql_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>
#include <sqlite3.h>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace zorvan::test {
namespace {

// Reads a table back with SQLite's own API, not through the wrapper.
QStringList readBack(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QStringList rows;
    // SQLite usually gives a handle even when opening fails, so it is closed here too. The marker
    // row tells this failure from an empty table.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("<cannot open>")};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // SQLite keeps this text only until the next step, so it is copied at once. NULL
                // arrives as a null pointer and gets its own marker.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                cells << (t ? QString::fromUtf8(t) : QStringLiteral("<null>"));
            }
            rows << cells.join('|');
        }
    }
    // Has to come before the close, which sqlite3_close refuses while statements remain. A null
    // statement is accepted.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Writes a small table "T" (a, b) through NewDatabaseFile; returns the final path.
QString writeSmallFile(const QString& path, const QStringList& values, QString& error) {
    // The early returns below leave it uncommitted, and its destructor then removes the unfinished
    // file.
    NewDatabaseFile file;
    if (!file.begin(path, error)) return QString();
    if (!file.db().exec("CREATE TABLE T (a TEXT, b TEXT)", error)) return QString();
    auto insert = file.db().prepare("INSERT INTO T VALUES (?1, ?2)", error);
    if (!insert) return QString();
    for (const QString& v : values) {
        insert->bind(1, v);
        insert->bind(2, QString());
        if (!insert->run()) {
            error = insert->error();
            return QString();
        }
    }
    // Callers must use the returned path: when the wanted name is taken, it is a different one.
    return file.commit(error);
}

// Includes hidden entries because the temporary file of a save has a name starting with a dot, and
// a leftover must show up.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(SqlDatabase, ANewFileAppearsUnderItsNameOnlyWhenCommitted) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("база.mdb"));
    QString error;
    {
        NewDatabaseFile file;
        ASSERT_TRUE(file.begin(path, error)) << error.toStdString();
        ASSERT_TRUE(file.db().exec("CREATE TABLE T (a TEXT)", error));
        EXPECT_FALSE(QFile::exists(path));
        const QString written = file.commit(error);
        EXPECT_EQ(written, path) << error.toStdString();
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("база.mdb")});
}

TEST(SqlDatabase, ValuesGoInBoundAndComeBackAsWritten) {
    QTemporaryDir dir;
    // Pasted into the SQL, the second value would end the statement and drop the table; bound, it
    // is plain data.
    const QStringList values = {QStringLiteral("145,5"), QStringLiteral("x'); DROP TABLE T; --"),
                                QStringLiteral("шумодав"), QString(10000, QChar('z')), QStringLiteral("")};
    QString error;
    const QString path = writeSmallFile(dir.filePath("v.mdb"), values, error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();

    QStringList expected;
    for (const QString& v : values) expected << v + QStringLiteral("|<null>");
    EXPECT_EQ(readBack(path, "SELECT a, b FROM T"), expected);

    auto db = SqlDatabase::openForReading(path, error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(db->tableColumns(QStringLiteral("T")), (QStringList{"a", "b"}));
    EXPECT_TRUE(db->tableColumns(QStringLiteral("missing")).isEmpty());
    auto select = db->prepare("SELECT a, b FROM T", error);
    ASSERT_TRUE(select);
    QStringList read;
    while (select->next()) {
        EXPECT_TRUE(select->isNull(1));
        read << select->text(0);
    }
    // The loop ends on the last row and on an error alike; this tells them apart.
    EXPECT_FALSE(select->failed());
    EXPECT_EQ(read, values);
}

// Bytes bound without a copy from one reused buffer: each record keeps the
// bytes the buffer held when it ran, and come back as the same bytes.
TEST(SqlDatabase, BytesBoundFromAReusedBufferArriveAsTheyWereAtEachRun) {
    QTemporaryDir dir;
    QString error;
    NewDatabaseFile file;
    ASSERT_TRUE(file.begin(dir.filePath("b.mdb"), error)) << error.toStdString();
    ASSERT_TRUE(file.db().exec("CREATE TABLE T (a TEXT, b TEXT)", error));
    auto insert = file.db().prepare("INSERT INTO T VALUES (?1, ?2)", error);
    ASSERT_TRUE(insert);
    const std::vector<std::string> values = {"145,525", "шумодав", "", "x'); DROP TABLE T; --"};
    char buffer[64];
    for (const std::string& v : values) {
        std::copy(v.begin(), v.end(), buffer);
        ASSERT_TRUE(insert->bindUtf8(1, std::string_view(buffer, v.size())));
        ASSERT_TRUE(insert->run()) << insert->error().toStdString();
        // Overwrites the buffer once the record is stored. If the statement read it later than
        // run(), # characters would come back.
        std::fill(std::begin(buffer), std::end(buffer), '#');
    }
    insert.reset();
    const QString path = file.commit(error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    EXPECT_EQ(readBack(path, "SELECT a, b FROM T"),
              (QStringList{"145,525|<null>", "шумодав|<null>", "|<null>", "x'); DROP TABLE T; --|<null>"}));

    auto db = SqlDatabase::openForReading(path, error);
    ASSERT_TRUE(db);
    auto select = db->prepare("SELECT a, b FROM T", error);
    ASSERT_TRUE(select);
    std::vector<std::string> read;
    while (select->next()) {
        // Copied before the next step, as SQLite keeps a column's bytes only for the current row.
        // Column b was never bound, so it is NULL.
        read.emplace_back(select->utf8(0));
        EXPECT_TRUE(select->utf8(1).empty());
    }
    EXPECT_EQ(read, values);
}

TEST(SqlDatabase, ATakenNameIsNeverReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.mdb");
    {
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not ours");
    }
    QString error;
    // With r.mdb taken the save goes to r_2.mdb, and the next one, finding both taken, to r_3.mdb.
    EXPECT_EQ(writeSmallFile(path, {"1"}, error), dir.filePath("r_2.mdb"));
    EXPECT_EQ(writeSmallFile(path, {"2"}, error), dir.filePath("r_3.mdb"));
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("not ours"));
    EXPECT_EQ(readBack(dir.filePath("r_3.mdb"), "SELECT a FROM T"), QStringList{"2"});
}

TEST(SqlDatabase, AFileThatCannotBeWrittenLeavesNothingBehind) {
    QTemporaryDir dir;
    QString error;

    // The folder is missing (a path below a regular file can never be a folder, even for root).
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_TRUE(writeSmallFile(dir.filePath("plain/r.mdb"), {"1"}, error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(writeSmallFile(dir.filePath("missing/r.mdb"), {"1"}, error).isEmpty());

    // The disk fills up part-way.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
    rlimit limited = old;
    // Writes past 65536 bytes now fail, and 200 rows of 1000 characters need about 200000. Only
    // the soft limit drops, so the process can raise it again.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    error.clear();
    const QString written = writeSmallFile(dir.filePath("full.mdb"), QStringList(200, QString(1000, 'x')), error);
    // Restored before any check, because the limit holds for the whole process. The signal comes
    // second, so that no write over the limit can kill it.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(error.isEmpty());

    EXPECT_EQ(filesIn(dir.path()), QStringList{"plain"});
}

TEST(SqlDatabase, AFileLeftUncommittedIsRemoved) {
    QTemporaryDir dir;
    QString error;
    {
        NewDatabaseFile file;
        ASSERT_TRUE(file.begin(dir.filePath("r.mdb"), error));
        ASSERT_TRUE(file.db().exec("CREATE TABLE T (a TEXT)", error));
    }
    // The destructor alone had to remove the file here, since the block ends without a commit.
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(SqlDatabase, FilesThatAreNotDatabasesDoNotOpen) {
    QTemporaryDir dir;
    QFile garbage(dir.filePath("garbage.mdb"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, '\x5a'));
    garbage.close();
    QFile empty(dir.filePath("empty.mdb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // An ordinary open of a FIFO for reading waits for a writer, and none comes here, so its type
    // must be found without waiting or the test hangs.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("fifo.mdb")).constData(), 0644), 0);
    // Each refused with what it is, or with the system's own reason.
    const struct {
        QString path;
        // Built with strerror at run time where the system gives the reason, so it follows the C
        // library's wording. A path through garbage.mdb gives ENOTDIR, as a regular file stands in
        // place of a folder.
        QString reason;
    } cases[] = {
        {dir.filePath("garbage.mdb"), QStringLiteral("file is not a database")},
        {dir.filePath("missing.mdb"), QString::fromLocal8Bit(strerror(ENOENT))},
        {dir.filePath("garbage.mdb/x.mdb"), QString::fromLocal8Bit(strerror(ENOTDIR))},
        {dir.path(), QStringLiteral("это папка, а не файл")},
        {dir.filePath("fifo.mdb"), QStringLiteral("это именованный канал (FIFO), а не файл")},
        {QStringLiteral("/dev/null"), QStringLiteral("это устройство, а не файл")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // New for each case, so that no message is left over from the one before.
        QString error;
        EXPECT_FALSE(SqlDatabase::openForReading(c.path, error));
        EXPECT_EQ(error, c.reason);
    }
    // An empty file is an empty database: it opens and has no tables.
    QString error;
    auto db = SqlDatabase::openForReading(dir.filePath("empty.mdb"), error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_TRUE(db->tableColumns(QStringLiteral("SCANNER")).isEmpty());
}

} // namespace
} // namespace zorvan::test
