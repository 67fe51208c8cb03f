#include "activity/lockout_list.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace zorvan {

namespace {

constexpr double kHighestMHz = 3300;
// Rounding of the kHz-rounded frequencies the station works with.
constexpr double kSameKHz = 0.0005;

bool parseLine(const QString& line, Lockout& out) {
    qsizetype end = 0;
    while (end < line.size() && !line[end].isSpace())
        ++end;
    QString number = line.left(end);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double mhz = number.toDouble(&ok);
    if (!ok || !(mhz > 0) || mhz > kHighestMHz) return false;
    out.frequencyMHz = mhz;
    out.comment = line.mid(end).trimmed();
    return true;
}

} // namespace

std::vector<Lockout> ReadLockouts(const QString& path, QStringList& notes) {
    std::vector<Lockout> list;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return list;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        Lockout l;
        if (parseLine(line, l))
            list.push_back(l);
        else
            notes << QStringLiteral("строка %1: %2").arg(lineNumber).arg(line.left(40));
    }
    return list;
}

bool WriteLockouts(const QString& path, const std::vector<Lockout>& list, QString& error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        error = f.errorString();
        return false;
    }
    QByteArray bytes;
    for (const Lockout& l : list) {
        bytes += QByteArray::number(l.frequencyMHz, 'g', 10);
        if (!l.comment.isEmpty()) bytes += ' ' + l.comment.toUtf8();
        bytes += '\n';
    }
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}

bool LockedOutIn(const std::vector<Lockout>& list, double f, double stepMHz) {
    const double reach = std::max(stepMHz / 2, 0.0) + kSameKHz;
    for (const Lockout& l : list)
        if (std::abs(f - l.frequencyMHz) < reach) return true;
    return false;
}

} // namespace zorvan
