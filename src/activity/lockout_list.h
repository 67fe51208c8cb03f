#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zorvan {

// A frequency the station passes over: no entry, no hold, no stop.
struct Lockout {
    double frequencyMHz = 0;
    QString comment;
};

// Reads `lockouts.txt`: one MHz value a line with either decimal separator,
// then an optional comment; blank lines and lines starting with "#" are
// skipped. A line that names no frequency is skipped and noted in `notes`
// ("строка N: …"). A missing file is an empty list.
std::vector<Lockout> ReadLockouts(const QString& path, QStringList& notes);
// Writes the list, one "MHz comment" line each, the MHz with a point; false
// with the reason when the file cannot be written (the old file stays).
bool WriteLockouts(const QString& path, const std::vector<Lockout>& list, QString& error);
// True when f lies within half a step of a locked-out frequency. A step of 0
// leaves the frequency itself, to the kHz.
bool LockedOutIn(const std::vector<Lockout>& list, double frequencyMHz, double stepMHz);

} // namespace zorvan
