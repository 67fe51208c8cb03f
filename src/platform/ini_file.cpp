#include "platform/ini_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <optional>

namespace zorvan {

namespace {

constexpr int kMaxValueLength = 255;

struct Lines {
    QList<QByteArray> lines; // without their line ends
    QByteArray lineEnd = "\n";
    bool endsWithNewline = true;
};

Lines splitLines(const QByteArray& all) {
    Lines l;
    if (all.isEmpty()) return l;
    if (all.contains("\r\n")) l.lineEnd = "\r\n";
    l.endsWithNewline = all.endsWith('\n');
    l.lines = all.split('\n');
    if (l.endsWithNewline) l.lines.removeLast();
    for (QByteArray& line : l.lines)
        if (line.endsWith('\r')) line.chop(1);
    return l;
}

QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The section a "[name]" line opens, or nothing for any other line.
std::optional<QString> sectionOf(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (!t.startsWith('[')) return std::nullopt;
    int end = t.indexOf(']');
    if (end < 0) end = t.size();
    return QString::fromUtf8(t.mid(1, end - 1)).trimmed();
}

// Key and value of a "key=value" line.
bool splitKey(const QByteArray& line, QString& key, QString& value) {
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';')) return false;
    const int eq = t.indexOf('=');
    if (eq < 0) return false;
    key = QString::fromUtf8(t.left(eq)).trimmed();
    value = QString::fromUtf8(t.mid(eq + 1)).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::optional<QString> findValue(const QString& section, const QString& key, const QByteArray& content) {
    const Lines l = splitLines(content);
    bool inSection = false;
    for (const QByteArray& line : l.lines) {
        if (auto s = sectionOf(line)) {
            inSection = sameName(*s, section);
            continue;
        }
        QString k, v;
        if (inSection && splitKey(line, k, v) && sameName(k, key)) return v;
    }
    return std::nullopt;
}

// The value as it goes into its line. Reading trims blanks and takes off one
// pair of enclosing quotes, so a value that would lose either is quoted: it
// then reads back as it was written, run after run.
QByteArray storedValue(const QString& value) {
    const bool blankEnds = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    const bool quoted = value.size() >= 2 && value.startsWith('"') && value.endsWith('"');
    const QByteArray utf8 = value.toUtf8();
    return blankEnds || quoted ? '"' + utf8 + '"' : utf8;
}

} // namespace

int iniIntIn(const QByteArray& content, const QString& section, const QString& key, int defaultValue) {
    const auto v = findValue(section, key, content);
    if (!v) return defaultValue;
    qsizetype i = 0;
    bool negative = false;
    if (i < v->size() && v->at(i) == '-') {
        negative = true;
        ++i;
    }
    long long n = 0;
    for (; i < v->size() && v->at(i) >= '0' && v->at(i) <= '9'; ++i) {
        n = n * 10 + (v->at(i).unicode() - '0');
        if (n > 0x7fffffffLL) n = 0x7fffffffLL; // saturate rather than wrap
    }
    return static_cast<int>(negative ? -n : n);
}

QString iniStringIn(const QByteArray& content, const QString& section, const QString& key,
                    const QString& defaultValue) {
    const auto found = findValue(section, key, content);
    QString v = found ? *found : defaultValue;
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
    return v.left(kMaxValueLength);
}

QByteArray withIniString(const QByteArray& content, const QString& section, const QString& key,
                         const QString& value) {
    Lines l = splitLines(content);
    const QByteArray newLine = key.toUtf8() + '=' + storedValue(value);

    qsizetype sectionLine = -1;
    qsizetype lastKeyLine = -1; // last non-blank line of the section
    qsizetype keyLine = -1;
    for (qsizetype i = 0; i < l.lines.size(); ++i) {
        if (auto s = sectionOf(l.lines[i])) {
            if (sectionLine >= 0) break; // the section has ended
            if (sameName(*s, section)) {
                sectionLine = i;
                lastKeyLine = i;
            }
            continue;
        }
        if (sectionLine < 0) continue;
        if (!l.lines[i].trimmed().isEmpty()) lastKeyLine = i;
        QString k, v;
        if (splitKey(l.lines[i], k, v) && sameName(k, key)) {
            keyLine = i;
            break;
        }
    }

    if (keyLine >= 0) {
        l.lines[keyLine] = newLine;
    } else if (sectionLine >= 0) {
        l.lines.insert(lastKeyLine + 1, newLine);
    } else {
        l.lines.append('[' + section.toUtf8() + ']');
        l.lines.append(newLine);
    }
    QByteArray all = l.lines.join(l.lineEnd);
    if (l.endsWithNewline || keyLine < 0) all += l.lineEnd;
    return all;
}

int ReadIniInt(const QString& section, const QString& key, const QString& file, int defaultValue) {
    return iniIntIn(readAll(file), section, key, defaultValue);
}

QString ReadIniString(const QString& section, const QString& key, const QString& file, const QString& defaultValue) {
    return iniStringIn(readAll(file), section, key, defaultValue);
}

bool WriteIniString(const QString& section, const QString& key, const QString& value, const QString& file) {
    const QByteArray all = withIniString(readAll(file), section, key, value);
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(all);
    return out.commit();
}

} // namespace zorvan
