// Temporary files of saves: named so that a leftover of a killed save is
// recognised and removed by the next save into its folder, and nothing else is.
#include "platform/save_files.h"
#include "platform/sql_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorvan::test {
namespace {

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a save of ours");
}

// A child that saves a large table into `path` until it is killed; returns its
// pid once its temporary file holds more than a megabyte.
pid_t startKilledSave(const QString& folder, const QString& path) {
    const pid_t child = fork();
    if (child == 0) {
        NewDatabaseFile file;
        QString error;
        if (!file.begin(path, error) || !file.db().exec("CREATE TABLE T (a TEXT)", error)) _exit(1);
        auto insert = file.db().prepare("INSERT INTO T VALUES (?1)", error);
        const QString row(200, QLatin1Char('x'));
        for (;;) { // until killed
            insert->bind(1, row);
            insert->run();
        }
    }
    for (int i = 0; i < 6000; ++i) {
        for (const QString& name : filesIn(folder)) {
            long long pid = 0;
            if (isSaveTempName(name, pid) && pid == child && QFileInfo(folder + "/" + name).size() > (1 << 20))
                return child;
        }
        QThread::msleep(5);
    }
    return child;
}

TEST(SaveFiles, TheNextSaveRemovesTheLeftoverOfAKilledSaveAndNothingElse) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const pid_t child = startKilledSave(folder, folder + "/r.mdb");
    ASSERT_GT(child, 0);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before it was killed";
    QStringList leftovers;
    for (const QString& name : filesIn(folder)) leftovers << name;
    ASSERT_EQ(leftovers.size(), 1);
    long long pid = 0;
    ASSERT_TRUE(isSaveTempName(leftovers[0], pid));
    EXPECT_TRUE(leftovers[0].startsWith(QStringLiteral(".r.mdb.zorvan-save-%1.").arg(child)));

    // Names like ours that are not leftovers of a gone process of ours.
    const QString dead = QString::number(child);
    const QString alive = QString::number(getpid());
    const QStringList survivors = {
        ".r.mdb.zorvan-save-" + alive + ".a1b2c3", // its process still runs
        ".r.mdb.a1b2c3",                           // a temporary file of another program
        "r.mdb.zorvan-save-" + dead + ".a1b2c3",   // not hidden
        ".r.mdb.zorvan-save-" + dead + ".a1b2c3d", // seven random characters
        ".r.mdb.zorvan-save-" + dead + "x.a1b2c3",
        ".zorvan-save-" + dead + ".a1b2c3", // no final name
    };
    for (const QString& name : survivors) touch(folder + "/" + name);
    const QString folderOfOurForm = ".d.zorvan-save-" + dead + ".a1b2c3";
    ASSERT_TRUE(QDir(folder).mkdir(folderOfOurForm));
    touch(folder + "/target");
    const QString linkOfOurForm = ".l.zorvan-save-" + dead + ".a1b2c3";
    ASSERT_TRUE(QFile::link(folder + "/target", folder + "/" + linkOfOurForm));

    NewDatabaseFile next;
    QString error;
    ASSERT_TRUE(next.begin(folder + "/s.mdb", error)) << error.toStdString();
    ASSERT_TRUE(next.db().exec("CREATE TABLE T (a TEXT)", error));
    ASSERT_EQ(next.commit(error), folder + "/s.mdb") << error.toStdString();

    QStringList expected = survivors;
    expected << folderOfOurForm << linkOfOurForm << "target" << "s.mdb";
    expected.sort();
    EXPECT_EQ(filesIn(folder), expected);
    EXPECT_EQ(QFileInfo(folder + "/target").size(), 18);
}

TEST(SaveFiles, SavedFilesTakeTheUmasksPermissions) {
    QTemporaryDir dir;
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(002)}) {
        SCOPED_TRACE(mask);
        const mode_t old = umask(mask);
        NewDatabaseFile file;
        QString error;
        const QString path = dir.filePath(QStringLiteral("m%1.mdb").arg(mask));
        const bool begun = file.begin(path, error) && file.db().exec("CREATE TABLE T (a TEXT)", error);
        const QString written = begun ? file.commit(error) : QString();
        umask(old);
        ASSERT_EQ(written, path) << error.toStdString();
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
}

} // namespace
} // namespace zorvan::test
