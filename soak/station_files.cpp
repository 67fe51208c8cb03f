/*
 * Walks the station's folders under a home directory and checks that what was left on disk is
 * whole. lookAtStationFiles collects the paths, notes each size, and passes files one at a time to
 * fileProblem, which picks a check by file name. The checks share one convention: an empty string
 * means nothing was found, other text says what is wrong. The first such text ends the checking
 * but not the collecting of sizes. Activity lines are tallied across files into one hash as they
 * are checked.
 */
#include "soak/station_files.h"

#include "activity/activity_file.h"
#include "activity/activity_record.h"
#include "activity/lockout_list.h"
#include "bandscan/result_files.h"
#include "channels/channel_files.h"
#include "platform/ini_file.h"
#include "platform/save_files.h"
#include "recorder/wav_writer.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

namespace zorvan::soak {

namespace {

// What a save leaves while it writes: the station's own temporary files, the
// ones of Qt's saves ("<name>.XXXXXX"), of SQLite and the usual "*.tmp".
bool isTemporary(const QString& name) {
    // Needs a dot, an extension, another dot and exactly six letters or digits:
    // "lockouts.txt.Ab12Cd" matches, "lockouts.txt" does not.
    static const QRegularExpression qtSave(QStringLiteral("^.+\\.[^.]+\\.[A-Za-z0-9]{6}$"));
    long long pid = 0;
    return isSaveTempName(name, pid) || name.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")) ||
           name.endsWith(QLatin1String("-shm")) || qtSave.match(name).hasMatch();
}

// The fields of one line as the activity file quotes them.
QStringList csvFields(const QString& line) {
    // One pass with a single state, inside or outside quotes. Inside them a comma is text and a
    // doubled quote stands for one quote, so `a,"b ""c"", d",` gives three fields: `a`, `b "c", d`
    // and an empty one.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                // Steps over the second quote of the pair, which would otherwise close the field.
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here; an empty line therefore yields
    // one empty field, not none.
    fields << field;
    return fields;
}

// Adds each good line to the caller's counts as it goes, so the lines ahead of a bad one stay
// counted, and a line repeated in this or another file counts above one.
QString activityProblem(const QByteArray& bytes, QHash<QString, int>& lines) {
    if (bytes.isEmpty()) return {}; // a first line that could not go in is taken back whole
    if (!bytes.endsWith('\n')) return QStringLiteral("its last line is cut off");
    const QStringList all = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (all.first() != ActivityCsvHeader()) return QStringLiteral("it begins with \"%1\"").arg(all.first());
    for (qsizetype i = 1; i + 1 < all.size(); ++i) {
        const QString& line = all[i];
        const QStringList f = csvFields(line);
        // The channel and pass fields may be empty: their flags start true in that case, and
        // otherwise the conversion below decides.
        bool mhz = false, level = false, seconds = false, channel = f.size() > 5 && f[5].isEmpty(),
             pass = f.size() > 6 && f[6].isEmpty();
        if (f.size() == 8) {
            f[1].toDouble(&mhz);
            f[2].toDouble(&level);
            f[3].toDouble(&seconds);
            if (!channel) f[5].toInt(&channel);
            if (!pass) f[6].toInt(&pass);
        }
        if (f.size() != 8 || !QDateTime::fromString(f[0], QStringLiteral("yyyy-MM-ddTHH:mm:ss")).isValid() || !mhz ||
            !level || !seconds || !SourceOfName(f[4]) || !channel || !pass)
            return QStringLiteral("line %1 \"%2\" is no record").arg(i + 1).arg(line);
        ++lines[line];
    }
    return {};
}

QString wavProblem(QFile& f) {
    // The size comes from the whole file, while only the header is read; a shorter file gives a
    // shorter array, which wavHeaderProblem rejects.
    const qint64 size = f.size();
    return wavHeaderProblem(f.read(WavWriter::kHeaderBytes), size);
}

QString fileProblem(const QString& path, const QString& iniPath, QHash<QString, int>& activityLines) {
    const QString name = QFileInfo(path).fileName();
    // Comes first, so that a leftover is reported as such and not judged by the ending it may
    // share with a finished file.
    if (isTemporary(name)) return QStringLiteral("a temporary file is left");
    QString error;
    if (name.endsWith(QLatin1String(".mdb"))) {
        if (name.contains(QStringLiteral("каналы"))) {
            LoadedChannels channels;
            if (!ReadChannelFile(path, channels, error)) return QStringLiteral("no channel file: ") + error;
        } else {
            LoadedResults results;
            if (!readResultFile(path, results, error)) return QStringLiteral("no result file: ") + error;
        }
        return {};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot be read: ") + f.errorString();
    if (name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) return wavProblem(f);
    if (name.startsWith(QLatin1String("activity-")) && name.endsWith(QLatin1String(".csv")))
        return activityProblem(f.readAll(), activityLines);
    if (name == QLatin1String("lockouts.txt")) {
        QStringList notes;
        ReadLockouts(path, notes);
        return notes.isEmpty() ? QString() : QStringLiteral("unreadable lines: ") + notes.join(QStringLiteral("; "));
    }
    // Compared as files, not as strings, so two spellings of one path still match.
    if (QFileInfo(path) == QFileInfo(iniPath)) {
        IniFile ini;
        if (!ini.read(path, error)) return QStringLiteral("cannot be read: ") + error;
        // The fallback of -1 makes a missing key fail the same test as a negative delay; zero is
        // accepted.
        if (ini.readInt(QStringLiteral("MP3"), QStringLiteral("Receiver Delay"), -1) < 0)
            return QStringLiteral("the receiver's delay is gone from it");
    }
    return {};
}

} // namespace

FileLook lookAtStationFiles(const QString& home, const QString& iniPath) {
    FileLook look;
    QStringList paths;
    for (const QString& folder : {home + QStringLiteral("/zorvan"), home + QStringLiteral("/.config/zorvan")}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) paths << it.next();
    }
    paths.sort(); // the first problem is the same one on every replay
    for (const QString& path : paths) {
        // Keeps the leading slash: with home "/tmp/a", "/tmp/a/zorvan/x" becomes "/zorvan/x" and
        // is reported as "~/zorvan/x". Sizes and problems thus do not depend on where home lies.
        const QString under = path.mid(home.size());
        look.sizes.insert(under, QFileInfo(path).size());
        // Later files still get their sizes recorded but are not opened, so activityLines is
        // complete only when problem is empty.
        if (!look.problem.isEmpty()) continue;
        const QString problem = fileProblem(path, iniPath, look.activityLines);
        if (!problem.isEmpty()) look.problem = QStringLiteral("~%1: %2").arg(under, problem);
    }
    return look;
}

QString wavHeaderProblem(const QByteArray& h, qint64 size) {
    // Must precede the two readers below, which take bytes at fixed offsets without checking
    // bounds.
    if (h.size() < WavWriter::kHeaderBytes) return QStringLiteral("%1 bytes, shorter than a header").arg(size);
    const auto u32 = [&h](int at) { return qFromLittleEndian<quint32>(h.constData() + at); };
    const auto u16 = [&h](int at) { return qFromLittleEndian<quint16>(h.constData() + at); };
    if (!h.startsWith("RIFF") || h.mid(8, 8) != "WAVEfmt " || h.mid(36, 4) != "data" || u32(16) != 16 || u16(20) != 1)
        return QStringLiteral("no PCM WAV header");
    const quint16 channels = u16(22), blockAlign = u16(32), bits = u16(34);
    const quint32 rate = u32(24), perSecond = u32(28);
    // The derived fields must agree with the basic ones: 2 channels of 16 bits at 8000 Hz need an
    // align of 4 and 32000 bytes/s. Zero channels are refused here, so blockAlign is not zero when
    // it divides below.
    if (channels == 0 || rate == 0 || (bits != 8 && bits != 16) || blockAlign != channels * bits / 8 ||
        perSecond != rate * blockAlign)
        return QStringLiteral("a format that does not add up (%1 channels, %2 bits, %3 Hz, align %4, %5 bytes/s)")
            .arg(channels)
            .arg(bits)
            .arg(rate)
            .arg(blockAlign)
            .arg(perSecond);
    // The RIFF length leaves out its own first 8 bytes, so a file of 1044 bytes must say 1036; the
    // data length leaves out the whole header. A header with no sound after it passes if both
    // counts agree.
    if (u32(4) != quint64(size) - 8 || u32(40) != quint64(size) - WavWriter::kHeaderBytes)
        return QStringLiteral("its header counts %1 bytes of sound, the file holds %2")
            .arg(u32(40))
            .arg(size - WavWriter::kHeaderBytes);
    // With an align of 4, 1002 bytes of sound leave 2 over, even though the header may count them
    // correctly.
    if ((size - WavWriter::kHeaderBytes) % blockAlign != 0) return QStringLiteral("a part frame at its end");
    return {};
}

} // namespace zorvan::soak
