// Channel lists of other programs: "экспорт…" from the channel list's menu and
// "загрузить базу" with CHIRP CSV, SDR++ and gqrx files, on the real window
// with real files; CHIRP's own CSV driver (Debian's package) reads what the
// station writes.
#include "channel_rig.h"
#include "channels/channel_formats.h"
#include "platform/number_text.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace zorvan::test {
namespace {

// These strings serve both as the type chosen in the dialog and as parts of the expected type
// list, so they must match the texts the window offers character for character.
const QString kChirp = "CHIRP CSV (*.csv)";
const QString kSdrpp = "SDR++ закладки (*.json)";
const QString kGqrx = "gqrx закладки (*.csv)";
const QString kNative = "База каналов (*.mdb)";

QString fixture(const char* name) {
    return QStringLiteral(ZORVAN_CHANNEL_LISTS "/") + QString::fromLatin1(name);
}

// A file that cannot be opened gives an empty array, the same as an empty file. Callers compare
// against text that is not empty, so a missing file shows up as a failed comparison.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The assertions end only this helper, not the test that called it; the test is marked as failed
// but goes on. The file is opened without text mode, so line ends reach the disk exactly as given.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

ChannelRecord channel(double mhz, int mode, int filter, int record, const QString& comment) {
    ChannelRecord r;
    r.frequencyMHz = mhz;
    r.frequencyText = generalNumber(mhz);
    r.mode = mode;
    r.filter = filter;
    r.recordSignal = record;
    // Squelch, record time and date are given values a fresh channel does not have (0, "30" and no
    // date). A form that drops them, or wrongly keeps them, can therefore be told apart.
    r.squelch = 127.755;
    r.maxRecordTime = "12";
    r.dateStamp = "05-03-24";
    r.comment = comment;
    return r;
}

// A table of every mode, with and without filter, record flag and comment,
// names with the separators of each form in them.
std::vector<ChannelRecord> sampleTable() {
    // The first and last rows share frequency, mode and comment and differ in filter and record
    // flag. They test forms that need unique names, and the order of equal frequencies. The
    // comment "!" stands for a channel without a name, and mode 0 for one without a modulation.
    return {
        channel(145.5125, 5, 3, 1, "!Аэропорт Пулково ATIS"),
        channel(0.5, 1, 1, 0, "!"),
        channel(2999.99, 6, 0, 1, "!аэро"),
        channel(118.1, 2, 2, 0, "!Tower, \"main\" 1"),
        channel(7.074, 7, 2, 1, "!FT8  two blanks"),
        channel(10.1, 3, 1, 0, "!маяк"),
        channel(433.92, 0, 0, 0, "!no mode"),
        channel(145.5125, 5, 4, 0, "!Аэропорт Пулково ATIS"),
    };
}

struct ExchangeRig : ChannelRig {
    // The comma locale is deliberate: the files need a decimal point whatever the window shows,
    // and a comma slipping into a CSV number would split the field.
    ExchangeRig() : ChannelRig(LocaleGuard::comma()) {}
    // Fills the table directly, without the window's add, so the list on screen is not redrawn.
    // Each record gets its index as number. Rows beyond the new count keep whatever they held, and
    // the vector must fit into the table.
    void setTable(const std::vector<ChannelRecord>& rows) {
        ChannelState& ch = channels();
        for (size_t i = 0; i < rows.size(); ++i) {
            ch.channelTable[i] = rows[i];
            ch.channelTable[i].number = int(i);
        }
        ch.channelCount = int(rows.size());
    }
    // "экспорт…" from the list's right-click menu, the name and type chosen in the dialog.
    void exportAs(const QString& path, const QString& type) {
        // Both answers are queued before the menu item is chosen, because the dialog opens and
        // asks for them while that call is still running.
        dialogs.fileAnswers.push_back(path);
        dialogs.typeAnswers.push_back(type);
        ASSERT_TRUE(OperatorInput::chooseFromMenu(list(), QPoint(40, 40), "экспорт…"));
    }
    void load(const QString& path, const QString& type = {}) {
        dialogs.fileAnswers.push_back(path);
        // Without a type nothing is queued, which leaves the choice of form to the file's ending
        // and contents.
        if (!type.isEmpty()) dialogs.typeAnswers.push_back(type);
        press("Command85");
    }
    std::vector<ChannelRecord> rows() {
        return {channels().channelTable.begin(), channels().channelTable.begin() + channels().channelCount};
    }
    QString file(const char* name) { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

// What a form carries of a channel; everything else comes back as a fresh
// channel has it (squelch 0, time 30, the day it was loaded).
struct Form {
    const char* name;
    QString type;
    const char* file;
    // Turns a channel of the table into the one expected after export and load, so that each form
    // states its own losses next to its name.
    std::function<ChannelRecord(const ChannelRecord&)> expected;
    bool byFrequency;    // the form keeps no order: rows come back by frequency
    QStringList remarks; // what the load says it changed
};

// The day the lists are loaded on (the rig's clock).
const QDate kLoadDate(2026, 12, 16);
const QString kLoadDay = "16-12-26";

ChannelRecord fresh(const ChannelRecord& r) {
    ChannelRecord e = r;
    e.squelch = 0;
    e.maxRecordTime = "30";
    e.dateStamp = kLoadDay;
    if (e.comment == "!") e.comment = "";
    return e;
}

// The filter a load gives a channel when the file does not carry one. NFM (5) gets 3, which is 15
// kHz, WFM (6) gets 5, which is 230 kHz, AM (2) gets 2, which is 6 kHz, and the three narrow modes
// get 1, which is 3 kHz. A channel without a mode gets no filter.
int usualFilter(int mode) {
    switch (mode) {
    case 5:
        return 3;
    case 6:
        return 5;
    case 2:
        return 2;
    case 1:
    case 3:
    case 7:
        return 1;
    default:
        return 0;
    }
}

const Form kForms[] = {
    {"CHIRP", kChirp, "list.csv",
     [](const ChannelRecord& r) {
         // The record flag stays as it was, since CHIRP's Skip column carries it.
         ChannelRecord e = fresh(r);
         e.filter = usualFilter(r.mode); // CHIRP has no filter
         return e;
     },
     false},
    {"SDR++",
     kSdrpp,
     "list.json",
     [](const ChannelRecord& r) {
         ChannelRecord e = fresh(r);
         e.recordSignal = 0; // no record flag
         if (r.mode == 0) e.mode = 2; // written as RAW, read as AM
         // This has to follow the change of mode: the row at 433.92 goes from mode 0 to 2 and then
         // gets the AM filter 2. Taken from r.mode it would be 0.
         if (r.filter == 0) e.filter = usualFilter(e.mode);
         // SDR++ keeps bookmarks under their names, so two equal names cannot stand side by side
         // and the later one gets " (2)". The filter 4 picks out that later row, as its twin has
         // 3.
         if (r.comment == "!Аэропорт Пулково ATIS" && r.filter == 4) e.comment = "!Аэропорт Пулково ATIS (2)";
         return e;
     },
     true,
     {"закладка «no mode»: модуляция RAW принята как AM"}},
    {"gqrx", kGqrx, "bookmarks.csv",
     [](const ChannelRecord& r) {
         // Unlike SDR++, this form brings the record flag back, so only the missing filters need
         // filling in. Mode 0 also survives and keeps filter 0.
         ChannelRecord e = fresh(r);
         if (r.filter == 0) e.filter = usualFilter(r.mode);
         return e;
     },
     false},
    {"native", kNative, "list.mdb",
     [](const ChannelRecord& r) {
         // Nothing is reset here: the station's own base has to return every field, including
         // squelch, time and date.
         ChannelRecord e = r;
         return e;
     },
     false},
};

TEST(ChannelExchange, EveryFormReadsBackWhatItCarries) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        ExchangeRig rig;
        rig.clock.set(QDateTime(kLoadDate, QTime(9, 0)));
        const auto table = sampleTable();
        rig.setTable(table);
        const QString path = rig.file(form.file);
        rig.exportAs(path, form.type);
        ASSERT_TRUE(QFile::exists(path));
        rig.press("Command82");
        rig.load(path, form.type);
        if (form.remarks.isEmpty())
            EXPECT_TRUE(rig.dialogs.shown.empty()) << rig.dialogs.messageTexts().join("\n").toStdString();
        else
            EXPECT_EQ(
                rig.dialogs.messageTexts(),
                QStringList{
                    (QStringList{"Пропущено или изменено при чтении:", path} + form.remarks).join('\n')});
        std::vector<ChannelRecord> expected;
        for (const ChannelRecord& r : table)
            expected.push_back(form.expected(r));
        if (form.byFrequency)
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto& a, const auto& b) { return a.frequencyMHz < b.frequencyMHz; });
        const auto back = rig.rows();
        ASSERT_EQ(back.size(), expected.size());
        for (size_t i = 0; i < back.size(); ++i) {
            SCOPED_TRACE(i);
            const ChannelRecord& e = expected[i];
            const ChannelRecord& b = back[i];
            EXPECT_EQ(b.frequencyMHz, e.frequencyMHz); // exactly: 145.5125 stays 145.5125
            EXPECT_EQ(b.frequencyText, e.frequencyText);
            EXPECT_EQ(b.mode, e.mode);
            EXPECT_EQ(b.filter, e.filter);
            EXPECT_EQ(b.recordSignal, e.recordSignal);
            EXPECT_NEAR(b.squelch, e.squelch, 1e-9);
            EXPECT_EQ(b.maxRecordTime, e.maxRecordTime);
            EXPECT_EQ(b.dateStamp, e.dateStamp);
            EXPECT_EQ(b.comment, e.comment);
            EXPECT_EQ(b.number, int(i));
        }
        EXPECT_EQ(rig.text("Text27"), path);
    }
}

