// Channel files: "сохранить базу" and "загрузить базу" on the real window, with
// real SQLite files in a temporary folder read and written independently of
// the station (sqlite3 C API and the sqlite3 command).
#include "channel_rig.h"
#include "channels/channel_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace zorvan::test {
namespace {

using Record = std::vector<const char*>; // null: NULL field

// A channel file made by hand: table SCANNER1 with the given field names.
void writeBase(const QString& path, const std::vector<Record>& records, const QStringList& fields = {
                   "канал", "частота", "модуляция", "фильтр", "шумодав", "запись", "время", "ожидание", "прим"}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QStringList quoted, marks;
    for (const QString& f : fields) {
        quoted << "\"" + f + "\" TEXT";
        marks << "?";
    }
    const QByteArray create = ("CREATE TABLE SCANNER1 (" + quoted.join(", ") + ")").toUtf8();
    ASSERT_EQ(sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // One transaction for all the inserts. Without it SQLite would commit each record on its own,
    // which is slow for the 3005 records of the biggest test.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    const QByteArray insert = ("INSERT INTO SCANNER1 VALUES (" + marks.join(", ") + ")").toUtf8();
    ASSERT_EQ(sqlite3_prepare_v2(db, insert.constData(), -1, &ins, nullptr), SQLITE_OK);
    for (const Record& r : records) {
        for (int i = 0; i < int(r.size()); ++i) {
            if (r[size_t(i)]) sqlite3_bind_text(ins, i + 1, r[size_t(i)], -1, SQLITE_TRANSIENT);
            else sqlite3_bind_null(ins, i + 1);
        }
        EXPECT_EQ(sqlite3_step(ins), SQLITE_DONE);
        // A stepped statement takes new bindings only after a reset, and the reset keeps the old
        // values. Clearing them makes the fields that a shorter record leaves out NULL instead of
        // repeats of the record before.
        sqlite3_reset(ins);
        sqlite3_clear_bindings(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Every field of every record, as texts ("NULL" for NULL), with its type.
QStringList readBack(const QString& path) {
    QStringList out;
    sqlite3* db = nullptr;
    // Opened read-only and without the create flag, so a missing file is an error and isn't made
    // by the check itself. The error text takes the place of a record, so it can't equal the
    // expected ones.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return {"cannot open"};
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM SCANNER1 ORDER BY rowid", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        QStringList fields;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            // The type is asked before the text, because sqlite3_column_text may convert the value
            // and the type is undefined after that. An empty text stays an empty piece between the
            // bars, apart from NULL.
            if (sqlite3_column_type(s, i) == SQLITE_NULL) fields << "NULL";
            else if (sqlite3_column_type(s, i) != SQLITE_TEXT) fields << "not text";
            else fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
        }
        out << fields.join('|');
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// Hidden files count too, so a temporary or journal file left beside the base shows up in the
// comparisons.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct FileRig : ChannelRig {
    explicit FileRig(const QLocale& l = LocaleGuard::comma()) : ChannelRig(l) { folder = dir.path(); }
    // "сохранить базу" into the folder; the path the station shows afterwards.
    QString save(const QString& into = {}) {
        // The answer is queued before the press, since the dialog asks for it while the button's
        // work runs. An empty argument stands for the rig's own folder.
        dialogs.folderAnswers.push_back(into.isEmpty() ? folder : into);
        press("Command91");
        return text("Text27");
    }
    void load(const QString& path) {
        dialogs.fileAnswers.push_back(path);
        press("Command85");
    }
    // Three channels of every kind of column.
    void addThree() {
        // Editor values stay from one channel to the next, so they are set before the add that
        // needs them. The slider runs backwards: position 127 gives squelch 255 - 127 = 128. The
        // time 12,5 is typed only for the second channel, and the third is saved with it as well.
        scrollTo("VScroll5", 127);
        type("Text36", "рынок");
        addChannel(145.5f, "Command69", "Command77", true);
        scrollTo("VScroll5", 0);
        type("Text25", "12,5");
        type("Text36", "");
        addChannel(0.5f, "Command73", "Command75", false);
        scrollTo("VScroll5", 255);
        type("Text36", "аэро");
        addChannel(2999.99f, "Command70", nullptr, true);
    }
    QTemporaryDir dir;
    QString folder;
};

const QString kName = "05-03-24__14-07-09_каналы.mdb";

TEST(ChannelFiles, SaveWritesOneTextRecordPerChannel) {
    FileRig rig;
    rig.addThree();
    const QString path = rig.save();
    EXPECT_EQ(path, rig.folder + "/" + kName);
    EXPECT_EQ(rig.dialogs.pickerTitles, QStringList{"Выбор каталога ..."});
    EXPECT_EQ(filesIn(rig.folder), QStringList{kName});
    // The first squelch is 128 / 2.55 = 50.196, cut to 50,1. The third channel got no filter,
    // which is stored as NULL, not as an empty text. "прим" begins with "!" even when the comment
    // is empty.
    EXPECT_EQ(readBack(path), (QStringList{
                                  "0|145,5|NFM|15 кГц|50,1|да|30|05-03-24|!рынок",
                                  "1|0,5|USB|3 кГц|100|нет|12,5|05-03-24|!",
                                  "2|2999,99|WFM|NULL|0|да|12,5|05-03-24|!аэро",
                              }));
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST(ChannelFiles, TheSqliteCommandShowsTheTableAndItsFieldsInOrder) {
    FileRig rig;
    rig.addThree();
    const QString path = rig.save();
    QProcess sqlite;
    sqlite.start("sqlite3", {"-header", path, "SELECT * FROM SCANNER1;"});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "канал|частота|модуляция|фильтр|шумодав|запись|время|ожидание|прим");
    EXPECT_EQ(lines[1], "0|145,5|NFM|15 кГц|50,1|да|30|05-03-24|!рынок");
    sqlite.start("sqlite3", {path, "SELECT name, type FROM pragma_table_info('SCANNER1') ORDER BY cid;"});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()),
              "канал|TEXT\nчастота|TEXT\nмодуляция|TEXT\nфильтр|TEXT\nшумодав|TEXT\nзапись|TEXT\nвремя|TEXT\n"
              "ожидание|TEXT\nприм|TEXT\n");
}

TEST(ChannelFiles, SaveThenLoadGivesBackTheSameListLines) {
    for (const bool comma : {true, false}) {
        SCOPED_TRACE(comma ? "comma" : "point");
        FileRig rig(comma ? LocaleGuard::comma() : LocaleGuard::point());
        rig.addThree();
        rig.press("Command94"); // draws rows 0..2
        const QStringList before = rig.listLines();
        const auto rowsBefore = rig.channels().channelTable;
        const QString path = rig.save();
        rig.press("Command82");
        ASSERT_EQ(rig.listLines().size(), 1);
        // Stopped by hand, so the check after the load proves that loading starts it again.
        rig.window->timers().setEnabled("Timer1", false);
        rig.load(path);
        EXPECT_EQ(rig.listLines(), before);
        EXPECT_EQ(rig.channels().channelCount, 3);
        EXPECT_EQ(rig.text("Text27"), path);
        EXPECT_TRUE(rig.window->timers().isEnabled("Timer1"));
        // The squelch is left out of this loop: the file holds a percentage with one decimal, so
        // it doesn't come back exactly.
        for (int i = 0; i < 3; ++i) {
            const ChannelRecord& r = rig.channels().channelTable[size_t(i)];
            EXPECT_DOUBLE_EQ(r.frequencyMHz, rowsBefore[size_t(i)].frequencyMHz);
            EXPECT_EQ(r.mode, rowsBefore[size_t(i)].mode);
            EXPECT_EQ(r.filter, rowsBefore[size_t(i)].filter);
            EXPECT_EQ(r.recordSignal, rowsBefore[size_t(i)].recordSignal);
        }
        // A squelch of 128 comes back as 50,1 % x 2.55.
        EXPECT_NEAR(rig.channels().channelTable[1].squelch, 127.755, 1e-9); // sorted: 145.5 MHz is row 1
        // A second save of the loaded table writes the same records.
        rig.clock.advanceSeconds(1);
        // The clock step above gives the second save a name of its own. Its squelch starts from
        // 127.755 instead of 128 and must still be written as 50,1, so a repeated save doesn't
        // wear the value down.
        EXPECT_EQ(readBack(rig.save()), readBack(path));
    }
}

TEST(ChannelFiles, EverySliderValueShowsTheSamePercentageAfterSaveAndLoad) {
    FileRig rig;
    rig.scrollTo("VScroll5", 255);
    QStringList shown;
    // Going down from 255 gives channel i the squelch i, so shown[i] is the text for channel i:
    // position 255 is channel 0 with 0%, position 0 is channel 255 with 100%.
    for (int position = 255; position >= 0; --position) {
        rig.scrollTo("VScroll5", position);
        shown << rig.text("Text24") + "%";
        rig.addChannel(100);
    }
    ASSERT_EQ(rig.channels().channelCount, 256);
    // Through "сохранить" as well: edit each channel and save it back.
    for (int i = 0; i < 256; ++i) {
        rig.type("Text37", QString::number(i));
        rig.press("Command92");
        rig.press("Command93");
    }
    const QString path = rig.save();
    rig.press("Command82");
    rig.load(path);
    ASSERT_EQ(rig.channels().channelCount, 256);
    // The loaded list shows from its first row, and the bar the adds moved stands there too.
    EXPECT_EQ(rig.shownNumbers().first(), "0");
    EXPECT_EQ(rig.get<QScrollBar>("VScroll4")->value(), 0);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        rig.type("Text37", QString::number(i));
        rig.press("Command92");
        // Channel 1 shows how a value could slip: 1 / 2.55 = 0.392 is saved as 0,3 and comes back
        // as 0.765, which must again show 0,3 and not 0,2.
        EXPECT_EQ(rig.text("Text24") + "%", shown[i]);
        rig.press("Command93");
    }
    EXPECT_EQ(rig.column(3900), shown.mid(0, 28)); // the list's first page as well
}

TEST(ChannelFiles, LoadConvertsEveryFieldAsTheNameTablesSay) {
    struct Case {
        Record record;
        QString frequencyText;
        double frequencyMHz;
        int mode, filter;
        double squelch;
        int recordSignal;
    };
    // Names match only to the letter: "usb", " NFM", "6 кгц", "3 Кгц" and "Да" all give 0, as does
    // "1" for the recording. Both decimal signs are read. The squelch is percent x 2.55 kept
    // within 0..255, so 150 gives 255 and -3 gives 0. A frequency that is no number, or is out of
    // range like 4000 and -1, becomes 0 while its text is kept.
    const Case cases[] = {
        {{"0", "145,5", "USB", "6 кГц", "50,1", "да", "30", "01-01-24", "!a"}, "145,5", 145.5, 1, 2, 127.755, 1},
        {{"7", "145.5", "usb", "6 кгц", "50.1", "нет", "30", "01-01-24", "!b"}, "145.5", 145.5, 0, 0, 127.755, 0},
        {{"1", "LSB", "LSB", "3 Кгц", "150", "Да", nullptr, nullptr, nullptr}, "LSB", 0, 7, 0, 255, 0},
        {{nullptr, "4000", " NFM", "230 кГц", "-3", nullptr, "x", "", ""}, "4000", 0, 0, 5, 0, 0},
        {{"x", "-1", "WFM", "50 кГц", "шум", "1", "", "", ""}, "-1", 0, 6, 4, 0, 0},
        {{"", "0,001", "SW", "15 кГц", "100", "да", "", "", ""}, "0,001", 0.001, 3, 3, 255, 1},
    };
    FileRig rig;
    std::vector<Record> records;
    for (const Case& c : cases) records.push_back(c.record);
    const QString path = rig.folder + "/hand.mdb";
    writeBase(path, records);
    rig.load(path);
    ASSERT_EQ(rig.channels().channelCount, int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const ChannelRecord& r = rig.channels().channelTable[size_t(i)];
        EXPECT_EQ(r.number, i); // whatever "канал" holds
        EXPECT_EQ(r.frequencyText, c.frequencyText);
        EXPECT_DOUBLE_EQ(r.frequencyMHz, c.frequencyMHz);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.filter, c.filter);
        EXPECT_NEAR(r.squelch, c.squelch, 1e-9);
        EXPECT_EQ(r.recordSignal, c.recordSignal);
    }
    EXPECT_EQ(rig.shownNumbers(), (QStringList{"0", "1", "2", "3", "4", "5"}));
    // Code 0 draws no text, so the second and fourth records have no entry and six rows give four
    // names.
    EXPECT_EQ(rig.column(2100), (QStringList{"USB", "LSB", "WFM", "SW"}));
}

