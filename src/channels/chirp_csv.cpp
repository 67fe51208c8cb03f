#include "channels/chirp_csv.h"

#include "channels/channel_exchange.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace zorvan {

namespace {

constexpr std::array<const char*, 21> kHeader = {
    "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE"};

struct ModeName {
    const char* chirp;
    const char* code; // the receiver's mode; nullptr for none
};
// Written by the first entry of each mode; the others are read as that mode.
constexpr std::array<ModeName, 10> kModes = {{{"NFM", "05"},
                                              {"FM", "05"},
                                              {"WFM", "06"},
                                              {"AM", "02"},
                                              {"NAM", "02"},
                                              {"USB", "01"},
                                              {"LSB", "00"},
                                              {"CW", "03"},
                                              {"Auto", nullptr},
                                              {"", nullptr}}};

QString chirpMode(int mode) {
    for (const ModeName& m : kModes)
        if (ChannelModeOfLineCode(m.code) == mode) return QString::fromLatin1(m.chirp);
    return QStringLiteral("Auto");
}

std::optional<int> modeOfChirp(const QString& name) {
    for (const ModeName& m : kModes)
        if (name == QLatin1String(m.chirp)) return ChannelModeOfLineCode(m.code);
    return std::nullopt;
}

// The step written: the first of CHIRP's usual steps that the frequency is a
// multiple of (radios refuse a memory off their step).
QString tuningStep(long long hertz) {
    for (const int step : {5000, 6250, 2500, 1000})
        if (hertz % step == 0) return QString::number(step / 1000.0, 'f', 2);
    return QStringLiteral("5.00");
}

QString quoted(const QString& field) {
    static const QString special = QStringLiteral(",\"\r\n");
    bool needs = false;
    for (const QChar c : field)
        needs = needs || special.contains(c);
    if (!needs) return field;
    QString q = field;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The channel text keeps CHIRP's Name and Comment so that both are written
// back as they were read. "R1 Moscow city" is Name "R1", Comment "Moscow city":
// the split at the first blank. A Name with blanks in it ends at the first
// " | " after one of them ("ISS Voice | crew", "ISS Voice |" without a Comment).
const QString kNameEnd = QStringLiteral(" | ");

// The channel text as CHIRP's Name and Comment.
void splitComment(const QString& text, QString& name, QString& comment) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        for (qsizetype at = text.indexOf(kNameEnd.left(2), blank + 1); at >= 0;
             at = text.indexOf(kNameEnd.left(2), at + 1)) {
            const bool ends = text.mid(at, 3) == kNameEnd || at + 2 == text.size();
            if (!ends) continue;
            name = text.left(at);
            comment = text.mid(at + 3);
            return;
        }
    }
    // A blank that ends the text stays in the name: an empty Comment joins
    // back without a blank, and "LSB4 " would come back as "LSB4".
    const bool split = blank >= 0 && blank + 1 < text.size();
    name = split ? text.left(blank) : text;
    comment = split ? text.mid(blank + 1) : QString();
}

bool splitsInto(const QString& text, const QString& name, const QString& comment) {
    QString n, c;
    splitComment(text, n, c);
    return n == name && c == comment;
}

// The channel text of a Name and Comment: joined with a blank when the split
// gives them back, else with " | "; nothing when neither does.
std::optional<QString> exactText(const QString& name, const QString& comment) {
    const QString plain = comment.isEmpty() ? name : name + QLatin1Char(' ') + comment;
    if (splitsInto(plain, name, comment)) return plain;
    const QString marked = comment.isEmpty() ? name + kNameEnd.left(2) : name + kNameEnd + comment;
    if (splitsInto(marked, name, comment)) return marked;
    return std::nullopt;
}

// The channel text of a Name and Comment. False in `exact` when no text gives
// them back (a " | " in a Name after a blank, or in the Comment of a Name
// without blanks): the text is then one that is written back as it reads.
QString joinComment(const QString& name, const QString& comment, bool& exact) {
    if (const auto text = exactText(name, comment)) {
        exact = true;
        return *text;
    }
    exact = false;
    const QString plain = comment.isEmpty() ? name : name + QLatin1Char(' ') + comment;
    QString n, c;
    splitComment(plain, n, c);
    return exactText(n, c).value_or(plain);
}

