// The settings file as the operator may have left it: any bytes. Reading must
// not crash; what was read, written back, reads the same and leaves every other
// key alone; a value written reads back as written; the recorder's load, save
// and load again gives the same settings.
#include "fuzz_support.h"
#include "platform/ini_file.h"
#include "recorder/recorder_state.h"
#include "recorder/settings_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <string>

using namespace zorvan;
using namespace zorvan::fuzz;

namespace {

// A read of a key that is not there gives this: no value read from a line can hold a line break.
const QString kMissing = QStringLiteral("\n");

struct Name {
    QString section, key;
};

// Section and key names as they stand in the file's lines, so the keys the
// file has are the ones tried (a random name would almost never match).
void namesIn(const std::string& content, QStringList& sections, QStringList& keys) {
    sections << QStringLiteral("MP3");
    keys << QStringLiteral("Lame") << QStringLiteral("VBR Quality");
    for (QByteArray line : QByteArray::fromStdString(content).split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            const int end = line.indexOf(']');
            sections << QString::fromUtf8(line.mid(1, end < 0 ? -1 : end - 1)).trimmed();
        } else if (const int eq = line.indexOf('='); eq >= 0 && !line.startsWith(';')) {
            keys << QString::fromUtf8(line.left(eq)).trimmed();
        }
    }
}

QString pick(FuzzedDataProvider& in, const QStringList& names) {
    // Now and then a name of the input's own, so sections and keys the file lacks get written too.
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) return QString::fromStdString(in.ConsumeRandomLengthString(24));
    return names.at(in.ConsumeIntegralInRange<qsizetype>(0, names.size() - 1));
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool sameKey(const Name& a, const Name& b) { return sameName(a.section, b.section) && sameName(a.key, b.key); }

// A name a file line can hold: one line, no blanks around it, nothing that
// would make the line a comment, a section or split it early.
bool holdableSection(const QString& s) {
    return !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char(']')) &&
           s == s.trimmed();
}
bool holdableKey(const QString& k) {
    return !k.contains(QLatin1Char('\n')) && !k.contains(QLatin1Char('\r')) && !k.contains(QLatin1Char('=')) &&
           !k.startsWith(QLatin1Char('[')) && !k.startsWith(QLatin1Char(';')) && k == k.trimmed();
}

QString read(const Name& n, const QByteArray& content) { return iniStringIn(content, n.section, n.key, kMissing); }

QString where(const Name& n) { return shown(n.section) + QStringLiteral(" / ") + shown(n.key); }

// Through the file as the station does it at start-up and shut-down: load, save, load.
void checkSettingsRoundTrip(const std::string& content, const Name& witness) {
    const QString file = writeScratchFile(QStringLiteral("melvora.ini"), content);
    const QString before = read(witness, fileContents(file));
    RecorderState first;
    first.iniPath = file;
    LoadSettings(first);
    QString error;
    FUZZ_CHECK(SaveSettings(first, error), QStringLiteral("settings not saved: ") + error);
    RecorderState second;
    second.iniPath = file;
    LoadSettings(second);
    const Mp3Settings& a = first.mp3Settings;
    const Mp3Settings& b = second.mp3Settings;
    FUZZ_CHECK(a.mp3Type == b.mp3Type && a.vbrMinBitrate == b.vbrMinBitrate && a.vbrMaxBitrate == b.vbrMaxBitrate &&
                   a.vbrQuality == b.vbrQuality && a.vbrRoutine == b.vbrRoutine &&
                   a.abrAverageBitrate == b.abrAverageBitrate && a.cbrBitrate == b.cbrBitrate,
               QStringLiteral("numbers changed by a save"));
    FUZZ_CHECK(a.lamePath == b.lamePath, shown(a.lamePath) + QStringLiteral(" came back as ") + shown(b.lamePath));
    static const QStringList kSettingKeys = {"MP3 Type",    "VBR Max Bitrate", "VBR Min Bitrate", "ABR Average Bitrate",
                                             "CBR Bitrate", "VBR Quality",     "VBR Routine",     "Lame"};
    const bool isSetting = sameName(witness.section, QStringLiteral("MP3")) &&
                           std::any_of(kSettingKeys.begin(), kSettingKeys.end(),
                                       [&](const QString& k) { return sameName(k, witness.key); });
    if (!isSetting)
        FUZZ_CHECK(read(witness, fileContents(file)) == before,
                   where(witness) + QStringLiteral(" changed by a save of the settings"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string content = in.ConsumeRandomLengthString(4096);
    const QByteArray bytes = QByteArray::fromStdString(content);

    QStringList sections, keys;
    namesIn(content, sections, keys);
    const Name target{pick(in, sections), pick(in, keys)};
    const Name witness{pick(in, sections), pick(in, keys)};
    const QString witnessBefore = read(witness, bytes);

    // Through a real file on the first execution and every 256th after: the file
    // path costs hundreds of in-memory runs, and an input that fails there fails
    // again when run alone (then it is the first).
    static unsigned executions = 0;
    if (executions++ % 256 == 0) checkSettingsRoundTrip(content, witness);

    QByteArray after;
    switch (in.ConsumeIntegralInRange<int>(0, 1)) {
    case 0: { // what was read, written back
        const QString value = read(target, bytes);
        if (value == kMissing || !holdableSection(target.section) || !holdableKey(target.key)) return 0;
        after = withIniString(bytes, target.section, target.key, value);
        const QString again = read(target, after);
        FUZZ_CHECK(again == value, where(target) + QStringLiteral(": ") + shown(value) +
                                       QStringLiteral(" written back reads ") + shown(again));
        break;
    }
    default: { // a new value
        const QString value = QString::fromStdString(in.ConsumeRandomLengthString(300));
        if (!holdableSection(target.section) || !holdableKey(target.key) || value.contains(QLatin1Char('\n')) ||
            value.contains(QLatin1Char('\r')))
            return 0;
        after = withIniString(bytes, target.section, target.key, value);
        const QString again = read(target, after);
        FUZZ_CHECK(again == value.left(255), where(target) + QStringLiteral(": ") + shown(value) +
                                                 QStringLiteral(" written reads ") + shown(again));
        FUZZ_CHECK(iniIntIn(after, target.section, target.key, 12345) != 12345 || value.startsWith(QStringLiteral("12345")),
                   where(target) + QStringLiteral(" written, read as a number, is missing"));
        break;
    }
    }
    if (!sameKey(target, witness))
        FUZZ_CHECK(read(witness, after) == witnessBefore,
                   where(witness) + QStringLiteral(" changed by a write of ") + where(target));
    return 0;
}