TEST(ChannelFiles, FiveRecordsIntoATableOfTen) {
    FileRig rig;
    rig.addChannels(10);
    const QString path = rig.folder + "/five.mdb";
    std::vector<Record> records;
    for (int i = 0; i < 5; ++i) records.push_back({"0", "50", "AM", "6 кГц", "0", "нет", "30", "01-01-24", "!"});
    writeBase(path, records);
    rig.load(path);
    EXPECT_EQ(rig.channels().channelCount, 5);
    EXPECT_EQ(rig.shownNumbers(), (QStringList{"0", "1", "2", "3", "4"}));
    // Row 5 held "105" from the ten. The load has to blank the rows past the new count, not only
    // lower the count.
    EXPECT_EQ(rig.channels().channelTable[5].frequencyText, "");
    // Scrolling shows the five only.
    rig.scrollTo("VScroll4", 3);
    EXPECT_EQ(rig.shownNumbers(), (QStringList{"0", "1", "2", "3", "4"}));
}

TEST(ChannelFiles, EmptyTableSavesATableWithoutRecordsAndLoadsEmpty) {
    FileRig rig;
    const QString path = rig.save();
    EXPECT_TRUE(readBack(path).isEmpty());
    rig.addChannels(4);
    rig.load(path);
    EXPECT_EQ(rig.channels().channelCount, 0);
    EXPECT_EQ(rig.list()->texts().size(), 1u);
}

