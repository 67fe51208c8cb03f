// The INI module and the recorder's settings file, on real files.
#include "platform/ini_file.h"
#include "recorder/recorder_state.h"
#include "recorder/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Replaces melvora.ini in the folder with exactly these bytes and returns its path. The file is
// flushed and closed when the local object goes out of scope, so the caller can read it at once.
QString write(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath("melvora.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// Reads the raw bytes, so that line ends and trailing blanks can be compared exactly.
QByteArray read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(IniFile, ReadsWithProfileRules) {
    QTemporaryDir dir;
    // Count stands in two sections with different values, so a lookup that ignored the section
    // would return the wrong number.
    const QString path = write(dir, "; comment\n"
                                    "[Other]\n"
                                    "Count=7\n"
                                    "[ mp3 ]\r\n"
                                    "  mp3 type  =  2  \r\n"
                                    "Count=12abc\n"
                                    "Neg=-40\n"
                                    "Letters=abc\n"
                                    "Empty=\n"
                                    "Lame = \"/opt/enc dir\" \n"
                                    "Spaced = a b \n");
    struct IntCase {
        const char *section, *key;
        int expected;
    };
    // A number is read up to its first other character, so 12abc gives 12. A key that is present
    // but has no digits gives 0; the fallback 77 appears only when the key or its section is
    // absent.
    const IntCase ints[] = {
        {"MP3", "MP3 Type", 2},  {"mp3", "MP3 TYPE", 2}, {"MP3", "Count", 12}, {"Other", "count", 7},
        {"MP3", "Neg", -40},     {"MP3", "Letters", 0},  {"MP3", "Empty", 0},  {"MP3", "Missing", 77},
        {"Nope", "Count", 77},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(ReadIniInt(c.section, c.key, path, 77), c.expected) << c.section << "/" << c.key;

    // Blanks outside the quotes are trimmed and the quotes taken off, while the blank inside the
    // path stays.
    EXPECT_EQ(ReadIniString("MP3", "lame", path), "/opt/enc dir");
    EXPECT_EQ(ReadIniString("MP3", "Spaced", path), "a b");
    EXPECT_EQ(ReadIniString("MP3", "Missing", path, "dflt"), "dflt");
    // A missing file behaves like a missing key and raises no error.
    EXPECT_EQ(ReadIniInt("MP3", "MP3 Type", dir.filePath("none.ini"), 5), 5);
    EXPECT_EQ(ReadIniString("MP3", "Lame", dir.filePath("none.ini")), "");
}

TEST(IniFile, LongValuesAreCutAt255Characters) {
    QTemporaryDir dir;
    const QString path = write(dir, "[A]\nK=" + QByteArray(400, 'z') + "\n");
    EXPECT_EQ(ReadIniString("A", "K", path), QString(255, 'z'));
}

TEST(IniFile, WritingAKeyKeepsEveryOtherLine) {
    struct Case {
        const char* name;
        QByteArray before;
        const char *section, *key, *value;
        QByteArray after;
    };
    // A replaced line takes the caller's spelling of the key and loses the blanks around "=",
    // while the section header keeps its own spelling. New keys go above the blank lines that
    // close a section, so "b=2" lands directly after "a=1".
    const Case cases[] = {
        {"replaces in place, whatever the case", "; top\n[Other]\nx=1\n[mp3]\nCBR Bitrate = 99\nz=2\n\n[Last]\ny=3\n",
         "MP3", "cbr bitrate", "192", "; top\n[Other]\nx=1\n[mp3]\ncbr bitrate=192\nz=2\n\n[Last]\ny=3\n"},
        {"adds a key at the end of its section", "[MP3]\na=1\n\n[Last]\ny=3\n", "MP3", "b", "2",
         "[MP3]\na=1\nb=2\n\n[Last]\ny=3\n"},
        {"adds a missing section", "[Other]\nx=1\n", "MP3", "Lame", "", "[Other]\nx=1\n[MP3]\nLame=\n"},
        {"keeps CR LF line ends", "[MP3]\r\na=1\r\n", "MP3", "a", "5", "[MP3]\r\na=5\r\n"},
        {"file without a last line end", "[MP3]\na=1", "MP3", "a", "5", "[MP3]\na=5"},
        {"adds after a last line without its end", "[MP3]\r\na=1", "MP3", "b", "2", "[MP3]\r\na=1\r\nb=2\r\n"},
        {"each line keeps its own end", "[X]\nq=1\r\n[MP3]\na=1\r\nc=3\n\r\n[Y]\r\n", "MP3", "a", "5",
         "[X]\nq=1\r\n[MP3]\na=5\r\nc=3\n\r\n[Y]\r\n"},
        {"a new key takes the end of the line before it", "[MP3]\na=1\r\n[Y]\n", "MP3", "b", "2",
         "[MP3]\na=1\r\nb=2\r\n[Y]\n"},
        {"a new section takes the file's first line end", "[X]\r\nq=1\n", "MP3", "a", "1",
         "[X]\r\nq=1\n[MP3]\r\na=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = write(dir, c.before);
        EXPECT_TRUE(WriteIniString(c.section, c.key, c.value, path));
        // Compared as raw bytes: a line end changed anywhere else in the file would fail here.
        EXPECT_EQ(read(path), c.after);
    }
}

TEST(IniFile, WrittenValuesReadBackAsWritten) {
    // Reading trims blanks and takes off one pair of quotes: such values are
    // stored quoted, so what was read and written back at shut-down stays the same.
    const std::pair<const char*, QByteArray> cases[] = {
        {"/opt/lame", "K=/opt/lame\n"},   {" lead", "K=\" lead\"\n"},  {"trail\t", "K=\"trail\t\"\n"},
        {"\"x\"", "K=\"\"x\"\"\n"},      {"\"", "K=\"\n"},           {"", "K=\n"},
        {"a \"b\"", "K=a \"b\"\n"},
    };
    for (const auto& [value, line] : cases) {
        SCOPED_TRACE(value);
        QTemporaryDir dir;
        const QString path = write(dir, "[A]\nK=old\n");
        ASSERT_TRUE(WriteIniString("A", "K", value, path));
        EXPECT_EQ(read(path), "[A]\n" + line);
        const QString once = ReadIniString("A", "K", path);
        EXPECT_EQ(once, QString::fromUtf8(value));
        // Writes back what was read, as a load followed by a save does; a value that lost or
        // gained quotes on each round would differ here.
        ASSERT_TRUE(WriteIniString("A", "K", once, path));
        EXPECT_EQ(ReadIniString("A", "K", path), once);
    }
}

// A CR that no LF follows is one of its line's bytes, not a line end, and a
// NUL is a character of a key like any other: what is read is what a write finds.
TEST(IniFile, LoneCarriageReturnsAndNulsStayBytesOfTheirLine) {
    using namespace Qt::Literals::StringLiterals;
    // Built from a QChar because a NUL inside a plain C string would end it.
    const QString nulKey = QStringLiteral("k") + QChar(0);
    const QString nulFirst = QChar(0) + QStringLiteral("k");
    // The byte-array literals know their length, so an embedded NUL does not cut them short. In
    // the first row the old last line ends in a CR; the LF added before the new key completes it,
    // and the new line takes a plain LF.
    const struct Case {
        const char* name;
        QByteArray before;
        QString key, value;
        QByteArray after;
    } cases[] = {
        {"a new key after a last line ending in a lone CR", "[A]\nk=1\r"_ba, "b", "2", "[A]\nk=1\r\nb=2\n"_ba},
        {"a lone CR inside a line splits nothing", "[A]\nk=a\rb=c\n"_ba, "b", "2", "[A]\nk=a\rb=c\nb=2\n"_ba},
        {"the lone CR of a line before is kept", "[A]\nx=\r1\rk=1\n"_ba, "k", "2", "[A]\nx=\r1\rk=1\nk=2\n"_ba},
        {"a key beginning with NUL is found", "[A]\n\0k=1\ny=2\n"_ba, nulFirst, "5", "[A]\n\0k=5\ny=2\n"_ba},
        {"a NUL at a key's end makes another key", "[A]\nk\0=1\nk=2\n"_ba, nulKey, "7", "[A]\nk\0=7\nk=2\n"_ba},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray content = c.before;
        // The fallback marks a key that is absent before the write. Only keys that were present go
        // through the write-back check below.
        const QString before = iniStringIn(content, "A", c.key, "missing");
        // Works on the bytes in memory, so these cases need no file.
        setIniString(content, "A", c.key, c.value);
        EXPECT_EQ(content, c.after);
        EXPECT_EQ(iniStringIn(content, "A", c.key), c.value);
        // Written back as read, it reads the same.
        QByteArray again = c.before;
        if (before != "missing") {
            setIniString(again, "A", c.key, before);
            EXPECT_EQ(iniStringIn(again, "A", c.key), before);
        }
    }
    // A CR left at the end of a value is trimmed like a blank when read, although a write keeps it
    // as part of its line.
    EXPECT_EQ(iniStringIn("[A]\nk=1\r"_ba, "A", "k"), "1");
    EXPECT_EQ(iniStringIn("[A]\nk=a\rb=c\n"_ba, "A", "b", "none"), "none");
    // The key with the NUL comes first, so a comparison that stopped at the NUL would return 1.
    EXPECT_EQ(iniStringIn("[A]\nk\0=1\nk=2\n"_ba, "A", "k"), "2");
}

TEST(IniFile, WritingCreatesTheFileAndItsFolder) {
    QTemporaryDir dir;
    // Neither folder exists yet; both must be made on the way to the file.
    const QString path = dir.filePath("a/b/melvora.ini");
    EXPECT_TRUE(WriteIniString("MP3", "Lame", "/x", path));
    EXPECT_EQ(read(path), "[MP3]\nLame=/x\n");
}

TEST(RecorderSettings, FirstSaveWritesEveryKeyAtItsDefault) {
    QTemporaryDir dir;
    RecorderState r;
    r.iniPath = dir.filePath("melvora.ini");
    // Loading from a path with no file leaves every setting at its default, and the save then
    // writes these out.
    LoadSettings(r);
    QString error;
    ASSERT_TRUE(SaveSettings(r, error)) << error.toStdString();
    // The order matters too: keys missing from a file are added in this sequence, which the tests
    // below rely on.
    EXPECT_EQ(read(r.iniPath), "[MP3]\n"
                               "MP3 Type=0\n"
                               "VBR Max Bitrate=320\n"
                               "VBR Min Bitrate=256\n"
                               "ABR Average Bitrate=128\n"
                               "VBR Quality=2\n"
                               "VBR Routine=0\n"
                               "CBR Bitrate=192\n"
                               "Lame=\n"
                               "Receiver Delay=8\n"
                               "Receiver Delay Spread=10\n"
                               "Receiver Fall=8\n"
                               "Capture Source=\n");
}

TEST(RecorderSettings, ValuesSurviveARoundTripAndOtherLinesStay) {
    QTemporaryDir dir;
    RecorderState r;
    // Lower-case keys, a value that is no number, a key the recorder does not know and a foreign
    // section, all in one file.
    r.iniPath = write(dir, "[Window]\nLeft=10\n[mp3]\nvbr quality=abc\nmp3 type=1\nCBR Bitrate=64\n"
                           "Lame=/usr/local/bin\nExtra=keep me\nreceiver fall=150\ncapture source= rx.monitor\n");
    LoadSettings(r);
    // An unreadable number does not fall back to the default of 2. The 0 is also what the save
    // writes back.
    EXPECT_EQ(r.mp3Settings.vbrQuality, 0) << "letters read as 0";
    EXPECT_EQ(r.mp3Settings.mp3Type, 1);
    EXPECT_EQ(r.mp3Settings.cbrBitrate, 64);
    EXPECT_EQ(r.mp3Settings.vbrMaxBitrate, 320);
    EXPECT_EQ(r.mp3Settings.lamePath, "/usr/local/bin");
    EXPECT_EQ(r.mp3Settings.receiverFallMs, 150);
    EXPECT_EQ(r.mp3Settings.captureSource, "rx.monitor");
    QString error;
    ASSERT_TRUE(SaveSettings(r, error)) << error.toStdString();
    // Known keys are rewritten where they stood, in the recorder's own spelling. The missing ones
    // follow at the end of the section, and the unknown key and the other section stay as they
    // were.
    EXPECT_EQ(read(r.iniPath), "[Window]\nLeft=10\n[mp3]\nVBR Quality=0\nMP3 Type=1\nCBR Bitrate=64\n"
                               "Lame=/usr/local/bin\nExtra=keep me\nReceiver Fall=150\nCapture Source=rx.monitor\n"
                               "VBR Max Bitrate=320\nVBR Min Bitrate=256\nABR Average Bitrate=128\n"
                               "VBR Routine=0\nReceiver Delay=8\nReceiver Delay Spread=10\n");
}

// A large settings file (other programs' sections, 30 MB) with every kind of
// line end, the MP3 section in the middle: a save changes the bytes of the
// changed keys and adds the missing ones, nothing else.
TEST(RecorderSettings, ALargeFileWithMixedLineEndsKeepsItsBytes) {
    // Used in turn, line by line. The last one also leaves a blank line after its entry, so the
    // filler holds blank lines inside sections.
    const char* const ends[] = {"\n", "\r\n", "\n", "\n\r\n"};
    auto filler = [&](const char* section, int lines) {
        QByteArray b = QByteArray("[") + section + "]\r\n";
        b.reserve(lines * 40);
        for (int i = 0; i < lines; ++i) b += "Entry" + QByteArray::number(i) + " = some value " + ends[i % 4];
        return b;
    };
    // Each line takes about 27 bytes, so the two fillers together pass the 30 MB checked below.
    const QByteArray head = filler("Before", 570000);
    // The missing line end at the very end has to stay missing.
    const QByteArray tail = filler("After", 570000) + "no line end";
    QTemporaryDir dir;
    RecorderState r;
    r.iniPath = write(dir, head + "[MP3]\nCBR Bitrate=64\r\nVBR Quality=3\nLame=/x\r\n\n" + tail);
    ASSERT_GT(QFileInfo(r.iniPath).size(), 30'000'000);
    LoadSettings(r);
    EXPECT_EQ(r.mp3Settings.cbrBitrate, 64);
    EXPECT_EQ(r.mp3Settings.vbrQuality, 3);
    r.mp3Settings.cbrBitrate = 128;
    QString error;
    ASSERT_TRUE(SaveSettings(r, error)) << error.toStdString();
    // The new keys take the CR LF of the Lame line before them and go above the blank line that
    // closes the section. The changed bitrate keeps its own line end.
    const QByteArray expected = head + "[MP3]\nCBR Bitrate=128\r\nVBR Quality=3\nLame=/x\r\n" +
                                "MP3 Type=0\r\nVBR Max Bitrate=320\r\nVBR Min Bitrate=256\r\n"
                                "ABR Average Bitrate=128\r\nVBR Routine=0\r\nReceiver Delay=8\r\nReceiver Delay Spread=10\r\n"
                                "Receiver Fall=8\r\nCapture Source=\r\n\n" + tail;
    const QByteArray saved = read(r.iniPath);
    // The sizes are compared first, and the contents only as true or false, so a failure does not
    // print 30 MB of text.
    ASSERT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected);
}

// The settings are read once at start-up and written once at shut-down: a
// change made to the file in between is not read, and the save is one
// replacement of the whole file.
TEST(RecorderSettings, TheFileIsReadOnceAndWrittenOnce) {
    QTemporaryDir dir;
    RecorderState r;
    r.iniPath = write(dir, "[MP3]\r\nCBR Bitrate=64\nOther=1\r\n");
    LoadSettings(r);
    // Other=1 is missing from this content, so the result tells which text the save was built on.
    write(dir, "[MP3]\nCBR Bitrate=32\n"); // behind the station's back
    EXPECT_EQ(r.mp3Settings.cbrBitrate, 64);
    r.mp3Settings.cbrBitrate = 96;
    QString error;
    ASSERT_TRUE(SaveSettings(r, error)) << error.toStdString();
    const QByteArray saved = read(r.iniPath);
    // Other=1 and the mixed line ends are back: the save edits the text kept from loading and
    // replaces the file with it, so the change made in between is lost.
    EXPECT_TRUE(saved.startsWith("[MP3]\r\nCBR Bitrate=96\nOther=1\r\n")) << saved.toStdString();
    // Hidden files are listed as well, so a temporary file left by the replacement would be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"melvora.ini"});
}

// A settings path that cannot be written: false with the reason, once, and
// whatever is at the path is left as it was.
TEST(RecorderSettings, APathThatCannotBeWrittenSaysWhyAndIsLeftAlone) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        // Each row prepares its own obstacle on disk when its turn comes and returns the path to
        // try.
        std::function<QString()> make; // the settings path
    };
    const Case cases[] = {
        {"a folder at the path", [&] {
             QDir().mkpath(dir.filePath("asdir/melvora.ini/inside"));
             return dir.filePath("asdir/melvora.ini");
         }},
        {"a file where the folder should be", [&] {
             // A plain file cannot hold another file, so the folder part of this path can be
             // neither used nor made.
             write(dir, "plain");
             return dir.filePath("melvora.ini/melvora.ini");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderState r;
        r.iniPath = c.make();
        // Loading from such a path must pass quietly; only the save reports the problem.
        LoadSettings(r);
        QString error;
        EXPECT_FALSE(SaveSettings(r, error));
        // The text depends on the system, so the test asks only that there is one.
        EXPECT_FALSE(error.isEmpty());
    }
    // Checked after both cases: neither failed save removed or replaced what stood in its way.
    EXPECT_TRUE(QFileInfo(dir.filePath("asdir/melvora.ini/inside")).isDir());
    EXPECT_EQ(read(dir.filePath("melvora.ini")), "plain");
}

} // namespace
} // namespace zorvan::test
