#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zorvan::test {
namespace {

TEST(FileNames, TheSuffixGoesBeforeTheLastEndingOfTheFileName) {
    struct Case {
        const char* path;
        int n;
        const char* expected;
    } cases[] = {
        {"/r/145,25_05-03-24__14-07-09.wav", 1, "/r/145,25_05-03-24__14-07-09.wav"},
        {"/r/145,25_05-03-24__14-07-09.wav", 2, "/r/145,25_05-03-24__14-07-09_2.wav"},
        {"/r/14-12-24__15-30-05.mdb", 12, "/r/14-12-24__15-30-05_12.mdb"},
        {"/r/a.b/name", 3, "/r/a.b/name_3"},     // a dot in a folder is not an ending
        {"/r/.hidden", 2, "/r/.hidden_2"},       // nor is the dot of a hidden name
        {"/r/x.tar.mdb", 2, "/r/x.tar_2.mdb"},   // only the last ending moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(numberedFileName(QString::fromUtf8(c.path), c.n), QString::fromUtf8(c.expected));
    }
}

TEST(FileNames, TakenNamesAreSkippedAndNothingIsReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("14-12-24__15-30-05_каналы.mdb"));
    EXPECT_EQ(firstFreeFileName(path), path);

    for (const QString& taken : {path, numberedFileName(path, 2)}) {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(firstFreeFileName(path), numberedFileName(path, 3));

    // A link pointing nowhere still holds its name.
    ASSERT_TRUE(QFile::link(dir.filePath("missing"), numberedFileName(path, 3)));
    EXPECT_EQ(firstFreeFileName(path), numberedFileName(path, 4));
}

} // namespace
} // namespace zorvan::test
