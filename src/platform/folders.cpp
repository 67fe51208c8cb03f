/*
 * Works out where data and settings live from the environment, afresh on each call. The path
 * helpers swap the drive-root text for the default data folder, so callers can pass operator text
 * straight in. Only prepareDataFolder creates anything on disk.
 */
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zorvan {

namespace {
QString homeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}
} // namespace

QString defaultDataFolder() { return QDir::cleanPath(homeFolder() + "/zorvan"); }

QString configFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = homeFolder() + "/.config";
    return QDir::cleanPath(base + "/zorvan");
}

QString mapFolder(const QString& folder) {
    if (folder.compare(QStringLiteral("D:\\"), Qt::CaseInsensitive) == 0) return defaultDataFolder();
    return folder;
}

QString mapFilePath(const QString& path) {
    const QString root = QStringLiteral("D:\\");
    if (!path.startsWith(root, Qt::CaseInsensitive)) return path;
    // "d:\a\b.wav" leaves "a\b.wav", which becomes "a/b.wav" under the default data folder.
    QString rest = path.mid(root.size());
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return joinPath(defaultDataFolder(), rest);
}

QString joinPath(const QString& folder, const QString& name) {
    const QString f = mapFolder(folder);
    if (f.endsWith('/')) return f + name;
    return f + '/' + name;
}

bool prepareDataFolder(const QString& folder) {
    const QString f = mapFolder(folder);
    // Cleaning the path lets a trailing slash or a doubled separator still match the default
    // folder, which is already clean.
    if (QDir::cleanPath(f) != defaultDataFolder()) return true;
    if (QFileInfo(f).isDir()) return true;
    return QDir().mkpath(f);
}

} // namespace zorvan