TEST(ChannelExchange, ChirpCsvIsWrittenInCHIRPsOwnShape) {
    ExchangeRig rig;
    rig.setTable({channel(145.5125, 5, 3, 1, "!R1 Moscow city"), channel(118.1, 2, 2, 0, "!a,\"b\"")});
    rig.exportAs(rig.file("out"), kChirp); // no ending typed: the type's is added
    // The station's comment is split at its first blank into Name and Comment. A field holding a
    // comma or quotes is quoted, with the quotes doubled. Skip is "S" for a channel that is not
    // recorded. TStep follows the frequency: 145512.5 kHz is 23282 steps of 6.25 kHz but no whole
    // number of 5 kHz steps, while 118100 kHz divides by 5.
    EXPECT_EQ(
        contents(rig.file("out.csv")),
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
        "CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
        "0,R1,145.512500,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,6.25,,,Moscow city,,,,\r\n"
        "1,\"a,\"\"b\"\"\",118.100000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,S,,,,,,\r\n");
}

// The package's generic CSV driver, run by Debian's Python on the exported file.
const char* kChirpReader = R"(
import builtins, json, sys
_open = builtins.open
def _open_without_u(file, mode="r", *args, **kwargs):
    return _open(file, mode.replace("U", ""), *args, **kwargs)