// One CSV record: fields split at commas outside quotes; a quoted field may
// run over several lines.
struct Record {
    QStringList fields;
    int line = 0; // where it starts
    bool tooLong = false;
};

class RecordReader {
  public:
    explicit RecordReader(const QString& text) : text_(text) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    // The record's first character; nothing is consumed.
    QChar peek() const { return text_[pos_]; }

    Record next() {
        Record r;
        r.line = line_;
        QString field;
        bool inQuotes = false;
        while (pos_ < text_.size()) {
            const QChar c = text_[pos_++];
            if (inQuotes) {
                if (c == u'"' && pos_ < text_.size() && text_[pos_] == u'"') {
                    field += c;
                    ++pos_;
                } else if (c == u'"') {
                    inQuotes = false;
                } else {
                    if (c == u'\n') ++line_;
                    field += c;
                }
            } else if (c == u'"') {
                inQuotes = true;
            } else if (c == u',') {
                r.fields << std::exchange(field, QString());
            } else if (c == u'\n') {
                ++line_;
                break;
            } else if (c != u'\r') {
                field += c;
            }
            if (field.size() > kMostForeignTextChars) {
                r.tooLong = true;
                field.clear();
            }
        }
        r.fields << field;
        return r;
    }

  private:
    const QString text_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

bool blankRecord(const Record& r) {
    return r.fields.size() == 1 && r.fields[0].trimmed().isEmpty();
}

// Column positions of the header's names.
struct Columns {
    QHash<QString, int> index;
    int count = 0;
    int of(const char* name) const { return index.value(QString::fromLatin1(name), -1); }
};

// The first record that is neither blank nor a "#" line: the header.
bool readHeader(RecordReader& reader, Columns& columns, QString& error) {
    while (!reader.atEnd()) {
        if (reader.peek() == u'#') {
            reader.next();
            continue;
        }
        const Record r = reader.next();
        if (blankRecord(r)) continue;
        if (r.fields.isEmpty() || r.fields[0].trimmed() != QLatin1String("Location")) {
            error = QStringLiteral("строка %1: нет заголовка CHIRP «Location,Name,Frequency,…»").arg(r.line);
            return false;
        }
        for (int i = 0; i < r.fields.size(); ++i)
            columns.index.insert(r.fields[i].trimmed(), i);
        columns.count = int(r.fields.size());
        if (columns.of("Frequency") < 0) {
            error = QStringLiteral("в заголовке нет столбца Frequency");
            return false;
        }
        return true;
    }
    error = QStringLiteral("нет заголовка CHIRP «Location,Name,Frequency,…»");
    return false;
}

QString field(const Record& r, int column) {
    return column >= 0 && column < r.fields.size() ? r.fields[column] : QString();
}

// One memory line into the rows; false when the table is full.
bool readMemory(const Record& r, const Columns& c, ImportedRows& rows, QHash<long long, int>& locations) {
    if (r.tooLong) {
        rows.remark(r.line,
                    QStringLiteral("поле длиннее %1 знаков, строка пропущена").arg(kMostForeignTextChars));
        return true;
    }
    // As CHIRP itself: a line shorter than the header is no memory.
    if (r.fields.size() < c.count) {
        rows.remark(r.line,
                    QStringLiteral("%1 полей вместо %2, строка пропущена").arg(r.fields.size()).arg(c.count));
        return true;
    }
    bool isNumber = false;
    const long long location = field(r, c.of("Location")).trimmed().toLongLong(&isNumber);
    if (!isNumber || location < 0) {
        rows.remark(r.line, QStringLiteral("номер Location «%1» не целое число, строка пропущена")
                                .arg(field(r, c.of("Location")).left(40)));
        return true;
    }
    if (locations.contains(location)) {
        rows.remark(r.line, QStringLiteral("номер Location %1 уже был в строке %2, строка пропущена")
                                .arg(location)
                                .arg(locations.value(location)));
        return true;
    }
    const QString frequency = field(r, c.of("Frequency"));
    const auto hertz = HertzOfMHzText(frequency);
    if (!hertz) {
        rows.remark(r.line, QStringLiteral("частота «%1» не число от 0 до 3300 МГц, строка пропущена")
                                .arg(frequency.left(40)));
        return true;
    }
    bool exact = true;
    const QString name = joinComment(field(r, c.of("Name")), field(r, c.of("Comment")), exact);
    // Held to the limit joined, so that the parts written again read back.
    if (name.size() > kMostForeignTextChars) {
        rows.remark(r.line, QStringLiteral("Name и Comment вместе длиннее %1 знаков, строка пропущена")
                                .arg(kMostForeignTextChars));
        return true;
    }
    if (!exact)
        rows.remark(r.line, QStringLiteral("Name и Comment с « | » в них записываются обратно иначе: «%1»")
                                .arg(name.left(40)));
    const QString modeText = field(r, c.of("Mode")).trimmed();
    const auto mode = modeOfChirp(modeText);
    if (!mode)
        rows.remark(
            r.line,
            QStringLiteral("модуляция «%1» не поддерживается: канал без модуляции").arg(modeText.left(40)));
    const QString skip = field(r, c.of("Skip")).trimmed();
    const int record = skip == QLatin1String("S") ? 0 : 1;
    locations.insert(location, r.line);
    return rows.add(*hertz, mode.value_or(0), UsualFilter(mode.value_or(0)), record, name);
}

} // namespace