TEST(ChannelFiles, FilesThatCannotBeReadLeaveTheTableAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"garbage", [](const QString& p) {
             // These 4096 bytes are no database. SQLite opens such a file without complaint and
             // finds out at the first read, so a loader that checked only the open call would miss
             // it.
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'g'));
         }},
        {"missing", [](const QString&) {}},
        {"no SCANNER1", [](const QString& p) {
             sqlite3* db = nullptr;
             sqlite3_open(QFile::encodeName(p).constData(), &db);
             sqlite3_exec(db, "CREATE TABLE SCANNER (a TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"eight fields", [](const QString& p) {
             writeBase(p, {{"0", "1", "2", "3", "4", "5", "6", "7"}},
                       {"канал", "частота", "модуляция", "фильтр", "шумодав", "запись", "время", "ожидание"});
         }},
        {"folder", [](const QString& p) { QDir().mkpath(p); }},
        {"fifo", [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0644), 0); }},
    };
    // The last two paths exist but are no regular files. Opening a FIFO just for reading normally
    // waits for a writer, and this test has none, so the loader must give up instead of waiting.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileRig rig;
        rig.addChannels(3);
        rig.press("Command94");
        rig.get<QLineEdit>("Text27")->setText("before");
        const QStringList before = rig.listLines();
        const QString path = rig.folder + "/bad.mdb";
        c.make(path);
        rig.load(path);
        EXPECT_EQ(rig.text("Text27"), "before") << "the box names only a file that was read";
        EXPECT_EQ(rig.channels().channelCount, 3);
        EXPECT_EQ(rig.channels().channelTable[2].frequencyText, "102");
        EXPECT_EQ(rig.listLines(), before);
        ASSERT_EQ(rig.dialogs.shown.size(), 1u);
        EXPECT_TRUE(rig.dialogs.shown[0].text.startsWith("Не удалось загрузить базу каналов\n" + path + "\n"));
        EXPECT_GT(rig.dialogs.shown[0].text.size(), ("Не удалось загрузить базу каналов\n" + path + "\n").size());
        EXPECT_EQ(rig.dialogs.shown[0].icon, MessageIcon::Error);
    }
}

