#pragma once

#include "activity/activity_record.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;

namespace zorvan {

struct Station;
class ActivityTableModel;
class ActivityFilter;

// "журнал активности": a small window beside the main one, with the records
// of this run, the lockout list and the actions on both.
class ActivityWindow : public QWidget {
    Q_OBJECT
  public:
    ActivityWindow(Station& station, QWidget* parent);

    void recordAdded(const ActivityRecord& record);
    void showLockouts();
    void showStatus();

    QTableView* table() const { return table_; }
    ActivityFilter* filter() const { return filter_; }

  private:
    void buildLayout();
    void applyFilter();
    void addSelectedToChannels();
    void lockOutSelected();
    std::vector<ActivityRecord> selectedRecords() const;

    Station& st_;
    ActivityTableModel* model_;
    ActivityFilter* filter_;
    QTableView* table_;
    QComboBox* sourceBox_;
    QLineEdit* fromBox_;
    QLineEdit* toBox_;
    QListWidget* lockoutList_;
    QLabel* status_;
};

// Makes the window on first use, brings it up with the latest records.
ActivityWindow* ShowActivityWindow(Station& station);

} // namespace zorvan
