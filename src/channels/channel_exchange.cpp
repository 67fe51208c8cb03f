#include "channels/channel_exchange.h"

#include "channels/channel_table.h"
#include "platform/number_text.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace zorvan {

namespace {

constexpr long long kHighestHertz = 3300LL * 1000 * 1000;
constexpr std::array<int, 5> kFilterHertz = {3000, 6000, 15000, 50000, 230000};
constexpr int kMaxRecordTimeText = 30; // the editor's "мах. время" box starts at 30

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
    if (!std::isfinite(hertz) || hertz < -0.5 || hertz >= double(kHighestHertz) + 0.5) return std::nullopt;
    return std::llround(hertz);
}

std::optional<long long> HertzOfMHzText(const QString& text) {
    const QByteArray utf8 = text.trimmed().toUtf8();
    // A comma would be a field separator in these lists: only the point is a decimal separator.
    if (utf8.contains(',')) return std::nullopt;
    const auto mhz = parseFileNumber(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!mhz || *mhz < 0 || *mhz > 3300) return std::nullopt;
    return wholeHertz(*mhz);
}

QString MHzText(long long hertz) {
    const long long whole = hertz / 1000000, part = std::llabs(hertz % 1000000);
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

int FilterBandwidth(int filter) {
    return filter >= 1 && filter <= 5 ? kFilterHertz[size_t(filter - 1)] : 0;
}

int NearestFilter(int mode, double bandwidthHz) {
    if (!(bandwidthHz > 0)) return 0;
    int best = 0;
    double bestDistance = 0;
    for (int f = 1; f <= 5; ++f) {
        if (!FilterAllowed(mode, f)) continue;
        // By ratio: 12.5 kHz lies nearer 15 than 6, 100 kHz nearer 50 than 230.
        const double distance = std::abs(std::log(bandwidthHz / FilterBandwidth(f)));
        if (best == 0 || distance < bestDistance) best = f, bestDistance = distance;
    }
    return best;
}

int RowBandwidth(const ChannelRecord& row) {
    if (row.filter >= 1 && row.filter <= 5) return FilterBandwidth(row.filter);
    switch (row.mode) {
    case 5:
        return 12500; // NFM
    case 6:
        return 200000; // WFM
    case 2:
        return 6000; // AM
    case 1:
    case 7:
        return 2800; // USB, LSB
    case 3:
        return 500; // SW (CW)
    default:
        return 0;
    }
}

int UsualFilter(int mode) {
    ChannelRecord r;
    r.mode = mode;
    return NearestFilter(mode, RowBandwidth(r));
}

ImportedRows::ImportedRows(LoadedChannels& out, int rowLimit) : out_(out), rowLimit_(rowLimit) {}

bool ImportedRows::add(long long hertz, int mode, int filter, int recordSignal, const QString& name) {
    if (out_.count >= rowLimit_) {
        out_.truncated = true;
        return false;
    }
    ChannelRecord r;
    r.frequencyMHz = double(hertz) / 1e6;
    r.frequencyText = generalNumber(r.frequencyMHz);
    r.mode = mode;
    r.filter = filter;
    r.recordSignal = recordSignal;
    r.maxRecordTime = QString::number(kMaxRecordTimeText);
    r.comment = CommentOfName(name);
    r.number = out_.count;
    out_.rows.push_back(std::move(r));
    ++out_.count;
    return true;
}

void ImportedRows::remark(int line, const QString& why) {
    out_.remarks << QStringLiteral("строка %1: %2").arg(line).arg(why);
}

} // namespace zorvan
