/*
 * Reports broken properties and handles the files that fuzz targets work on. A write that fails
 * ends the run through the same fail() as a broken property, while an unreadable file just gives
 * empty bytes. The scratch folder is created on the first request and shared by every later one in
 * the process.
 */
#include "fuzz_support.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace zorvan::fuzz {

void fail(const char* file, int line, const char* condition, const QString& detail) {
    std::fprintf(stderr, "\n%s:%d: property failed: %s\n  %s\n", file, line, condition,
                 detail.toUtf8().constData());
    std::abort();
}

namespace {
// Made on first use, removed when the run ends normally (a crash leaves it for a look).
struct Scratch {
    QString path;
    Scratch() {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        // The process id keeps fuzz jobs running side by side out of each other's files.
        path = base + QStringLiteral("/zorvan-fuzz-") + QString::number(::getpid());
        QDir().mkpath(path);
    }
    ~Scratch() { QDir(path).removeRecursively(); }
};
} // namespace

const QString& scratchFolder() {
    static const Scratch scratch;
    return scratch.path;
}

QByteArray fileContents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(__FILE__, __LINE__, "open", path);
    if (f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) fail(__FILE__, __LINE__, "write", path);
}

QString writeScratchFile(const QString& name, const std::string& bytes) {
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    writeFile(path, bytes);
    return path;
}

QString shown(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) out += c;
        else out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace zorvan::fuzz
