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

// The station's edits of the file. A person may have written comments, blank
// lines and lines the station cannot read: these, and every line's bytes and
// line end, stay as they are; an edit changes only the line it adds or
// removes. A missing file counts as an empty one. False with the reason when
// the file cannot be read or written; it is then left as it was.
//
// Adds "MHz comment" (the MHz with a point) before the first frequency line
// above it, else after the last frequency line, else at the end.
bool AddLockoutLine(const QString& path, const Lockout& lockout, QString& error);
// Removes the line of that frequency (to the kHz), the one with the same
// comment when there are several; no such line is no change.
bool RemoveLockoutLine(const QString& path, const Lockout& lockout, QString& error);
// Removes every frequency line; comments, blank and unreadable lines stay.
bool RemoveLockoutLines(const QString& path, QString& error);
// True when f lies within half `widthMHz` of a locked-out frequency. A width
// of 0 leaves the frequency itself, to the kHz.
bool LockedOutIn(const std::vector<Lockout>& list, double frequencyMHz, double widthMHz);

} // namespace zorvan
