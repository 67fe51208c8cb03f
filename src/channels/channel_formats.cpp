/*
 * Settles which of four forms a channel list is in, then hands the work to that form's own reader
 * or writer. A load passes the name's ending, the chosen dialog type and the file's first bytes
 * through one decision; the native form is then read by path, while the others are first taken
 * whole into memory. An export decides from the ending and type alone. The dialog labels, forms
 * and endings all come from one table, so the lists offered and the choices made from them stay in
 * step.
 */
#include "channels/channel_formats.h"

#include "channels/channel_exchange.h"
#include "channels/chirp_csv.h"
#include "channels/gqrx_bookmarks.h"
#include "channels/sdrpp_bookmarks.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>

namespace zorvan {

namespace {

struct FormatType {
    ChannelFormat format;
    const char* type; // the dialog's entry
    const char* ending;
};
// The row order is the order in the dialog. Two rows share ".csv", so that ending alone cannot
// tell the form.
constexpr std::array<FormatType, 4> kTypes = {{
    {ChannelFormat::Native, "База каналов (*.mdb)", ".mdb"},
    {ChannelFormat::Chirp, "CHIRP CSV (*.csv)", ".csv"},
    {ChannelFormat::Sdrpp, "SDR++ закладки (*.json)", ".json"},
    {ChannelFormat::Gqrx, "gqrx закладки (*.csv)", ".csv"},
}};
const char* const kAllFiles = "Все файлы (*)";
constexpr int kHeadBytes = 4096;

// Lower-cased so that "LIST.CSV" gives ".csv"; a name without a suffix gives the empty text, which
// equals no ending in the table.
QString endingOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// The tests run in order and the first match wins, so gqrx is asked before CHIRP.
ChannelFormat byContent(const QByteArray& head) {
    if (head.startsWith(QByteArrayLiteral("SQLite format 3"))) return ChannelFormat::Native;
    if (LooksLikeGqrxBookmarks(head)) return ChannelFormat::Gqrx;
    if (LooksLikeChirpCsv(head)) return ChannelFormat::Chirp;
    if (LooksLikeSdrppBookmarks(head)) return ChannelFormat::Sdrpp;
    return ChannelFormat::Unknown;
}

bool readBytes(const QString& path, QByteArray& bytes, QString& error) {
    if (!QFileInfo(path).isFile()) {
        error = QFileInfo::exists(path) ? QStringLiteral("это не обычный файл") : QStringLiteral("файла нет");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    // Tested before readAll, so an oversized file is never loaded; one of exactly the limit still
    // passes.
    if (f.size() > kMostForeignListBytes) {
        error = QStringLiteral("файл больше %1 МБ").arg(kMostForeignListBytes / (1024 * 1024));
        return false;
    }
    bytes = f.readAll();
    // readAll has no failure result of its own: a broken read just yields fewer bytes, and only
    // error() tells.
    if (f.error() != QFileDevice::NoError) {
        error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

QString ChannelTypeList(bool withAllFiles) {
    QStringList types;
    for (const FormatType& t : kTypes)
        types << QString::fromUtf8(t.type);
    if (withAllFiles) types << QString::fromUtf8(kAllFiles);
    return types.join(QStringLiteral(";;"));
}

ChannelFormat FormatOfType(const QString& type) {
    // The whole label must match, so a type has to come back exactly as ChannelTypeList gave it.
    for (const FormatType& t : kTypes)
        if (type == QString::fromUtf8(t.type)) return t.format;
    return ChannelFormat::Unknown;
}

ChannelFormat PickChannelFormat(const QString& path, const QString& chosenType, const QByteArray& head) {
    const QString ending = endingOf(path);
    if (ending == QLatin1String(".mdb")) return ChannelFormat::Native;
    if (ending == QLatin1String(".json")) return ChannelFormat::Sdrpp;
    // Either sign is enough: with the CHIRP type chosen, a file that starts like gqrx is still
    // read as gqrx.
    if (ending == QLatin1String(".csv"))
        return FormatOfType(chosenType) == ChannelFormat::Gqrx || LooksLikeGqrxBookmarks(head)
                   ? ChannelFormat::Gqrx
                   : ChannelFormat::Chirp;
    // Content outranks the type here: "list.bak" with an SQLite head is native even if SDR++ was
    // chosen.
    const ChannelFormat found = byContent(head);
    return found != ChannelFormat::Unknown ? found : FormatOfType(chosenType);
}

bool ReadChannelList(const QString& path, const QString& chosenType, LoadedChannels& out, QString& error,
                     int rowLimit) {
    QByteArray head;
    // Only a plain file is looked into: opening a FIFO would wait for a writer.
    if (QFileInfo(path).isFile()) {
        QFile f(path);
        // A failed open leaves the head empty; the ending or type may still settle the form, and
        // the later read then reports the reason.
        if (f.open(QIODevice::ReadOnly)) head = f.read(kHeadBytes);
    }
    const ChannelFormat format = PickChannelFormat(path, chosenType, head);
    // The native reader takes the path itself, so the size limit in readBytes does not apply to
    // it.
    if (format == ChannelFormat::Native) return ReadChannelFile(path, out, error, rowLimit);
    if (format == ChannelFormat::Unknown) {
        if (!QFileInfo(path).isFile()) {
            error = QFileInfo::exists(path) ? QStringLiteral("это не файл") : QStringLiteral("файла нет");
            return false;
        }
        error = QStringLiteral("файл не похож ни на базу каналов, ни на CHIRP CSV, SDR++ или gqrx");
        return false;
    }
    QByteArray bytes;
    if (!readBytes(path, bytes, error)) return false;
    switch (format) {
    case ChannelFormat::Chirp:
        return ReadChirpCsv(bytes, out, error, rowLimit);
    case ChannelFormat::Sdrpp:
        return ReadSdrppBookmarks(bytes, out, error, rowLimit);
    // Only gqrx can arrive here, as Native and Unknown have returned above; a new form needs its
    // own case.
    default:
        return ReadGqrxBookmarks(bytes, out, error, rowLimit);
    }
}

// Takes no first bytes, since whatever the target file holds is about to be replaced.
ChannelFormat ExportFormat(const QString& path, const QString& chosenType) {
    const QString ending = endingOf(path);
    const ChannelFormat chosen = FormatOfType(chosenType);
    if (ending == QLatin1String(".mdb")) return ChannelFormat::Native;
    if (ending == QLatin1String(".json")) return ChannelFormat::Sdrpp;
    if (ending == QLatin1String(".csv")) return chosen == ChannelFormat::Gqrx ? chosen : ChannelFormat::Chirp;
    // Never Unknown: without a known ending or type the export is CHIRP.
    return chosen == ChannelFormat::Unknown ? ChannelFormat::Chirp : chosen;
}

QString WithFormatEnding(const QString& path, ChannelFormat format) {
    const QString ending = endingOf(path);
    // Any ending of the table is kept, not just the form's own: for SDR++, "a.csv" stays while
    // "a.txt" becomes "a.txt.json".
    for (const FormatType& t : kTypes)
        if (ending == QLatin1String(t.ending)) return path;
    for (const FormatType& t : kTypes)
        if (t.format == format) return path + QLatin1String(t.ending);
    return path;
}

QString WriteChannelList(ChannelFormat format, const std::vector<ChannelRecord>& table, int count,
                         const QString& path, QString& error) {
    if (format == ChannelFormat::Native) return WriteChannelFile(table, count, path, error);
    const QByteArray bytes = format == ChannelFormat::Sdrpp  ? WriteSdrppBookmarks(table, count)
                             : format == ChannelFormat::Gqrx ? WriteGqrxBookmarks(table, count)
                                                             : WriteChirpCsv(table, count);
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed
    // open, short write or failed commit stops the chain, and the old file stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = f.errorString();
        return QString();
    }
    return path;
}

} // namespace zorvan