builtins.open = _open_without_u
from chirp.drivers import generic_csv
radio = generic_csv.CSVRadio(sys.argv[1])
print(json.dumps({"errors": radio.errors, "memories": [
    [m.number, m.freq, m.mode, m.name, m.comment, m.skip] for m in radio.get_memories() if not m.empty]}))
)";

// What CHIRP's driver reads from a file: its errors and memories.
QJsonObject chirpReads(const QString& path) {
    QProcess python;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes Python read the file and print its result in UTF-8 whatever the locale of the machine;
    // the names are Cyrillic and would otherwise depend on it.
    env.insert("PYTHONUTF8", "1");
    python.setProcessEnvironment(env);
    python.start("/usr/bin/python3", {"-c", kChirpReader, path});
    // The wait also returns false when Python could not be started. The failure recorded here does
    // not stop the caller, which gets an empty object. Its "errors" look empty too, so callers
    // must check the number of memories before relying on the result.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TEST(ChannelExchange, ChirpsOwnDriverReadsTheExport) {
    ExchangeRig rig;
    rig.setTable(sampleTable());
    const QString path = rig.file("for_chirp.csv");
    rig.exportAs(path, kChirp);
    const QJsonObject result = chirpReads(path);
    EXPECT_TRUE(result["errors"].toArray().isEmpty());
    const QJsonArray memories = result["memories"].toArray();
    struct Memory {
        int number;
        qint64 hertz;
        const char* mode;
        QString name, comment;
        const char* skip;
    };
    // Frequencies are whole hertz, so 145.5125 MHz is 145512500. Only the first blank is used up
    // by the split: "FT8  two blanks" leaves a Comment that starts with a blank. Mode 3, shown as
    // SW in the window, is written as CW, and a channel without a mode as Auto.
    const Memory expected[] = {
        {0, 145512500, "NFM", "Аэропорт", "Пулково ATIS", ""},
        {1, 500000, "USB", "", "", "S"},
        {2, 2999990000, "WFM", "аэро", "", ""},
        {3, 118100000, "AM", "Tower,", "\"main\" 1", "S"},
        {4, 7074000, "LSB", "FT8", " two blanks", ""},
        {5, 10100000, "CW", "маяк", "", "S"},
        {6, 433920000, "Auto", "no", "mode", "S"},
        {7, 145512500, "NFM", "Аэропорт", "Пулково ATIS", "S"},
    };
    ASSERT_EQ(memories.size(), qsizetype(std::size(expected)));
    for (int i = 0; i < memories.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonArray m = memories[i].toArray();
        EXPECT_EQ(m[0].toInt(), expected[i].number);
        // Read through double because toInt works in 32 bits, and 2999990000 is above its limit of
        // 2147483647. A double holds these whole numbers exactly.
        EXPECT_EQ(qint64(m[1].toDouble()), expected[i].hertz);
        EXPECT_EQ(m[2].toString(), expected[i].mode);
        EXPECT_EQ(m[3].toString(), expected[i].name);
        EXPECT_EQ(m[4].toString(), expected[i].comment);
        EXPECT_EQ(m[5].toString(), expected[i].skip);
    }
}

