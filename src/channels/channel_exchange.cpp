#include "channels/channel_exchange.h"

#include "channels/channel_rows.h"
#include "channels/channel_table.h"
#include "link/receiver_modes.h"
#include "platform/number_text.h"

#include <cmath>
#include <cstdlib>

namespace zorvan {

namespace {

constexpr long long kHighestHertz = 3300LL * 1000 * 1000;

} // namespace

QString ListFileText(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

long long ChannelHertz(const ChannelRecord& row) {
    return wholeHertz(row.frequencyMHz);
}

std::optional<long long> HertzInRange(double hertz) {
    // Finiteness is tested first because llround has no defined result for infinity or NaN. The
    // upper bound allows for rounding: 3300000000.4 passes and becomes 3300000000, while
    // 3300000000.5 would round past the limit and is refused.
    if (!std::isfinite(hertz) || hertz < -0.5 || hertz >= double(kHighestHertz) + 0.5) return std::nullopt;
    return std::llround(hertz);
}

std::optional<long long> HertzOfMHzText(const QString& text) {
    const QByteArray utf8 = text.trimmed().toUtf8();
    // A comma would be a field separator in these lists: only the point is a decimal separator.
    if (utf8.contains(',')) return std::nullopt;
    // The view points into utf8, which therefore has to stay a named variable until the parse is
    // done.
    const auto mhz = parseFileNumber(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!mhz || *mhz < 0 || *mhz > 3300) return std::nullopt;
    return wholeHertz(*mhz);
}

QString MHzText(long long hertz) {
    const long long whole = hertz / 1000000, part = std::llabs(hertz % 1000000);
    // The padding to six digits keeps the place value: 145000500 Hz has the part 500, written
    // "000500" and trimmed to "0005", giving "145.0005". Unpadded it would read as 145.5. A part
    // of 0 is trimmed away entirely, and the point with it.
    QString fraction = QStringLiteral("%1").arg(part, 6, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return QString::number(whole) + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
}

QString NameOfComment(const QString& comment) {
    return comment.startsWith(QLatin1Char('!')) ? comment.mid(1) : comment;
}

QString CommentOfName(const QString& name) {
    return name.isEmpty() ? QString() : QLatin1Char('!') + name;
}

int ChannelModeOfLineCode(const char* modeCode) {
    const ReceiverMode* m = modeCode ? ModeOfCode(QLatin1String(modeCode)) : nullptr;
    return m ? m->channel : 0;
}

int FilterBandwidth(int filter) {
    const ReceiverFilter* f = FilterOfChannel(filter);
    return f ? int(f->hertz) : 0;
}

int NearestFilter(int mode, double bandwidthHz) {
    const ReceiverFilter* f = zorvan::NearestFilter(ModeOfChannel(mode), bandwidthHz);
    return f ? f->channel : 0;
}

int RowBandwidth(const ChannelRecord& row) {
    if (const ReceiverFilter* f = FilterOfChannel(row.filter)) return int(f->hertz);
    const ReceiverMode* m = ModeOfChannel(row.mode);
    return m ? int(m->usualHertz) : 0;
}

int UsualFilter(int mode) {
    const ReceiverMode* m = ModeOfChannel(mode);
    return m ? zorvan::UsualFilter(*m).channel : 0;
}

// Keeps a reference to `out`, which must outlive this object.
ImportedRows::ImportedRows(LoadedChannels& out, int rowLimit) : out_(out), rowLimit_(rowLimit) {}

bool ImportedRows::add(long long hertz, int mode, int filter, int recordSignal, const QString& name) {
    if (out_.count >= rowLimit_) {
        out_.truncated = true;
        return false;
    }
    NewChannel c;
    c.frequencyText = generalNumber(double(hertz) / 1e6);
    c.mode = mode;
    c.filter = filter;
    c.recordSignal = recordSignal;
    c.comment = CommentOfName(name);
    out_.rows.push_back(MakeChannelRow(c, out_.dateText, out_.count));
    ++out_.count;
    return true;
}

void ImportedRows::remark(int line, const QString& why) {
    // Only notes the line; whether its channel is added is up to the caller.
    out_.remarks << QStringLiteral("строка %1: %2").arg(line).arg(why);
}

} // namespace zorvan
