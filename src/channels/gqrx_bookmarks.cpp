#include "channels/gqrx_bookmarks.h"

#include "channels/channel_exchange.h"
#include "platform/number_text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zorvan {

namespace {

// Pairs gqrx's exact spelling with a receiver mode. Several spellings may share one code: "WFM
// (stereo)" is read as the same mode as "WFM (mono)" and is written back as "WFM (mono)".
struct ModeName {
    const char* gqrx;
    const char* code; // the receiver's mode; nullptr for none
};
// Written by the first entry of each mode; the others are read as that mode.
constexpr std::array<ModeName, 9> kModes = {{{"Narrow FM", "05"},
                                             {"WFM (mono)", "06"},
                                             {"WFM (stereo)", "06"},
                                             {"AM", "02"},
                                             {"USB", "01"},
                                             {"LSB", "00"},
                                             {"CW-U", "03"},
                                             {"CW-L", "03"},
                                             {"Demod Off", nullptr}}};

// Written for channels marked for recording and looked for when reading; with another text,
// earlier exports would load without their recording marks. kUntagged is only written.
const QString kRecordTag = QStringLiteral("запись");
const QString kUntagged = QStringLiteral("Untagged");

// The first match wins, so the order of kModes decides the spelling. A mode without an entry is
// written as switched off.
QString gqrxMode(int mode) {
    for (const ModeName& m : kModes)
        if (ChannelModeOfLineCode(m.code) == mode) return QString::fromLatin1(m.gqrx);
    return QStringLiteral("Demod Off");
}

// An empty result means an unlisted name, which the caller remarks on. "Demod Off" is listed and
// therefore passes without a remark. Case counts: "am" is not found.
std::optional<int> modeOfGqrx(const QString& name) {
    for (const ModeName& m : kModes)
        if (name == QLatin1String(m.gqrx)) return ChannelModeOfLineCode(m.code);
    return std::nullopt;
}

// Two headings count because a file without a tag section starts directly with "# Frequency".
bool isGqrxHeading(const QString& line) {
    return line.startsWith(QLatin1String("# Tag name")) || line.startsWith(QLatin1String("# Frequency"));
}

// A name as a field: the separator and line breaks would split the line;
// blanks around it are not kept.
QString fieldText(QString name) {
    // "Tower; north" becomes "Tower, north", which keeps the line at five fields. A CR LF pair
    // ends up as one blank.
    name.replace(QLatin1Char(';'), QLatin1Char(','));
    name.remove(QLatin1Char('\r'));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return name.trimmed();
}

std::optional<double> numberOf(const QString& text) {
    const QByteArray utf8 = text.trimmed().toUtf8();
    // A comma is refused before parsing, so "145500000,5" is no number here, unlike in ReadNumber.
    if (utf8.contains(',')) return std::nullopt;
    return parseFileNumber(std::string_view(utf8.constData(), size_t(utf8.size())));
}

// One bookmark line into the rows; false when the table is full.
bool readBookmark(const QString& line, int number, ImportedRows& rows) {
    // Checked before the split, so an overlong line is never cut into fields. Like the other
    // rejections it returns true, meaning "go on with the next line".
    if (line.size() > 2 * kMostForeignTextChars) {
        rows.remark(number, QStringLiteral("строка длиннее %1 знаков, пропущена").arg(2 * kMostForeignTextChars));
        return true;
    }
    const QStringList f = line.split(QLatin1Char(';'));
    // Older files have no tags field.
    if (f.size() != 4 && f.size() != 5) {
        rows.remark(number, QStringLiteral("%1 полей вместо 5, строка пропущена").arg(f.size()));
        return true;
    }
    // Unreadable text and a number outside the range both end up empty and share one remark.
    const auto hertz = numberOf(f[0]) ? HertzInRange(*numberOf(f[0])) : std::nullopt;
    if (!hertz) {
        rows.remark(number, QStringLiteral("частота «%1» не число от 0 до 3300 МГц, строка пропущена")
                                .arg(f[0].trimmed().left(40)));
        return true;
    }
    const QString modeText = f[2].trimmed();
    const auto mode = modeOfGqrx(modeText);
    // Unlike a bad frequency, an unknown modulation does not cost the row: it goes on with mode 0.
    if (!mode)
        rows.remark(
            number,
            QStringLiteral("модуляция «%1» не поддерживается: канал без модуляции").arg(modeText.left(40)));
    const QString name = f[1].trimmed();
    if (name.size() > kMostForeignTextChars) {
        rows.remark(number, QStringLiteral("имя длиннее %1 знаков, строка пропущена").arg(kMostForeignTextChars));
        return true;
    }
    // A missing, unreadable, zero or negative bandwidth falls back to the mode's usual filter; a
    // positive one picks the nearest.
    const auto bandwidth = numberOf(f[3]);
    const int filter = bandwidth && *bandwidth > 0 ? NearestFilter(mode.value_or(0), *bandwidth)
                                                   : UsualFilter(mode.value_or(0));
    // Stays false for lines of four fields. Tags are compared whole after trimming, so "Untagged,
    // запись" marks the channel.
    bool record = false;
    if (f.size() == 5)
        for (const QString& tag : f[4].split(QLatin1Char(',')))
            record = record || tag.trimmed() == kRecordTag;
    return rows.add(*hertz, mode.value_or(0), filter, record ? 1 : 0, name);
}

} // namespace

