/*
 * Turns finished transmissions into CSV lines and appends them to a file per day. Each append
 * builds the path from the record's start date, opens that file unless it is already the open one,
 * and flushes at once. The handle stays open between records; after a failed write it is closed
 * and the file cut back to its earlier length.
 */
#include "activity/activity_file.h"

#include "platform/folders.h"

#include <QStringList>

namespace zorvan {

namespace {

// Quotes inside a quoted field are doubled: a,b"c.wav becomes "a,b""c.wav".
QString field(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// QString::number writes the C form: a point, never the regional comma.
QString decimal(double v, int places) {
    return QString::number(v, 'f', places);
}

} // namespace

QString ActivityFileName(const QDate& day) {
    return QStringLiteral("activity-") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

QString ActivityCsvHeader() {
    return QStringLiteral("start,mhz,level,seconds,source,channel,pass,file");
}

// The order must match ActivityCsvHeader. Channel -1 and pass 0 give empty fields, so the columns
// after them do not shift; 145.5 MHz is written as 145.500.
QString ActivityCsvLine(const ActivityRecord& r) {
    const QStringList fields{r.start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                             decimal(r.frequencyMHz, 3),
                             decimal(r.peakLevel, 1),
                             decimal(r.seconds, 0),
                             SourceName(r.source),
                             r.channel >= 0 ? QString::number(r.channel) : QString(),
                             r.pass > 0 ? QString::number(r.pass) : QString(),
                             field(r.file)};
    return fields.join(QLatin1Char(','));
}

bool ActivityFile::openFor(const QString& path, QString& error) {
    if (file_.isOpen() && file_.fileName() == path) return true;
    file_.close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = file_.errorString();
        return false;
    }
    return true;
}

bool ActivityFile::append(const QString& folder, const ActivityRecord& record, QString& error) {
    prepareDataFolder(folder);
    if (!openFor(joinPath(folder, ActivityFileName(record.start.date())), error)) return false;
    const qint64 before = file_.size();
    QByteArray bytes;
    // A file cut back to 0 bytes after a failed first write gets its header again here, just as a
    // new one does.
    if (before == 0) bytes = ActivityCsvHeader().toUtf8() + '\n';
    bytes += ActivityCsvLine(record).toUtf8() + '\n';
    if (file_.write(bytes) == bytes.size() && file_.flush()) return true;
    // Read before close(), which clears the error text.
    error = file_.errorString();
    // Whatever part went out is taken back, so the next line starts clean.
    file_.close();
    QFile::resize(file_.fileName(), before);
    return false;
}

} // namespace zorvan
