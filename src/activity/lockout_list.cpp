/*
 * Reads the lockout file into a list and edits it line by line on disk. Reading and editing share
 * one line parser, so they agree on what names a frequency. Each edit loads the file as raw bytes,
 * lets a function change the lines and writes the result back in one piece, which is how foreign
 * lines keep their exact bytes. The file is read again for every edit, so changes made by hand in
 * between are kept. The in-memory list is only searched here, not changed.
 */
#include "activity/lockout_list.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace zorvan {

namespace {

constexpr double kHighestMHz = 3300;
// Rounding of the kHz-rounded frequencies the station works with.
constexpr double kSameKHz = 0.0005;

// The number ends at the first space or tab: "145,5 дальний, слабый" gives 145.5 and the comment
// "дальний, слабый". The comma is replaced in the number alone, so the comment keeps its own. On
// failure `out` is untouched.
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

// The file as it is: its lines, each with its line end, without the
// byte-order mark an editor may have put before the first.
struct FileLines {
    // Empty when the file has none; otherwise written back ahead of the lines.
    QByteArray mark;
    std::vector<QByteArray> lines;
    QByteArray lineEnd = QByteArrayLiteral("\n"); // the first line's, for lines added
};

// The frequency a line names; nothing for comments, blank and unreadable lines.
std::optional<Lockout> lockoutOf(const QByteArray& line) {
    // Trimming also takes off the line end that the stored lines carry.
    const QString text = QString::fromUtf8(line).trimmed();
    Lockout l;
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')) || !parseLine(text, l)) return std::nullopt;
    return l;
}

bool hasEnd(const QByteArray& line) { return line.endsWith('\n'); }

// Reads the file's lines, lets `edit` change them and writes them back whole.
// A file whose last line had no line end keeps it so.
bool editFile(const QString& path, QString& error, const std::function<void(FileLines&)>& edit) {
    // Stays empty for a missing file, and the write below then creates it.
    FileLines file;
    QFile in(path);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly)) {
            error = in.errorString();
            return false;
        }
        QByteArray all = in.readAll();
        // readAll returns what it got before an error. Going on would write that part back as the
        // whole file and lose the rest.
        if (in.error() != QFileDevice::NoError) {
            error = in.errorString();
            return false;
        }
        if (all.startsWith("\xEF\xBB\xBF")) {
            file.mark = all.left(3);
            all.remove(0, 3);
        }
        qsizetype from = 0;
        // Each piece keeps its "\n": "a\nb" becomes "a\n" and "b".
        while (from < all.size()) {
            const qsizetype end = all.indexOf('\n', from);
            const qsizetype next = end < 0 ? all.size() : end + 1;
            file.lines.push_back(all.mid(from, next - from));
            from = next;
        }
    }
    if (!file.lines.empty() && file.lines.front().endsWith("\r\n")) file.lineEnd = QByteArrayLiteral("\r\n");
    // Noted before the edit, which may put another line last.
    const bool lastEnds = file.lines.empty() || hasEnd(file.lines.back());
    edit(file);
    // Adding 146 to a file holding just "145.5" makes "145.5\n" and "146\n"; the final end is then
    // cut, leaving "145.5\n146".
    if (!file.lines.empty() && !lastEnds) {
        QByteArray& last = file.lines.back();
        if (last.endsWith('\n')) last.chop(1);
        if (last.endsWith('\r')) last.chop(1);
    }

    // QSaveFile writes to a temporary file and replaces the real one on commit, so a return before
    // that leaves the old contents.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    QByteArray bytes = file.mark;
    for (const QByteArray& line : file.lines)
        bytes += line;
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

std::vector<Lockout> ReadLockouts(const QString& path, QStringList& notes) {
    std::vector<Lockout> list;
    QFile f(path);
    // A file that can't be opened gives an empty list too, without a note.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return list;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counts blank and comment lines as well, so the number in a note is the one an editor
        // shows.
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

bool AddLockoutLine(const QString& path, const Lockout& l, QString& error) {
    return editFile(path, error, [&l](FileLines& file) {
        std::vector<QByteArray>& lines = file.lines;
        std::size_t at = lines.size();
        // With 145.5, 146 and a closing comment line, 145.7 goes before 146, while 147 goes right
        // after 146 and ahead of the comment. An equal frequency is passed, so the new line
        // follows it. Without any frequency line the new one goes to the end.
        std::optional<std::size_t> lastFrequency;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::optional<Lockout> there = lockoutOf(lines[i]);
            if (!there) continue;
            if (there->frequencyMHz > l.frequencyMHz) {
                at = i;
                break;
            }
            lastFrequency = i;
        }
        if (at == lines.size() && lastFrequency) at = *lastFrequency + 1;
        // Only a last line can lack its end; one goes after it before the new line.
        if (at > 0 && !hasEnd(lines[at - 1])) lines[at - 1] += file.lineEnd;
        // Ten significant digits hold any allowed MHz value to the kHz, without trailing zeros:
        // 145.5 stays "145.5".
        QByteArray line = QByteArray::number(l.frequencyMHz, 'g', 10);
        if (!l.comment.isEmpty()) line += ' ' + l.comment.toUtf8();
        lines.insert(lines.begin() + std::ptrdiff_t(at), line + file.lineEnd);
    });
}

bool RemoveLockoutLine(const QString& path, const Lockout& l, QString& error) {
    return editFile(path, error, [&l](FileLines& file) {
        std::vector<QByteArray>& lines = file.lines;
        // The first line of that frequency is held as a fallback while the search goes on for one
        // with the same comment, which replaces it and ends the search.
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::optional<Lockout> there = lockoutOf(lines[i]);
            if (!there || std::abs(there->frequencyMHz - l.frequencyMHz) >= kSameKHz) continue;
            if (there->comment == l.comment) {
                found = i;
                break;
            }
            if (!found) found = i;
        }
        if (found) lines.erase(lines.begin() + std::ptrdiff_t(*found));
    });
}

bool RemoveLockoutLines(const QString& path, QString& error) {
    return editFile(path, error, [](FileLines& file) {
        std::vector<QByteArray> kept;
        for (const QByteArray& line : file.lines)
            if (!lockoutOf(line)) kept.push_back(line);
        file.lines = std::move(kept);
    });
}

bool LockedOutIn(const std::vector<Lockout>& list, double f, double widthMHz) {
    // A width of 0.0125 gives a reach of 0.00675: with 145.5 locked out, 145.506 is covered and
    // 145.507 is not. A negative width counts as 0.
    const double reach = std::max(widthMHz / 2, 0.0) + kSameKHz;
    for (const Lockout& l : list)
        if (std::abs(f - l.frequencyMHz) < reach) return true;
    return false;
}

} // namespace zorvan