TEST(ChannelFiles, MoreThan3001RecordsLoadsTheFirst3001) {
    FileRig rig;
    const QString path = rig.folder + "/big.mdb";
    // A Record holds bare pointers, so these arrays own the frequency texts. They are all in place
    // before the first pointer is taken and must live until writeBase has bound them.
    std::vector<QByteArray> freqs;
    for (int i = 0; i < 3005; ++i) freqs.push_back(QByteArray::number(i));
    std::vector<Record> records;
    for (const QByteArray& f : freqs) records.push_back({"0", f.constData(), "AM", "", "0", "нет", "30", "", "!"});
    writeBase(path, records);
    rig.load(path);
    EXPECT_EQ(rig.channels().channelCount, 3001);
    // Each frequency is its own record number, so "3000" in row 3000 shows that the first 3001
    // were kept, and in order.
    EXPECT_EQ(rig.channels().channelTable[3000].frequencyText, "3000");
    EXPECT_EQ(rig.channels().channelTable.size(), size_t(kChannelRows));
    EXPECT_EQ(rig.dialogs.messageTexts(), QStringList{"В базе больше 3001 канала: загружены первые 3001"});
    // The table is full: a 3002nd channel is refused, nothing changes.
    rig.dialogs.shown.clear();
    rig.addChannel(77);
    EXPECT_EQ(rig.dialogs.messageTexts(), QStringList{"Таблица каналов заполнена: не более 3001 канала"});
    EXPECT_EQ(rig.channels().channelCount, 3001);
    EXPECT_EQ(rig.channels().channelTable[3000].frequencyText, "3000");
    // The bar reaches the last channel.
    rig.scrollTo("VScroll4", rig.get<QScrollBar>("VScroll4")->maximum());
    // With 3001 channels the bar ends at 3001 - 26 = 2975, and a page of 26 from there ends with
    // row 3000.
    EXPECT_EQ(rig.shownNumbers().last(), "3000");
}

