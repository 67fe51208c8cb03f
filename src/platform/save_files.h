#pragma once

#include <QString>

// Temporary files of saves. A save writes into a temporary file beside its
// target and gives it the final name only when everything is in; a save that
// is killed half-way leaves the temporary file behind. Those files are named
//   .<final name>.zorvan-save-<pid>.<6 random characters>
// (hidden, with the saving process's id), so that a later save can tell a
// leftover of a process that is gone from anything else in the folder.
namespace zorvan {

// A new, empty temporary file for a save into `finalPath`, created in the same
// folder with the permissions the user's umask gives new files. Its path, or
// the empty text with the system's reason in `error`.
QString createSaveTempFile(const QString& finalPath, QString& error);
// True when `fileName` (a name without folder) has the form above; `pid` is then
// the id of the process that made it.
bool isSaveTempName(const QString& fileName, long long& pid);
// Removes the temporary files of saves in `folder` whose process no longer
// runs. Only regular files of that form are touched; the number removed.
int removeCrashedSaveFiles(const QString& folder);
// Writes `bytes` as the whole new content of `path` through a temporary file
// renamed over it, so the file is either the old one or the new one, never a
// part. Makes the folder when missing and first clears leftovers of killed
// saves there. A file that exists keeps its permissions. False with the
// system's reason in `error`; the old file is then untouched.
bool replaceFile(const QString& path, const QByteArray& bytes, QString& error);
// The permissions the user's umask gives a new file (0666 less the umask).
unsigned newFileMode();

} // namespace zorvan