// A CHIRP list loaded and exported again: CHIRP's driver reads the same Name
// and Comment from both files, whatever blanks the names hold.
TEST(ChannelExchange, ChirpNamesAndCommentsComeBackAsTheyWere) {
    struct Memory {
        const char* name;
        const char* comment;
        const char* text; // the channel's comment in the station
    };
    // A Name without blanks is joined to its Comment by one blank. A Name with a blank inside
    // needs " | " as the border, and a closing " |" when there is no Comment, or "ISS Voice" would
    // be split into two fields on export. An empty Name leaves the text starting with a blank.
    // Only the first " | " is the border, so "PMR 1 | канал | 1" gives back the Comment "канал |
    // 1".
    const Memory memories[] = {
        {"ISS Voice", "", "!ISS Voice |"},
        {"R1", "Moscow city", "!R1 Moscow city"},
        {"PMR 1", "канал | 1", "!PMR 1 | канал | 1"},
        {"A B", "x", "!A B | x"},
        {"Ch 16", "|", "!Ch 16 | |"},
        {"Tower", "ATIS, \"main\"", "!Tower ATIS, \"main\""},
        {"", "only a comment", "! only a comment"},
        {"LSB4 ", "", "!LSB4 "},
        {"Маяк", "", "!Маяк"},
    };
    QByteArray csv = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                     "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
    // Takes its text by value because replace changes it in place. Every Name and Comment is
    // quoted, which lets commas, quotes and blanks at the ends reach the reader unchanged.
    auto quote = [](QString t) { return "\"" + t.replace("\"", "\"\"").toUtf8() + "\""; };
    for (size_t i = 0; i < std::size(memories); ++i)
        csv += QByteArray::number(qulonglong(i)) + "," + quote(QString::fromUtf8(memories[i].name)) + "," +
               QByteArray::number(145 + 0.025 * double(i), 'f', 6) + ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,,," +
               quote(QString::fromUtf8(memories[i].comment)) + ",,,,\r\n";
    // One a Name without blanks and a " | " in its Comment: no text tells the
    // two apart again; the load says so.
    csv += "9,PMR1,146.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,,,ch | 1,,,,\r\n";

    ExchangeRig rig;
    const QString original = rig.file("from_chirp.csv");
    writeBytes(original, csv);
    rig.load(original, kChirp);
    EXPECT_EQ(rig.dialogs.messageTexts(),
              QStringList{"Пропущено или изменено при чтении:\n" + original +
                          "\nстрока 11: Name и Comment с « | » в них записываются обратно иначе: «PMR1 ch | 1»"});
    const auto rows = rig.rows();
    ASSERT_EQ(rows.size(), std::size(memories) + 1);
    for (size_t i = 0; i < std::size(memories); ++i)
        EXPECT_EQ(rows[i].comment, QString::fromUtf8(memories[i].text)) << i;
    const QString exported = rig.file("to_chirp.csv");
    rig.exportAs(exported, kChirp);

    const QJsonArray before = chirpReads(original)["memories"].toArray();
    const QJsonObject after = chirpReads(exported);
    EXPECT_TRUE(after["errors"].toArray().isEmpty());
    const QJsonArray back = after["memories"].toArray();
    ASSERT_EQ(before.size(), qsizetype(std::size(memories)) + 1);
    ASSERT_EQ(back.size(), before.size());
    // The loop stops before the tenth row, the ambiguous one, which is checked separately below.
    for (qsizetype i = 0; i < qsizetype(std::size(memories)); ++i) {
        SCOPED_TRACE(i);
        // CHIRP read the file as it was written for it...
        EXPECT_EQ(before[i].toArray()[3].toString(), QString::fromUtf8(memories[i].name));
        EXPECT_EQ(before[i].toArray()[4].toString(), QString::fromUtf8(memories[i].comment));
        // ...and reads the same from the export.
        EXPECT_EQ(back[i].toArray()[3].toString(), before[i].toArray()[3].toString());
        EXPECT_EQ(back[i].toArray()[4].toString(), before[i].toArray()[4].toString());
    }
    // "PMR1" and "ch | 1" were joined to "PMR1 ch | 1". The export splits that at " | ", so the
    // Name grows to "PMR1 ch" and the Comment shrinks to "1".
    EXPECT_EQ(back[9].toArray()[3].toString(), "PMR1 ch");
    EXPECT_EQ(back[9].toArray()[4].toString(), "1");
}