TEST(ChannelFiles, CancelledDialogsDoNothing) {
    FileRig rig;
    rig.addChannels(2);
    rig.get<QLineEdit>("Text27")->setText("before");
    rig.press("Command91");
    rig.press("Command85");
    EXPECT_EQ(rig.text("Text27"), "before");
    EXPECT_EQ(rig.channels().channelCount, 2);
    EXPECT_TRUE(filesIn(rig.folder).isEmpty());
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST(ChannelFiles, TakenNameGetsANumber) {
    FileRig rig;
    rig.addChannels(1);
    QFile taken(rig.folder + "/" + kName);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("keep");
    taken.close();
    // The clock doesn't move, so both saves want the same name. The file in the way isn't even a
    // database: its name alone counts. Numbering starts at 2 and goes on to the next free number.
    EXPECT_EQ(rig.save(), rig.folder + "/05-03-24__14-07-09_каналы_2.mdb");
    EXPECT_EQ(rig.save(), rig.folder + "/05-03-24__14-07-09_каналы_3.mdb");
    QFile again(rig.folder + "/" + kName);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "keep");
    EXPECT_EQ(readBack(rig.folder + "/05-03-24__14-07-09_каналы_3.mdb").size(), 1);
}

// A save made while the clock passes midnight names the file from one reading.
TEST(ChannelFiles, NameAtMidnightTakesDateAndTimeFromOneReading) {
    FileRig rig;
    rig.addChannels(1);
    rig.clock.set(QDateTime(QDate(2024, 3, 14), QTime(23, 59, 59)));
    rig.clock.setStepPerReading(1);
    const QString name = QFileInfo(rig.save()).fileName();
    // With a step of one second per reading, the date from one reading and the time from the next
    // would give 14-03-24__00-00-00. Two whole pairs are allowed, because the save may read the
    // clock for something else first.
    EXPECT_TRUE(name == "14-03-24__23-59-59_каналы.mdb" || name == "15-03-24__00-00-00_каналы.mdb")
        << name.toStdString();
}

