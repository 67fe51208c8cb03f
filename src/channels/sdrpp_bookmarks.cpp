#include "channels/sdrpp_bookmarks.h"

#include "channels/channel_exchange.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <array>

namespace zorvan {

namespace {

// SDR++'s modes 0..7: NFM, WFM, AM, DSB, USB, CW, LSB, RAW, as the receiver's;
// each is written as the first of them.
constexpr std::array<const char*, 8> kSdrppModes = {"05", "06", "02", "02", "01", "03", "00", "02"};
constexpr int kSdrppDsb = 3;
constexpr int kSdrppRaw = 7;

// The scan starts at index 0, so AM, which stands at 2, 3 and 7, is written as 2. A bookmark read
// as DSB or RAW therefore goes back out as AM.
int sdrppMode(int mode) {
    for (std::size_t i = 0; i < kSdrppModes.size(); ++i)
        if (ChannelModeOfLineCode(kSdrppModes[i]) == mode) return int(i);
    return kSdrppRaw; // no mode chosen: no demodulation
}

// The mode is the channel list's number, not SDR++'s, and 0 means no mode chosen.
struct Bookmark {
    QString name;
    long long hertz = 0;
    int mode = 0;
    int filter = 0;
};

QString where(const QString& name) {
    return QStringLiteral("закладка «%1»").arg(name.left(40));
}

// One bookmark, or nothing (with a remark) when it cannot be a channel.
std::optional<Bookmark> readBookmark(const QString& name, const QJsonValue& value, LoadedChannels& out) {
    // Writes the remark and yields the empty result in one go, so each "return skip(...)" leaves
    // readBookmark.
    auto skip = [&](const QString& why) {
        out.remarks << where(name) + QStringLiteral(": ") + why + QStringLiteral(", пропущена");
        return std::nullopt;
    };
    if (name.size() > kMostForeignTextChars)
        return skip(QStringLiteral("имя длиннее %1 знаков").arg(kMostForeignTextChars));
    if (!value.isObject()) return skip(QStringLiteral("не объект"));
    const QJsonObject o = value.toObject();
    const QJsonValue frequency = o.value(QStringLiteral("frequency"));
    const auto hertz = frequency.isDouble() ? HertzInRange(frequency.toDouble()) : std::nullopt;
    if (!hertz) return skip(QStringLiteral("частота не число от 0 до 3300 МГц"));
    Bookmark b{name, *hertz, 0, 0};
    const QJsonValue mode = o.value(QStringLiteral("mode"));
    const double m = mode.toDouble(-1);
    // A missing or non-numeric mode fails isDouble, and the range is tested before int(m) so that
    // the conversion cannot overflow. A fraction such as 2.5 fails the last test. The bookmark is
    // still kept, with mode 0.
    if (!mode.isDouble() || m < 0 || m > 7 || m != int(m)) {
        out.remarks << where(name) + QStringLiteral(": неизвестная модуляция, канал без модуляции");
    } else {
        b.mode = ChannelModeOfLineCode(kSdrppModes[size_t(m)]);
        if (int(m) == kSdrppDsb || int(m) == kSdrppRaw)
            out.remarks << where(name) +
                               QStringLiteral(": модуляция %1 принята как AM")
                                   .arg(int(m) == kSdrppDsb ? QStringLiteral("DSB") : QStringLiteral("RAW"));
    }
    const QJsonValue bandwidth = o.value(QStringLiteral("bandwidth"));
    // Needs b.mode settled first, since both look-ups depend on it. A bandwidth that is missing,
    // not a number, zero or negative takes the usual filter.
    b.filter = bandwidth.toDouble() > 0 ? NearestFilter(b.mode, bandwidth.toDouble()) : UsualFilter(b.mode);
    return b;
}

void readList(const QJsonObject& bookmarks, std::vector<Bookmark>& into, LoadedChannels& out) {
    for (auto it = bookmarks.begin(); it != bookmarks.end(); ++it)
        if (auto b = readBookmark(it.key(), it.value(), out)) into.push_back(*b);
}

// The bookmarks of an exported list, or of every list of the settings file.
bool readBookmarks(const QJsonObject& root, std::vector<Bookmark>& into, LoadedChannels& out,
                   QString& error) {
    // The exported form wins: "lists" is looked at only when the root has no "bookmarks" object.
    if (root.value(QStringLiteral("bookmarks")).isObject()) {
        readList(root.value(QStringLiteral("bookmarks")).toObject(), into, out);
        return true;
    }
    const QJsonValue lists = root.value(QStringLiteral("lists"));
    if (!lists.isObject()) {
        error = QStringLiteral("нет списка «bookmarks» SDR++");
        return false;
    }
    // A list without a "bookmarks" object is passed over with no remark, and having no bookmarks
    // at all still counts as success. The same name in two lists gives two entries.
    for (const QJsonValue& list : lists.toObject())
        if (list.toObject().value(QStringLiteral("bookmarks")).isObject())
            readList(list.toObject().value(QStringLiteral("bookmarks")).toObject(), into, out);
    return true;
}

} // namespace

bool LooksLikeSdrppBookmarks(const QByteArray& head) {
    return ListFileText(head).trimmed().startsWith(u'{');
}

bool ReadSdrppBookmarks(const QByteArray& bytes, LoadedChannels& out, QString& error, int rowLimit) {
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(ListFileText(bytes).toUtf8(), &parse);
    if (doc.isNull() || !doc.isObject()) {
        error = parse.error != QJsonParseError::NoError
                    ? QStringLiteral("не JSON: %1 (знак %2)").arg(parse.errorString()).arg(parse.offset)
                    : QStringLiteral("не объект JSON");
        return false;
    }
    LoadedChannels loaded{.dateText = out.dateText}; // the day its rows are stamped with
    std::vector<Bookmark> bookmarks;
    if (!readBookmarks(doc.object(), bookmarks, loaded, error)) return false;
    std::stable_sort(bookmarks.begin(), bookmarks.end(),
                     [](const Bookmark& a, const Bookmark& b) { return a.hertz < b.hertz; });
    ImportedRows rows(loaded, std::clamp(rowLimit, 0, kChannelRows));
    for (const Bookmark& b : bookmarks)
        // A name that is only the frequency is how a channel without a comment is written.
        if (!rows.add(b.hertz, b.mode, b.filter, 0, b.name == MHzText(b.hertz) ? QString() : b.name)) break;
    out = std::move(loaded);
    return true;
}

QByteArray WriteSdrppBookmarks(const std::vector<ChannelRecord>& table, int count) {
    QJsonObject bookmarks;
    for (int k = 0; k < count && k < int(table.size()); ++k) {
        const ChannelRecord& row = table[size_t(k)];
        const long long hertz = ChannelHertz(row);
        QString base = NameOfComment(row.comment);
        if (base.isEmpty()) base = MHzText(hertz);
        // Names are the keys: a second channel of the same name gets " (2)".
        QString name = base;
        // Inserting under an existing key would replace the earlier channel. Three channels named
        // "Tower" become "Tower", "Tower (2)" and "Tower (3)".
        for (int n = 2; bookmarks.contains(name); ++n)
            name = QStringLiteral("%1 (%2)").arg(base).arg(n);
        QJsonObject b;
        b.insert(QStringLiteral("frequency"), double(hertz));
        b.insert(QStringLiteral("bandwidth"), RowBandwidth(row));
        b.insert(QStringLiteral("mode"), sdrppMode(row.mode));
        bookmarks.insert(name, b);
    }
    QJsonObject root;
    root.insert(QStringLiteral("bookmarks"), bookmarks);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace zorvan