// Lists as the programs write them.
TEST(ChannelExchange, FilesOfTheOtherProgramsLoad) {
    struct Row {
        double mhz;
        int mode, filter, record;
        QString comment;
    };
    struct Case {
        const char* file;
        std::vector<Row> rows;
        QStringList remarks;
    };
    // The SDR++ rows are listed by frequency, the others in an order of their own, as 101.7 after
    // 118.1 shows. An unknown modulation keeps the channel but with mode 0, while SDR++'s DSB and
    // RAW become AM; each such change has its remark. The filter need not be the usual one for the
    // mode: "IQ capture" is AM with filter 4.
    const Case cases[] = {
        {"chirp_old_header.csv",
         {{145.5, 5, 3, 1, "!MOSCOW"},
          {145.6125, 5, 3, 0, "!R1 repeater"},
          {118.1, 2, 2, 1, "!AIR"},
          {101.7, 6, 5, 1, "!BC"},
          {7.074, 1, 1, 1, "!FT8"},
          {14.1, 3, 1, 1, "!CWBCN beacon"},
          {7.15, 7, 1, 1, "!LSB40"},
          {145.375, 0, 0, 1, "!DSTAR D-STAR"}},
         {"строка 9: модуляция «DV» не поддерживается: канал без модуляции"}},
        {"chirp_bom_comments.csv",
         {{446.00625, 5, 3, 1, "!PMR1 Канал 1"},
          {128.725, 2, 2, 0, "!ATIS, main | Пулково \"A\""}, // a Name with a blank in it
          {0.198, 2, 2, 1, "!Маяк"}},
         {}},
        {"sdrpp_eight_modes.json",
         {{3.6, 2, 2, 0, "!DSB test"},
          {3.65, 7, 1, 0, "!80m net"},
          {14.074, 1, 1, 0, "!FT8 20m"},
          {14.1, 3, 1, 0, "!Beacon"},
          {106.3, 6, 5, 0, "!Radio Record"},
          {118.1, 2, 2, 0, "!Tower"},
          {145.5, 5, 3, 0, "!2m calling"},
          {433.92, 2, 4, 0, "!IQ capture"}},
         {"закладка «DSB test»: модуляция DSB принята как AM",
          "закладка «IQ capture»: модуляция RAW принята как AM"}},
        {"gqrx_tags.csv",
         {{118.1, 2, 2, 0, "!Tower"},
          {156.8, 5, 3, 0, "!Ch 16"},
          {101.7, 6, 5, 0, "!Radio"},
          {100.5, 6, 5, 0, "!Radio mono"},
          {7.074, 1, 1, 0, "!FT8"},
          {7.04, 3, 1, 0, "!CW low"},
          {14.06, 3, 1, 0, "!CW high"},
          {3.7, 7, 1, 0, "!80m"},
          {145.5, 0, 3, 0, "!S20"}},
         {"строка 15: модуляция «Raw I/Q» не поддерживается: канал без модуляции"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExchangeRig rig;
        rig.load(fixture(c.file)); // by its ending and first lines, no type chosen
        const auto rows = rig.rows();
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            // Compared exactly and not within a tolerance: the loaded value must be the very
            // double that the decimal text stands for, or the frequency would show stray digits
            // later.
            EXPECT_EQ(rows[i].frequencyMHz, c.rows[i].mhz);
            EXPECT_EQ(rows[i].mode, c.rows[i].mode);
            EXPECT_EQ(rows[i].filter, c.rows[i].filter);
            EXPECT_EQ(rows[i].recordSignal, c.rows[i].record);
            EXPECT_EQ(rows[i].comment, c.rows[i].comment);
        }
        if (c.remarks.isEmpty()) {
            EXPECT_TRUE(rig.dialogs.shown.empty());
        } else {
            ASSERT_EQ(rig.dialogs.shown.size(), 1u);
            EXPECT_EQ(
                rig.dialogs.shown[0].text,
                (QStringList{"Пропущено или изменено при чтении:", fixture(c.file)} + c.remarks).join('\n'));
        }
        EXPECT_EQ(rig.shownNumbers().size(), qsizetype(c.rows.size()));
    }
}

// This header has 18 columns against the 21 the station writes: RxDtcsCode, CrossMode and Power
// are absent. Loading it shows that columns are found by their names and not by fixed positions.
const QString kHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,"
    "TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
// The name comes last among the parameters but second in the line, hence the swapped arguments.
// Passing both to one arg call fills them in a single pass, so a "%" within a name is not taken
// for another place to fill. The line has 18 fields, as many as kHeader.
QByteArray memoryLine(int location, const QString& frequency, const QString& name = "N") {
    return QString("%1,%2,%3,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n")
        .arg(location)
        .arg(name, frequency)
        .toUtf8();
}

// Files that are no list at all leave the table as it was, with "cannot load" and why.
TEST(ChannelExchange, FilesInNoFormLeaveTheTableAsItWas) {
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
        QString type;
        QString reason;
    };
    // An empty reason means that the wording is not compared; the test then asks only that some
    // text follows the path. In the fourth case the chosen gqrx type holds although the contents
    // are CHIRP's, so the missing gqrx header is what gets reported.
    const Case cases[] = {
        {"wrong header",
         "a.csv",
         "Channel,Freq,Mode\r\n1,145.5,FM\r\n",
         {},
         "строка 1: нет заголовка CHIRP «Location,Name,Frequency,…»"},
        {"no Frequency column",
         "b.csv",
         "Location,Name,Mode\r\n0,A,FM\r\n",
         {},
         "в заголовке нет столбца Frequency"},
        {"empty csv", "c.csv", "", {}, "нет заголовка CHIRP «Location,Name,Frequency,…»"},
        {"gqrx chosen, CHIRP inside", "d.csv", kHeader.toUtf8() + memoryLine(0, "145.5"), kGqrx,
         "нет заголовка gqrx «# Tag name» или «# Frequency»"},
        {"json that is no list", "e.json", "{\"lists\": 3}", {}, "нет списка «bookmarks» SDR++"},
        {"broken json", "f.json", "{\"bookmarks\": {", {}, {}},
        {"text without ending",
         "notes",
         "just some notes\n",
         {},
         "файл не похож ни на базу каналов, ни на CHIRP CSV, SDR++ или gqrx"},
        {"missing", "none.csv", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeRig rig;
        rig.addChannels(3);
        rig.press("Command94");
        const QStringList before = rig.listLines();
        const QString path = rig.file(c.file);
        // Decided by the case's name and not by empty bytes, since "empty csv" also has none but
        // needs a file of length 0 on the disk.
        if (QString(c.name) != "missing") writeBytes(path, c.bytes);
        rig.load(path, c.type);
        EXPECT_EQ(rig.channels().channelCount, 3);
        EXPECT_EQ(rig.channels().channelTable[2].frequencyText, "102");
        EXPECT_EQ(rig.listLines(), before);
        ASSERT_EQ(rig.dialogs.shown.size(), 1u);
        const QString head = "Не удалось загрузить базу каналов\n" + path + "\n";
        EXPECT_TRUE(rig.dialogs.shown[0].text.startsWith(head)) << rig.dialogs.shown[0].text.toStdString();
        // Checked for every case, so a failure whose reason is not spelt out above still has to
        // give one.
        EXPECT_GT(rig.dialogs.shown[0].text.size(), head.size());
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(rig.dialogs.shown[0].text, head + c.reason);
        }
        EXPECT_EQ(rig.dialogs.shown[0].icon, MessageIcon::Error);
    }
}

