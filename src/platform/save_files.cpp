/*
 * Replaces a file's content by writing a temporary file in the same folder and renaming it over
 * the target, and clears away temporary files that dead processes left behind. The process id in
 * the temporary name links the two jobs: createSaveTempFile() writes it, isSaveTempName() reads it
 * back and processRuns() decides whether the owner still lives. The marker, the name pattern and
 * the regular expression must therefore change together.
 */
#include "platform/save_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvan {

namespace {

const QString kMarker = QStringLiteral(".zorvan-save-");

bool processRuns(long long pid) {
    // kill() gives zero and negative ids a meaning of their own (process groups), and an id too
    // large for pid_t would be cut down to some other process's number.
    if (pid <= 0 || pid != static_cast<pid_t>(pid)) return true; // not a pid we wrote: leave it
    // EPERM: it runs under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

unsigned newFileMode() {
    // umask can only be read by setting it; put it straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0644.
    return 0666u & ~unsigned(mask);
}

QString createSaveTempFile(const QString& finalPath, QString& error) {
    const QFileInfo info(finalPath);
    // For "/data/a.txt" and process 4711 the pattern is "/data/.a.txt.zorvan-save-4711.XXXXXX".
    QByteArray pattern = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + kMarker +
                                           QString::number(::getpid()) + QStringLiteral(".XXXXXX"));
    // mkstemp() replaces the X's in place, so from here on the pattern holds the real file name.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    // mkstemp makes the file private (0600); a saved file is the user's like any other.
    ::fchmod(fd, newFileMode());
    ::close(fd);
    return QFile::decodeName(pattern);
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString& error) {
    // Through a link to the file it names, as an editor would.
    const QFileInfo info(path);
    // rename() onto a link would replace the link itself, so everything below works on the target.
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Temporary files of this process stay, because its own id counts as running.
    removeCrashedSaveFiles(folder);
    const QString temp = createSaveTempFile(target, error);
    if (temp.isEmpty()) return false;
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray targetName = QFile::encodeName(target);
    bool ok = false;
    if (const int fd = ::open(tempName.constData(), O_WRONLY | O_CLOEXEC); fd >= 0) {
        struct stat old {};
        // An existing regular file passes its permissions on; otherwise the umask-based ones from
        // createSaveTempFile() remain.
        if (::stat(targetName.constData(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += n;
        }
        ok = done == bytes.size();
        if (!ok) error = QString::fromLocal8Bit(std::strerror(errno ? errno : ENOSPC));
        // Some file systems report a failed write only at close(), so an error here still stops
        // the rename. An earlier write error keeps its own text.
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = QString::fromLocal8Bit(std::strerror(errno));
        }
    } else {
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (ok && ::rename(tempName.constData(), targetName.constData()) != 0) {
        ok = false;
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok) ::unlink(tempName.constData());
    return ok;
}

bool isSaveTempName(const QString& fileName, long long& pid) {
    // Eighteen digits at most always fit into a long long.
    static const QRegularExpression form(QStringLiteral("^\\..+\\.zorvan-save-([0-9]{1,18})\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch m = form.match(fileName);
    if (!m.hasMatch()) return false;
    pid = m.captured(1).toLongLong();
    return true;
}

int removeCrashedSaveFiles(const QString& folder) {
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    int removed = 0;
    // The wildcard is only a coarse filter; isSaveTempName() checks the exact form. Names start
    // with a dot, hence QDir::Hidden.
    const QStringList names =
        dir.entryList({QStringLiteral(".*") + kMarker + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        long long pid = 0;
        if (!isSaveTempName(name, pid) || processRuns(pid)) continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        // Not through a link, and only plain files of this user.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
        if (::unlink(path.constData()) == 0) ++removed;
    }
    return removed;
}

} // namespace zorvan
