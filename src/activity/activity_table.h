#pragma once

#include "activity/activity_record.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <deque>
#include <optional>

namespace zorvan {

// The activity window's rows: time, MHz, level, seconds, source, file; the
// oldest go when there are more than the window keeps.
class ActivityTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Time, Frequency, Level, Seconds, Source, File, ColumnCount };
    // What sorting and filtering compare: numbers and times, not their texts.
    static constexpr int kSortRole = Qt::UserRole;

    explicit ActivityTableModel(std::size_t capacity, QObject* parent = nullptr)
        : QAbstractTableModel(parent), capacity_(capacity) {}

    void setRecords(const std::deque<ActivityRecord>& records);
    void append(const ActivityRecord& record);
    const ActivityRecord& record(int row) const { return rows_[std::size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::size_t capacity_;
    std::deque<ActivityRecord> rows_;
};

// Rows of one source and within a frequency range.
class ActivityFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setSource(std::optional<ActivitySource> source);
    // Either end may be open.
    void setRange(std::optional<double> lowMHz, std::optional<double> highMHz);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // Compares the records themselves: 10 000 rows sort without a QVariant per look.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    std::optional<ActivitySource> source_;
    std::optional<double> low_, high_;
};

} // namespace zorvan