// Hostile lines are skipped and named, with their line numbers, in one message.
TEST(ChannelExchange, BadLinesAreSkippedAndNamedInOneMessage) {
    ExchangeRig rig;
    QByteArray csv = kHeader.toUtf8();
    csv += memoryLine(0, "145.5");                         // line 2
    csv += memoryLine(1, "abc");                           // 3: not a number
    csv += memoryLine(2, "1e30");                          // 4: far too high
    csv += memoryLine(0, "146.5");                         // 5: location 0 again
    csv += "3,N,147.000000\r\n";                           // 6: columns missing
    csv += memoryLine(4, "148.5", QString(10 << 20, 'x')); // 7: a 10 MB line
    csv += memoryLine(5, "-1");                            // 8: below 0
    csv += memoryLine(6, "149.5");                         // 9
    writeBytes(rig.file("hostile.csv"), csv);
    rig.load(rig.file("hostile.csv"));
    // Of the eight lines only the first and the last are good, so the count also proves that one
    // bad line does not end the load.
    ASSERT_EQ(rig.channels().channelCount, 2);
    EXPECT_EQ(rig.channels().channelTable[0].frequencyMHz, 145.5);
    EXPECT_EQ(rig.channels().channelTable[1].frequencyMHz, 149.5);
    const QStringList said = {
        "Пропущено или изменено при чтении:",
        rig.file("hostile.csv"),
        "строка 3: частота «abc» не число от 0 до 3300 МГц, строка пропущена",
        "строка 4: частота «1e30» не число от 0 до 3300 МГц, строка пропущена",
        "строка 5: номер Location 0 уже был в строке 2, строка пропущена",
        "строка 6: 3 полей вместо 18, строка пропущена",
        "строка 7: поле длиннее 4096 знаков, строка пропущена",
        "строка 8: частота «-1» не число от 0 до 3300 МГц, строка пропущена",
    };
    EXPECT_EQ(rig.dialogs.messageTexts(), QStringList{said.join('\n')});
}

