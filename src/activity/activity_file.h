#pragma once

#include "activity/activity_record.h"

#include <QDate>
#include <QFile>
#include <QString>

namespace zorvan {

// "activity-YYYY-MM-DD.csv".
QString ActivityFileName(const QDate& day);
// The header line and one record's line, both without the line end: UTF-8
// text for other programs, so a decimal point whatever the region and ISO 8601
// times; a field holding a comma or a quote is quoted.
QString ActivityCsvHeader();
QString ActivityCsvLine(const ActivityRecord& record);

// The day's activity file in a folder: each record appended and flushed as it
// comes, so a crash loses at most the transmission still open. A record goes
// into the file of its start date, so the file changes at midnight.
class ActivityFile {
  public:
    // False with the reason when the record could not be written; the file
    // is left as it was before the record (no half line).
    bool append(const QString& folder, const ActivityRecord& record, QString& error);
    QString path() const { return file_.fileName(); }

  private:
    bool openFor(const QString& path, QString& error);

    QFile file_;
};

} // namespace zorvan