bool LooksLikeChirpCsv(const QByteArray& head) {
    RecordReader reader(ListFileText(head));
    Columns columns;
    QString error;
    return readHeader(reader, columns, error);
}

bool ReadChirpCsv(const QByteArray& bytes, LoadedChannels& out, QString& error, int rowLimit) {
    const QString text = ListFileText(bytes);
    RecordReader reader(text);
    Columns columns;
    if (!readHeader(reader, columns, error)) return false;
    LoadedChannels loaded{.dateText = out.dateText}; // the day its rows are stamped with
    ImportedRows rows(loaded, std::clamp(rowLimit, 0, kChannelRows));
    QHash<long long, int> locations; // Location -> its line
    while (!reader.atEnd() && !rows.full()) {
        if (reader.peek() == u'#') {
            reader.next();
            continue;
        }
        const Record r = reader.next();
        if (blankRecord(r)) continue;
        if (!readMemory(r, columns, rows, locations)) break;
    }
    out = std::move(loaded);
    return true;
}

QByteArray WriteChirpCsv(const std::vector<ChannelRecord>& table, int count) {
    QString text;
    QStringList header;
    for (const char* h : kHeader)
        header << QString::fromLatin1(h);
    text += header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (int k = 0; k < count && k < int(table.size()); ++k) {
        const ChannelRecord& row = table[size_t(k)];
        const long long hertz = ChannelHertz(row);
        QString name, comment;
        splitComment(NameOfComment(row.comment), name, comment);
        const QStringList fields = {
            QString::number(k),
            quoted(name),
            QStringLiteral("%1.%2").arg(hertz / 1000000).arg(hertz % 1000000, 6, 10, QLatin1Char('0')),
            QString(),                    // Duplex: receive only
            QStringLiteral("0.000000"),   // Offset
            QString(),                    // Tone
            QStringLiteral("88.5"),       // rToneFreq
            QStringLiteral("88.5"),       // cToneFreq
            QStringLiteral("023"),        // DtcsCode
            QStringLiteral("NN"),         // DtcsPolarity
            QStringLiteral("023"),        // RxDtcsCode
            QStringLiteral("Tone->Tone"), // CrossMode
            chirpMode(row.mode),
            tuningStep(hertz),
            row.recordSignal == 1 ? QString() : QStringLiteral("S"),
            QString(), // Power
            quoted(comment),
            QString(),
            QString(),
            QString(),
            QString()};
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

} // namespace zorvan
