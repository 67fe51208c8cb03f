#include "platform/sql_database.h"

#include "platform/file_names.h"
#include "platform/save_files.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvan {

namespace {
QString lastError(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }
QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// What a path that is not a plain file holds, in the operator's words.
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("это папка, а не файл");
    if (S_ISFIFO(mode)) return QStringLiteral("это именованный канал (FIFO), а не файл");
    if (S_ISSOCK(mode)) return QStringLiteral("это сокет, а не файл");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("это устройство, а не файл");
    return QStringLiteral("это не обычный файл");
}

// A plain file this process may read; otherwise false with the reason: the
// system's for a missing or unreadable file, what it is for anything else.
bool readableFile(const QString& path, QString& error) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        error = systemError(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = kindOf(st.st_mode);
        return false;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = systemError(errno);
        return false;
    }
    ::close(fd);
    return true;
}

void closeQuietly(sqlite3* db) {
    if (db) sqlite3_close_v2(db);
}
} // namespace

// ---- SqlStatement --------------------------------------------------------

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

bool SqlStatement::check(int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
    error_ = lastError(db_);
    if (error_.isEmpty()) error_ = QString::fromUtf8(sqlite3_errstr(rc));
    return false;
}

bool SqlStatement::bind(int parameter, const QString& value) {
    if (value.isNull()) return bindNull(parameter);
    const QByteArray utf8 = value.toUtf8();
    return check(sqlite3_bind_text(stmt_, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

bool SqlStatement::bindUtf8(int parameter, std::string_view utf8) {
    // A null data pointer would bind NULL; an empty text stays an empty text.
    const char* data = utf8.data() ? utf8.data() : "";
    return check(sqlite3_bind_text(stmt_, parameter, data, int(utf8.size()), SQLITE_STATIC));
}

bool SqlStatement::bindNull(int parameter) { return check(sqlite3_bind_null(stmt_, parameter)); }

bool SqlStatement::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    check(rc);
    return false;
}

bool SqlStatement::run() {
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {}
    const bool ok = check(rc);
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return ok;
}

int SqlStatement::columnCount() const { return sqlite3_column_count(stmt_); }

QString SqlStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

bool SqlStatement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

QString SqlStatement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return QString();
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column));
}

std::string_view SqlStatement::utf8(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return {};
    return {p, std::size_t(sqlite3_column_bytes(stmt_, column))};
}

// ---- SqlDatabase ---------------------------------------------------------

SqlDatabase::~SqlDatabase() { closeQuietly(db_); }

std::unique_ptr<SqlDatabase> SqlDatabase::openForReading(const QString& path, QString& error) {
    // SQLite would take a missing file for an empty database in some modes,
    // and would hang on a FIFO: say plainly what is there instead.
    if (!readableFile(path, error)) return nullptr;
    sqlite3* raw = nullptr;
    // A connection lives on the one thread that opened it: no lock around every call.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    auto db = std::unique_ptr<SqlDatabase>(new SqlDatabase(raw));
    if (rc != SQLITE_OK) {
        error = raw ? lastError(raw) : QString::fromUtf8(sqlite3_errstr(rc));
        return nullptr;
    }
    // A file that is not a database only shows it at the first read.
    if (!db->exec("SELECT count(*) FROM sqlite_master", error)) return nullptr;
    return db;
}

bool SqlDatabase::exec(SqlText sql, QString& error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.text(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
}

std::unique_ptr<SqlStatement> SqlDatabase::prepare(SqlText sql, QString& error) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.text(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = lastError(db_);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return std::make_unique<SqlStatement>(db_, stmt);
}

QStringList SqlDatabase::tableColumns(const QString& table) {
    QStringList names;
    QString error;
    auto stmt = prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid", error);
    if (!stmt || !stmt->bind(1, table)) return names;
    while (stmt->next()) names << stmt->text(0);
    return names;
}

// ---- NewDatabaseFile -----------------------------------------------------

NewDatabaseFile::~NewDatabaseFile() { discard(); }

void NewDatabaseFile::discard() {
    db_.reset();
    if (!tempPath_.isEmpty()) QFile::remove(tempPath_);
    tempPath_.clear();
}

bool NewDatabaseFile::begin(const QString& path, QString& error) {
    discard();
    path_ = path;
    // Leftovers of saves into this folder that were killed half-way go first.
    removeCrashedSaveFiles(QFileInfo(path).absolutePath());
    tempPath_ = createSaveTempFile(path, error);
    if (tempPath_.isEmpty()) return false;
    const QByteArray pattern = QFile::encodeName(tempPath_);

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(pattern.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(new SqlDatabase(raw));
    if (rc != SQLITE_OK) {
        error = raw ? lastError(raw) : QString::fromUtf8(sqlite3_errstr(rc));
        discard();
        return false;
    }
    // The file is new and private until it commits: a failure throws it away
    // whole, so it needs no rollback journal.
    if (!db_->exec("PRAGMA journal_mode=OFF", error) || !db_->exec("BEGIN", error)) {
        discard();
        return false;
    }
    return true;
}

QString NewDatabaseFile::commit(QString& error) {
    if (!db_) {
        error = QStringLiteral("no database open");
        return QString();
    }
    if (!db_->exec("COMMIT", error)) {
        discard();
        return QString();
    }
    db_.reset(); // closes the file; its data are on disk (synchronous commit)

    // link() takes the name only when it is free, so a file that appeared in the
    // meantime is never replaced; the next suffix is tried instead.
    const QByteArray from = QFile::encodeName(tempPath_);
    for (int n = 1; n < 100000; ++n) {
        const QString candidate = numberedFileName(path_, n);
        const QByteArray to = QFile::encodeName(candidate);
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            tempPath_.clear();
            return candidate;
        }
        if (errno == EEXIST) continue;
        // Folders without hard links (some removable media): check, then rename.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
            if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()) continue;
            if (::rename(from.constData(), to.constData()) == 0) {
                tempPath_.clear();
                return candidate;
            }
        }
        error = systemError(errno);
        break;
    }
    if (error.isEmpty()) error = systemError(EEXIST);
    discard();
    return QString();
}

} // namespace zorvan