TEST(ChannelExchange, FiveThousandLinesLoadTheFirst3001) {
    struct Case {
        const char* file;
        std::function<QByteArray(int)> line;
        QByteArray head;
    };
    // The remainder keeps the 5000 frequencies between 0 and 2999 MHz, so no line is skipped for
    // its range and only the table's size limits the load. Line i fills row i: row 2999 gets 2999
    // MHz and row 3000, the last one, gets 0 again.
    const Case cases[] = {
        {"big.csv", [](int i) { return memoryLine(i, QString("%1.000000").arg(i % 3000)); },
         kHeader.toUtf8()},
        {"bookmarks.csv",
         [](int i) {
             // This form counts in hertz. The cast comes before the multiplication because 2999 *
             // 1000000 does not fit into a 32-bit int.
             return QString("%1; n%2; AM; 6000; Untagged\n").arg(qint64(i % 3000) * 1000000).arg(i).toUtf8();
         },
         "# Frequency ; Name ; Modulation ; Bandwidth; Tags\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExchangeRig rig;
        QByteArray bytes = c.head;
        for (int i = 0; i < 5000; ++i)
            bytes += c.line(i);
        writeBytes(rig.file(c.file), bytes);
        rig.load(rig.file(c.file));
        EXPECT_EQ(rig.channels().channelCount, 3001);
        EXPECT_EQ(rig.channels().channelTable[3000].frequencyMHz, 0.0); // 3000 % 3000
        EXPECT_EQ(rig.channels().channelTable[2999].frequencyMHz, 2999.0);
        // The 1999 lines left over are reported once, with the number loaded, and not one by one.
        EXPECT_EQ(rig.dialogs.messageTexts(),
                  QStringList{"В базе больше 3001 канала: загружены первые 3001"});
    }
}

TEST(ChannelExchange, TheFormFollowsTheEndingThenTheFileThenTheType) {
    // The length 16 is given so that the zero byte closing SQLite's signature is part of the
    // array; built from the plain string, it would be missing.
    const QByteArray chirp = kHeader.toUtf8(), gqrx = "# Tag name ; color\nUntagged ; #c0c0c0\n",
                     json = "{\"bookmarks\":{}}", sqlite = QByteArray("SQLite format 3\0", 16);
    struct Case {
        const char* path;
        QString type;
        QByteArray head;
        ChannelFormat format;
    };
    // The endings .mdb and .json decide alone, against both type and contents. A .csv can be CHIRP
    // or gqrx: a chosen gqrx type settles it, else the first lines do, and CHIRP is taken when
    // there are none. Without a known ending the contents come before the type, so a JSON head
    // wins over a chosen CHIRP. The type counts only when the contents say nothing, and "Все
    // файлы" then leaves the form unknown.
    const Case cases[] = {
        {"a.mdb", kChirp, chirp, ChannelFormat::Native},
        {"a.json", kChirp, chirp, ChannelFormat::Sdrpp},
        {"a.csv", {}, chirp, ChannelFormat::Chirp},
        {"a.CSV", kNative, {}, ChannelFormat::Chirp},
        {"a.csv", kGqrx, chirp, ChannelFormat::Gqrx},
        {"bookmarks.csv", {}, gqrx, ChannelFormat::Gqrx},
        {"list", kNative, gqrx, ChannelFormat::Gqrx},
        {"list", kNative, chirp, ChannelFormat::Chirp},
        {"list", kChirp, json, ChannelFormat::Sdrpp},
        {"list", kChirp, sqlite, ChannelFormat::Native},
        {"list", kSdrpp, "text", ChannelFormat::Sdrpp},
        {"list", "Все файлы (*)", "text", ChannelFormat::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.type.toStdString());
        EXPECT_EQ(PickChannelFormat(c.path, c.type, c.head), c.format);
    }
}

TEST(ChannelExchange, ExportOffersTheTypesAndWritesTheChosenOne) {
    ExchangeRig rig;
    rig.setTable({channel(145.5, 5, 3, 1, "!a")});
    struct Case {
        const char* typed;
        QString type;
        const char* written;
        const char* starts;
    };
    // A typed ending wins over the chosen type: "three.csv" with SDR++ is written as CHIRP, and
    // "five.json" with CHIRP as JSON. Because .csv fits two forms, the type still decides for
    // "two.csv". A name without an ending gets the one of its type.
    const Case cases[] = {
        {"one", kGqrx, "one.csv", "# Tag name"},         {"two.csv", kGqrx, "two.csv", "# Tag name"},
        {"three.csv", kSdrpp, "three.csv", "Location,"}, {"four", kSdrpp, "four.json", "{"},
        {"five.json", kChirp, "five.json", "{"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rig.exportAs(rig.file(c.typed), c.type);
        EXPECT_TRUE(contents(rig.file(c.written)).startsWith(c.starts));
    }
    rig.exportAs(rig.file("six"), kNative);
    EXPECT_TRUE(contents(rig.file("six.mdb")).startsWith("SQLite format 3"));
    EXPECT_EQ(rig.dialogs.typeLists.first(), kNative + ";;" + kChirp + ";;" + kSdrpp + ";;" + kGqrx);
    EXPECT_EQ(rig.dialogs.pickerTitles.first(), "экспорт");
    rig.press("Command85"); // cancelled
    EXPECT_EQ(rig.dialogs.typeLists.last(),
              kNative + ";;" + kChirp + ";;" + kSdrpp + ";;" + kGqrx + ";;Все файлы (*)");
    EXPECT_TRUE(rig.dialogs.shown.empty());
    // A cancelled load must leave the table alone and, as the line above checks, show no message.
    EXPECT_EQ(rig.channels().channelCount, 1);
}

TEST(ChannelExchange, ExportThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    ExchangeRig rig;
    std::vector<ChannelRecord> rows;
    // Forty Cyrillic letters take 80 bytes in UTF-8, so the names alone come to 160000 bytes. That
    // is well above the 32768 allowed below, so the write breaks off part-way.
    for (int i = 0; i < 2000; ++i)
        rows.push_back(channel(100 + i * 0.0125, 5, 3, 1, "!" + QString(40, u'ж')));
    rig.setTable(rows);
    writeBytes(rig.file("plain"), "keep");
    writeBytes(rig.file("taken.csv"), "old contents");
    // Two ways for a path to fail: a directory that does not exist, and a plain file standing
    // where a directory is needed.
    for (const char* name : {"missing/list.csv", "plain/list.csv"}) {
        SCOPED_TRACE(name);
        rig.dialogs.shown.clear();
        rig.exportAs(rig.file(name), kChirp);
        ASSERT_EQ(rig.dialogs.shown.size(), 1u);
        EXPECT_TRUE(rig.dialogs.shown[0].text.startsWith("Не удалось экспортировать каналы\n" +
                                                         rig.file(name) + "\n"));
    }
    // The disk fills up part-way: the file taken before keeps its old contents.
    rig.dialogs.shown.clear();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the size limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, which is what a full disk looks like to the
    // program. It has to be ignored before the limit is lowered.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Only the soft limit is lowered. The hard limit stays as it was, since a process without
    // privileges could not raise it again afterwards.
    limited.rlim_cur = 32 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    rig.exportAs(rig.file("taken.csv"), kChirp);
    // Limit and signal are restored before anything is checked: an assertion that fails leaves the
    // test at once, and later tests in the same process would still run under the small limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_TRUE(rig.dialogs.shown[0].text.startsWith("Не удалось экспортировать каналы\n"));
    EXPECT_EQ(contents(rig.file("taken.csv")), "old contents");
    // Hidden files are listed too, so a temporary file left behind by the failed export would be
    // noticed.
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"plain", "taken.csv"}));
    // Room again: the same name is replaced whole.
    rig.exportAs(rig.file("taken.csv"), kChirp);
    // One line end for the header and one for each of the 2000 channels; nothing of "old contents"
    // or of the broken attempt may remain.
    EXPECT_EQ(contents(rig.file("taken.csv")).count("\r\n"), 2001);
}

} // namespace
} // namespace zorvan::test