// The first line that is not blank decides alone; a text of blank lines is refused.
bool LooksLikeGqrxBookmarks(const QByteArray& head) {
    for (const QString& line : ListFileText(head).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) return isGqrxHeading(t);
    }
    return false;
}

bool ReadGqrxBookmarks(const QByteArray& bytes, LoadedChannels& out, QString& error, int rowLimit) {
    if (!LooksLikeGqrxBookmarks(bytes.left(4096))) {
        error = QStringLiteral("нет заголовка gqrx «# Tag name» или «# Frequency»");
        return false;
    }
    const QStringList lines = ListFileText(bytes).split(QLatin1Char('\n'));
    LoadedChannels loaded{.dateText = out.dateText}; // the day its rows are stamped with
    ImportedRows rows(loaded, std::clamp(rowLimit, 0, kChannelRows));
    int i = 0;
    while (i < lines.size() && lines[i].trimmed().isEmpty())
        ++i;
    // The tag section runs to the first blank line; its tags carry nothing we keep.
    if (i < lines.size() && lines[i].trimmed().startsWith(QLatin1String("# Tag name")))
        while (i < lines.size() && !lines[i].trimmed().isEmpty())
            ++i;
    for (; i < lines.size() && !rows.full(); ++i) {
        // A lone CR inside a line is no separator: dropped, as the writer does.
        const QString line = QString(lines[i]).remove(QLatin1Char('\r')).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (!readBookmark(line, i + 1, rows)) break;
    }
    out = std::move(loaded);
    return true;
}

QByteArray WriteGqrxBookmarks(const std::vector<ChannelRecord>& table, int count) {
    QString text;
    text +=
        QStringLiteral("# Tag name").leftJustified(20) + QStringLiteral("; ") + QStringLiteral(" color\n");
    text += kUntagged.leftJustified(20) + QStringLiteral("; #c0c0c0\n");
    text += kRecordTag.leftJustified(20) + QStringLiteral("; #00c800\n");
    // The reader takes the first blank line as the end of the tags; without this one it would skip
    // the bookmarks as well.
    text += QStringLiteral("\n");
    text += QStringLiteral("# Frequency").leftJustified(12) + QStringLiteral("; ") +
            QStringLiteral("Name").leftJustified(25) + QStringLiteral("; ") +
            QStringLiteral("Modulation").leftJustified(20) + QStringLiteral("; ") +
            QStringLiteral("Bandwidth").rightJustified(10) + QStringLiteral("; Tags\n");
    // Stops at the shorter of count and table; a count of 0 or less leaves just the headings.
    for (int k = 0; k < count && k < int(table.size()); ++k) {
        const ChannelRecord& row = table[size_t(k)];
        // Padding only lines up the columns and is trimmed on reading: 145500000 gets three blanks
        // in front. Longer texts are not cut, so a long name merely shifts the rest of its line.
        text += QString::number(ChannelHertz(row)).rightJustified(12) + QStringLiteral("; ") +
                fieldText(NameOfComment(row.comment)).leftJustified(25) + QStringLiteral("; ") +
                gqrxMode(row.mode).leftJustified(20) + QStringLiteral("; ") +
                QString::number(RowBandwidth(row)).rightJustified(10) + QStringLiteral("; ") +
                (row.recordSignal == 1 ? kRecordTag : kUntagged) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace zorvan
