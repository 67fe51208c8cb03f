/*
 * Keeps activity records in a capped deque, presents them as a Qt table, and narrows and sorts
 * that table through a proxy. Records enter in bulk or one by one, and the oldest leave from the
 * front when the capacity is exceeded. The proxy reads whole records by source row instead of
 * asking for cell values, so its source model must be an ActivityTableModel: the casts are
 * unchecked. Changing a filter criterion makes the proxy test the rows again.
 */
#include "activity/activity_table.h"

#include "platform/number_text.h"

#include <QFileInfo>

namespace zorvan {

void ActivityTableModel::setRecords(const std::deque<ActivityRecord>& records) {
    beginResetModel();
    rows_ = records;
    // Trimming happens inside the reset, so views don't see the longer list. With a capacity of 3,
    // five records leave the last three.
    while (rows_.size() > capacity_)
        rows_.pop_front();
    endResetModel();
}

void ActivityTableModel::append(const ActivityRecord& r) {
    if (rows_.size() >= capacity_) {
        // Removal and insertion are announced as two separate changes, each around the real edit
        // of the deque; the proxy and the view keep their row mapping by these calls. After the
        // removal every remaining record has moved up one row.
        beginRemoveRows({}, 0, 0);
        rows_.pop_front();
        endRemoveRows();
    }
    // Taken after the removal: a full table of 100 drops to 99 rows, and the new record becomes
    // row 99.
    const int row = int(rows_.size());
    beginInsertRows({}, row, row);
    rows_.push_back(r);
    endInsertRows();
}

QVariant ActivityTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const ActivityRecord& r = rows_[std::size_t(index.row())];
    // Raw values, because as text "1000.000" would sort before "99.000".
    if (role == kSortRole) {
        switch (index.column()) {
        case Time:
            return r.start;
        case Frequency:
            return r.frequencyMHz;
        case Level:
            return r.peakLevel;
        case Seconds:
            return r.seconds;
        case Source:
            return SourceName(r.source);
        case File:
            return r.file;
        }
        return {};
    }
    if (role == Qt::ToolTipRole && index.column() == File) return r.file;
    // Relies on Frequency, Level and Seconds standing next to each other in Column.
    if (role == Qt::TextAlignmentRole && index.column() >= Frequency && index.column() <= Seconds)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Time:
        return r.start.toString(QStringLiteral("dd.MM.yy HH:mm:ss"));
    case Frequency:
        return QString::number(r.frequencyMHz, 'f', 3);
    case Level:
        return QString::number(r.peakLevel, 'f', 0);
    case Seconds:
        return QString::number(r.seconds, 'f', 0);
    case Source:
        return SourceName(r.source);
    case File:
        // The cell has the bare name; the full path is in the tooltip.
        return QFileInfo(r.file).fileName();
    }
    return {};
}

QVariant ActivityTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // In the order of Column, which indexes it.
    static const char* const kTitles[ColumnCount] = {"время", "МГц", "уровень", "сек", "источник", "файл"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

void ActivityFilter::setSource(std::optional<ActivitySource> source) {
    source_ = source;
    invalidateRowsFilter();
}

void ActivityFilter::setRange(std::optional<double> low, std::optional<double> high) {
    low_ = low;
    high_ = high;
    invalidateRowsFilter();
}

// Compares without calling data(), so the proxy's sort role has no part in this order. The File
// column is ordered by full path although the cell shows only the name.
bool ActivityFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* model = static_cast<const ActivityTableModel*>(sourceModel());
    const ActivityRecord& a = model->record(left.row());
    const ActivityRecord& b = model->record(right.row());
    switch (left.column()) {
    case ActivityTableModel::Time:
        return a.start < b.start;
    case ActivityTableModel::Frequency:
        return a.frequencyMHz < b.frequencyMHz;
    case ActivityTableModel::Level:
        return a.peakLevel < b.peakLevel;
    case ActivityTableModel::Seconds:
        return a.seconds < b.seconds;
    case ActivityTableModel::Source:
        return SourceName(a.source) < SourceName(b.source);
    case ActivityTableModel::File:
        return a.file < b.file;
    }
    return false;
}

bool ActivityFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* model = static_cast<const ActivityTableModel*>(sourceModel());
    const ActivityRecord& r = model->record(sourceRow);
    if (source_ && r.source != *source_) return false;
    // Half a kHz of slack at both ends: with a low end of 145.5, a record at 145.4996 still
    // passes, one at 145.499 does not.
    if (low_ && r.frequencyMHz < *low_ - 0.0005) return false;
    if (high_ && r.frequencyMHz > *high_ + 0.0005) return false;
    return true;
}

} // namespace zorvan
