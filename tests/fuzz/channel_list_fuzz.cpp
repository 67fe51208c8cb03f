/*
 * Runs one channel list through a reader and writer pair given by the caller and checks each
 * stage. A refused input ends the run after two checks; an accepted one has its rows tested
 * against the table's ranges, then is written, read again and compared. The comparison works on
 * tuples built from both sets of rows, so that one equality and one sort order serve lists with
 * and without an order.
 */
#include "channel_list_fuzz.h"

#include "channels/channel_exchange.h"
#include "channels/channel_table.h"
#include "fuzz_support.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace zorvan::fuzz {

namespace {

// Row numbers start at 0 and have no gaps. Mode 0 and filter 0 both mean "not set" here and pass
// without a look at the other field.
void checkRow(const ChannelRecord& r, int index) {
    const QString where = QStringLiteral("row %1").arg(index);
    FUZZ_CHECK(r.number == index, where);
    FUZZ_CHECK(std::isfinite(r.frequencyMHz) && r.frequencyMHz >= 0 && r.frequencyMHz <= 3300, where);
    FUZZ_CHECK(r.mode == 0 || (r.mode >= 1 && r.mode <= 7 && r.mode != 4), where);
    FUZZ_CHECK(r.filter == 0 || FilterAllowed(r.mode, r.filter), where + QStringLiteral(" filter"));
    FUZZ_CHECK(r.recordSignal == 0 || r.recordSignal == 1, where);
    FUZZ_CHECK(r.comment.isEmpty() || r.comment.startsWith(QLatin1Char('!')), where + shown(r.comment));
    // The extra character is the leading '!'.
    FUZZ_CHECK(r.comment.size() <= kMostForeignTextChars + 1, where);
}

// The comment must stay the last element, index 4, because the failure message fetches it by that
// index. Left out, it becomes an empty string on both sides and cannot differ.
auto key(const ChannelRecord& r, bool withComment) {
    return std::make_tuple(ChannelHertz(r), r.mode, r.filter, r.recordSignal,
                           withComment ? r.comment : QString());
}

// Whether two rows would be written under one name (an empty comment is
// written as the frequency).
bool namesRepeat(const std::vector<ChannelRecord>& rows) {
    QSet<QString> names;
    for (const ChannelRecord& r : rows) {
        const QString name = r.comment.isEmpty() ? MHzText(ChannelHertz(r)) : NameOfComment(r.comment);
        if (names.contains(name)) return true;
        names.insert(name);
    }
    return false;
}

} // namespace

void FuzzChannelList(const uint8_t* data, size_t size, ListReader read, ListWriter write, bool keepsOrder) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    LoadedChannels out;
    out.count = -7; // a refused file must leave this alone
    QString error;
    if (!read(bytes, out, error, kListRowLimit)) {
        FUZZ_CHECK(!error.isEmpty(), QStringLiteral("refused without a reason"));
        FUZZ_CHECK(out.count == -7 && out.rows.empty(), QStringLiteral("a refused file loaded something"));
        return;
    }
    FUZZ_CHECK(out.count >= 0 && out.count <= kListRowLimit, QString::number(out.count));
    FUZZ_CHECK(int(out.rows.size()) == out.count, QString::number(out.rows.size()));
    // Exactly 8 rows without the flag is fine; the flag with 7 rows is not.
    FUZZ_CHECK(!out.truncated || out.count == kListRowLimit, QStringLiteral("cut short below the limit"));
    for (int k = 0; k < out.count; ++k) checkRow(out.rows[size_t(k)], k);

    const QByteArray again = write(out.rows, out.count);
    LoadedChannels back;
    FUZZ_CHECK(read(again, back, error, kListRowLimit), QStringLiteral("written list refused: ") + error);
    FUZZ_CHECK(back.count == out.count, QStringLiteral("%1 rows written, %2 read").arg(out.count).arg(back.count));
    const bool withComment = keepsOrder || !namesRepeat(out.rows);
    // The row inside decltype is never evaluated, so an empty list is no problem here.
    std::vector<decltype(key(out.rows[0], true))> a, b;
    bool anyWithoutMode = false;
    // A copy, since the mode and filter are changed below for the comparison only.
    for (ChannelRecord r : out.rows) {
        if (!keepsOrder && r.mode == 0) {
            anyWithoutMode = true;
            // Must come before the mode and filter are overwritten, as it is worked out from the
            // row itself.
            const int bandwidth = RowBandwidth(r);
            r.mode = 2;
            r.filter = bandwidth > 0 ? NearestFilter(2, bandwidth) : UsualFilter(2);
        }
        a.push_back(key(r, withComment));
    }
    FUZZ_CHECK(back.remarks.isEmpty() || anyWithoutMode,
               QStringLiteral("written list has remarks: ") + back.remarks.join('|'));
    for (const ChannelRecord& r : back.rows) b.push_back(key(r, withComment));
    if (!keepsOrder) {
        // Sorting both sides pairs equal rows by position, duplicates included.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
    }
    for (size_t k = 0; k < a.size(); ++k)
        FUZZ_CHECK(a[k] == b[k], QStringLiteral("row %1 changed by a write: %2 / %3")
                                     .arg(k)
                                     .arg(shown(std::get<4>(a[k])), shown(std::get<4>(b[k]))));
}

} // namespace zorvan::fuzz
