#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zorvan {

// A query text fixed in the program. Only string literals convert to it, so
// nothing read from outside can become part of a query: values go in through
// SqlStatement::bind.
class SqlText {
public:
    template <std::size_t N>
    consteval SqlText(const char (&literal)[N]) : text_(literal) {}
    const char* text() const { return text_; }

private:
    const char* text_;
};

// One prepared statement. Columns and parameters count as SQLite does:
// parameters from 1, columns from 0.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool bind(int parameter, const QString& value); // a null QString binds NULL
    bool bindNull(int parameter);
    // Binds UTF-8 bytes without copying them: they must stay as they are until
    // the statement has run (for bulk writes from a reused buffer).
    bool bindUtf8(int parameter, std::string_view utf8);

    // Steps to the next row: true while there is one; false at the end or on
    // an error (then failed() is true and error() says why).
    bool next();
    // Runs a statement that returns no rows to its end, then resets it and
    // clears its values for the next run. False on an error.
    bool run();

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    QString text(int column) const; // the empty text for NULL
    // The column's text as UTF-8 bytes, valid until the next step (empty for NULL).
    std::string_view utf8(int column) const;

    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }

private:
    bool check(int rc);
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    QString error_;
};

// An open SQLite database.
class SqlDatabase {
public:
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens an existing file to read. Null, with the reason in `error`, when the
    // file is missing, unreadable or not an SQLite database.
    static std::unique_ptr<SqlDatabase> openForReading(const QString& path, QString& error);

    bool exec(SqlText sql, QString& error);
    // Null, with the reason in `error`, when the text does not prepare.
    std::unique_ptr<SqlStatement> prepare(SqlText sql, QString& error);
    // The column names of a table in their order; empty when there is no such table.
    QStringList tableColumns(const QString& table);

    sqlite3* handle() const { return db_; }
    explicit SqlDatabase(sqlite3* db) : db_(db) {}

private:
    sqlite3* db_;
};

// A new database file that appears whole or not at all: it is written under a
// temporary name in the target folder and takes its final name only when
// everything has committed. The final name is the first free one of `path`,
// `path_2`, … (an existing file is never replaced). Destroyed before a
// successful commit(), it removes the temporary file.
class NewDatabaseFile {
public:
    NewDatabaseFile() = default;
    ~NewDatabaseFile();
    NewDatabaseFile(const NewDatabaseFile&) = delete;
    NewDatabaseFile& operator=(const NewDatabaseFile&) = delete;

    // Creates the temporary file beside `path` and opens a transaction.
    bool begin(const QString& path, QString& error);
    SqlDatabase& db() { return *db_; }
    // Commits, closes and gives the file its final name, returned; the empty
    // text, with the reason in `error`, when any step fails (nothing is left).
    QString commit(QString& error);

private:
    void discard();
    QString path_;
    QString tempPath_;
    std::unique_ptr<SqlDatabase> db_;
};

} // namespace zorvan