TEST(ChannelFiles, SaveIntoTheDefaultFolderCreatesIt) {
    FileRig rig;
    rig.addChannels(1);
    const QString defaultFolder = rig.home.path() + "/zorvan";
    ASSERT_FALSE(QFileInfo::exists(defaultFolder));
    // "D:\\" as the chosen folder leads to zorvan under the rig's home, not to a folder of that
    // name.
    EXPECT_EQ(rig.save("D:\\"), defaultFolder + "/" + kName);
    EXPECT_EQ(readBack(defaultFolder + "/" + kName).size(), 1);
}

TEST(ChannelFiles, FileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    FileRig rig;
    rig.addChannels(40);
    QFile plain(rig.folder + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // One folder doesn't exist, the other is a plain file, so neither can hold the base. Unlike
    // the default folder, a chosen one that is missing isn't created.
    for (const QString& folder : {rig.folder + "/missing", rig.folder + "/plain"}) {
        SCOPED_TRACE(folder.toStdString());
        rig.dialogs.shown.clear();
        rig.get<QLineEdit>("Text27")->setText("before");
        EXPECT_EQ(rig.save(folder), "before") << "the box names only a file that was written";
        ASSERT_EQ(rig.dialogs.shown.size(), 1u);
        EXPECT_TRUE(rig.dialogs.shown[0].text.startsWith("Не удалось сохранить базу каналов\n" + folder + "/" + kName +
                                                         "\n"));
    }
    // The disk fills up part-way.
    rig.dialogs.shown.clear();
    // 40 comments of 2000 two-byte letters make 160,000 bytes of UTF-8, far above the 32,768
    // allowed below, so the write must break off inside the file.
    for (int i = 0; i < 40; ++i) rig.channels().channelTable[size_t(i)].comment = QString(2000, u'ж');
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with
    // an error that the station can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Only the soft limit is lowered, since an ordinary process can't raise its hard limit again.
    limited.rlim_cur = 32 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    rig.save();
    // Limit and signal are put back before the first check: an ASSERT that returned earlier would
    // leave them in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_TRUE(rig.dialogs.shown[0].text.startsWith("Не удалось сохранить базу каналов\n"));
    // The half-written base is gone, and so is any journal; only the test's own file remains.
    EXPECT_EQ(filesIn(rig.folder), QStringList{"plain"});
    EXPECT_EQ(rig.channels().channelCount, 40); // the table stays in memory
}

TEST(ChannelFiles, LoaderWorksWithoutTheWindow) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.mdb");
    writeBase(path, {{"0", "145,5", "AM", "6 кГц", "20", "да", "30", "01-01-24", "!a"}});
    LoadedChannels loaded;
    QString error;
    ASSERT_TRUE(ReadChannelFile(path, loaded, error));
    EXPECT_EQ(loaded.count, 1);
    ASSERT_EQ(loaded.rows.size(), 1u);
    EXPECT_EQ(loaded.rows[0].mode, 2);
    EXPECT_FALSE(loaded.truncated);
    LoadedChannels untouched;
    // The output may change only on success; the 9 is a mark that a failed read has to leave
    // alone.
    untouched.count = 9;
    EXPECT_FALSE(ReadChannelFile(dir.filePath("none.mdb"), untouched, error));
    EXPECT_EQ(untouched.count, 9);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace zorvan::test
