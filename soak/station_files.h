#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace zorvan::soak {

// The station's files under one folder as its next start would find them.
struct FileLook {
    QString problem;                   // the first file found wrong, with why; empty when none is
    QHash<QString, qint64> sizes;      // every file (path under the folder) with its size
    QHash<QString, int> activityLines; // each line of the activity files but their header, counted
};

// Reads every file in the station's folders under `home` (its data folder
// and its settings folder) with the station's own readers where it has them:
// result and channel files, the activity files, the lockout list, the
// settings file (`iniPath`), and checks every recording is a WAV file whose
// header counts what it holds. A temporary file of a save (however it was
// made) is a problem too: nothing may be left of a save that ended.
FileLook lookAtStationFiles(const QString& home, const QString& iniPath);

// What is wrong with a WAV file of `fileSize` bytes that starts with
// `header`: a canonical 44-byte PCM header (8 or 16 bits) whose sizes count
// what the file holds, in whole frames. Empty when nothing is.
QString wavHeaderProblem(const QByteArray& header, qint64 fileSize);

} // namespace zorvan::soak
