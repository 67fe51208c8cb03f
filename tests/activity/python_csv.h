#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace zorvan::test {

// A CSV file as Python's csv module reads it: the header's fields, then each
// row's, as a JSON array of arrays.
inline QJsonArray pythonCsvRows(const QString& path) {
    QProcess py;
    py.start("python3", {"-c",
                         "import csv, json, sys\n"
                         "with open(sys.argv[1], encoding='utf-8', newline='') as f:\n"
                         "    print(json.dumps(list(csv.reader(f))))\n",
                         path});
    EXPECT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(py.readAllStandardOutput()).array();
}

} // namespace zorvan::test
