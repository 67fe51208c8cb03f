#include "platform/file_names.h"

#include <QFileInfo>

namespace zorvan {

QString numberedFileName(const QString& path, int n) {
    if (n <= 1) return path;
    const int slash = path.lastIndexOf('/');
    int dot = path.lastIndexOf('.');
    if (dot <= slash + 1) dot = path.size(); // no ending, or a hidden name
    return path.left(dot) + QStringLiteral("_%1").arg(n) + path.mid(dot);
}

QString firstFreeFileName(const QString& path) {
    for (int n = 1;; ++n) {
        const QString candidate = numberedFileName(path, n);
        // exists() follows links: a dangling link still takes the name.
        if (!QFileInfo(candidate).exists() && !QFileInfo(candidate).isSymLink()) return candidate;
    }
}

} // namespace zorvan
