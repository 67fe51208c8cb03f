#include "platform/ini_file.h"

#include "platform/save_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cstring>
#include <optional>

namespace zorvan {

namespace {

constexpr int kMaxValueLength = 255;

// One line of the file: [begin, end) without its line end, which runs to next.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0; // start of the following line; the size at the last one
};

// The lines of `all` one by one, each keeping its own line end ("\n", "\r\n"
// or none at the end of the file), so that writing one key leaves the bytes
// of every other line as they were. A CR not followed by LF ends no line: it is
// one of the line's bytes, wherever it stands.
class LineReader {
public:
    explicit LineReader(const QByteArray& all) : all_(all) {}
    bool next(Line& line) {
        if (pos_ >= all_.size()) return false;
        const char* base = all_.constData();
        const void* nl = std::memchr(base + pos_, '\n', size_t(all_.size() - pos_));
        line.begin = pos_;
        line.next = nl ? static_cast<const char*>(nl) - base + 1 : all_.size();
        line.end = nl ? line.next - 1 : all_.size();
        if (nl && line.end > line.begin && base[line.end - 1] == '\r') --line.end;
        pos_ = line.next;
        return true;
    }

private:
    const QByteArray& all_;
    qsizetype pos_ = 0;
};

// The first character of the line that is not a blank, or kBlankLine. A NUL
// is a character like any other: a key may begin with one.
constexpr int kBlankLine = -1;
int firstChar(const QByteArray& all, const Line& l) {
    for (qsizetype i = l.begin; i < l.end; ++i)
        if (all[i] != ' ' && all[i] != '\t') return static_cast<unsigned char>(all[i]);
    return kBlankLine;
}

QByteArray lineText(const QByteArray& all, const Line& l) { return all.mid(l.begin, l.end - l.begin); }

// The line end of a line ("" for a last line without one).
QByteArray lineEndOf(const QByteArray& all, const Line& l) { return all.mid(l.end, l.next - l.end); }

// The line end new lines take: the first one of the file, "\n" when it has none.
QByteArray firstLineEnd(const QByteArray& all) {
    const qsizetype nl = all.indexOf('\n');
    if (nl < 0) return "\n";
    return nl > 0 && all[nl - 1] == '\r' ? "\r\n" : "\n";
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
    LineReader reader(content);
    Line line;
    bool inSection = false;
    while (reader.next(line)) {
        const int first = firstChar(content, line);
        // Only lines of the section are looked at closely: a large file costs one pass.
        if (first == '[') {
            inSection = sameName(*sectionOf(lineText(content, line)), section);
            continue;
        }
        QString k, v;
        if (inSection && first != kBlankLine && splitKey(lineText(content, line), k, v) && sameName(k, key)) return v;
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
    QByteArray all = content;
    setIniString(all, section, key, value);
    return all;
}

// In place: a large file is not copied once per key.
void setIniString(QByteArray& all, const QString& section, const QString& key, const QString& value) {
    const QByteArray newLine = key.toUtf8() + '=' + storedValue(value);

    std::optional<Line> sectionLine;
    std::optional<Line> lastKeyLine; // last non-blank line of the section
    LineReader reader(all);
    Line line;
    while (reader.next(line)) {
        const int first = firstChar(all, line);
        if (first == '[') {
            if (sectionLine) break; // the section has ended
            if (sameName(*sectionOf(lineText(all, line)), section)) sectionLine = lastKeyLine = line;
            continue;
        }
        if (!sectionLine || first == kBlankLine) continue;
        lastKeyLine = line;
        QString k, v;
        if (splitKey(lineText(all, line), k, v) && sameName(k, key)) {
            all.replace(line.begin, line.end - line.begin, newLine); // its line end stays
            return;
        }
    }

    if (lastKeyLine) {
        // A new line after the section's last one, with that line's ending.
        QByteArray end = lineEndOf(all, *lastKeyLine);
        if (end.isEmpty()) { // the last line of the file had none
            end = firstLineEnd(all);
            all.insert(lastKeyLine->next, end + newLine + end);
        } else {
            all.insert(lastKeyLine->next, newLine + end);
        }
        return;
    }
    const QByteArray end = firstLineEnd(all);
    if (!all.isEmpty() && !all.endsWith('\n')) all += end;
    all += '[' + section.toUtf8() + ']' + end + newLine + end;
}

int ReadIniInt(const QString& section, const QString& key, const QString& file, int defaultValue) {
    return iniIntIn(readAll(file), section, key, defaultValue);
}

QString ReadIniString(const QString& section, const QString& key, const QString& file, const QString& defaultValue) {
    return iniStringIn(readAll(file), section, key, defaultValue);
}

bool WriteIniString(const QString& section, const QString& key, const QString& value, const QString& file) {
    QString error;
    return replaceFile(file, withIniString(readAll(file), section, key, value), error);
}

bool IniFile::read(const QString& path, QString& error) {
    path_ = path;
    content_.clear();
    QFile f(path);
    if (!f.exists()) return true; // not made yet: every key at its default
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    content_ = f.readAll();
    return true;
}

int IniFile::readInt(const QString& section, const QString& key, int defaultValue) const {
    return iniIntIn(content_, section, key, defaultValue);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    return iniStringIn(content_, section, key, defaultValue);
}

void IniFile::write(const QString& section, const QString& key, const QString& value) {
    setIniString(content_, section, key, value);
}

bool IniFile::save(QString& error) const { return replaceFile(path_, content_, error); }

} // namespace zorvan
