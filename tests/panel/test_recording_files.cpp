// Recording files made from the receiver panel, manual and automatic: their
// names, their folder, what happens when one cannot start, and what a panel
// switch does to a running one. Files are read back from the disk.
#include "panel_rig.h"
#include "recorder/capture_rig.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Date and time of a name or display made while the clock passes midnight
// (one second per reading) belong to one reading: never the old day's date
// with the new day's time.
TEST(RecordingFiles, DateAndTimeComeFromOneClockReading) {
    const QDateTime beforeMidnight(QDate(2024, 3, 14), QTime(23, 59, 59));
    const QStringList valid = {QStringLiteral("14-03-24|23-59-59"), QStringLiteral("15-03-24|00-00-00")};
    struct Case {
        const char* what;
        // Makes the thing with the clock about to pass midnight; the date and
        // time it shows, as "date|time".
        std::function<QString(AutoRig&)> make;
    };
    const Case cases[] = {
        {"manual recording name",
         [](AutoRig& rig) {
             rig.click("Command27");
             const QString name = QFileInfo(rig.text("txtFile")).completeBaseName(); // 145,25_dd-mm-yy__hh-mm-ss
             return name.section('_', 1, 1) + '|' + name.section("__", 1, 1);
         }},
        {"automatic recording name",
         [](AutoRig& rig) {
             rig.level(21);
             rig.fire("Timer2");
             const QString name = QFileInfo(rig.text("txtFile")).completeBaseName(); // dd-mm-yy__hh-mm-ss__145,25
             return name.section("__", 0, 0) + '|' + name.section("__", 1, 1);
         }},
        {"status display",
         [](AutoRig& rig) {
             rig.click("Command23"); // a step up redraws the display
             const QString date = rig.textsAt("Picture3", 4000, 20).value(0).section(' ', -1);
             const QString time = rig.textsAt("Picture3", 4000, 200).value(0).section(' ', -1);
             return date + '|' + time;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoRig rig;
        rig.clock.set(beforeMidnight);
        rig.clock.setStepPerReading(1);
        const QString shown = c.make(rig);
        EXPECT_TRUE(valid.contains(shown)) << shown.toStdString();
    }
}

void deliver() { QCoreApplication::sendPostedEvents(); }

// The two ways the receiver panel starts a recording, with the name each gives
// at 145.025 MHz on 05-03-24 14:07:09, and a stop that leaves the next start
// possible within the same second.
struct Way {
    const char* what;
    std::function<void(AutoRig&)> start, stop;
    const char* name;
};
const Way kWays[] = {
    {"manual", [](AutoRig& rig) { rig.click("Command27"); }, [](AutoRig& rig) { rig.click("Command29"); },
     "145,25_05-03-24__14-07-09"},
    {"automatic",
     [](AutoRig& rig) {
         rig.level(21);
         rig.fire("Timer2");
     },
     [](AutoRig& rig) {
         rig.click("Command29");
         rig.click("Command30"); // armed again
     },
     "05-03-24__14-07-09__145,25"},
};

// Recordings started within one second at one frequency never replace each
// other: each takes the next free name, and each file keeps its own sound.
TEST(RecordingFiles, ASecondRecordingOfTheSameNameTakesTheNextFreeName) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        AutoRig rig;
        const QString base = rig.folder + "/" + way.name;
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            way.start(rig);
            ASSERT_TRUE(rig.recording());
            names << rig.text("txtFile");
            rig.audio.feed(1, pattern(8820, i));
            deliver();
            way.stop(rig);
            ASSERT_FALSE(rig.recording());
        }
        EXPECT_EQ(names, (QStringList{base + ".wav", base + "_2.wav", base + "_3.wav"}));
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            const WavInfo w = readWav(names[i]);
            EXPECT_EQ(w.riffSize, quint32(w.fileLength - 8));
            EXPECT_EQ(w.samples, pattern(8820, i)) << "each file keeps its own recording";
        }
    }
}

// A file that was there before, of whatever kind, is not touched either.
TEST(RecordingFiles, AFileAlreadyThereIsLeftAlone) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        AutoRig rig;
        const QString taken = rig.folder + "/" + way.name + ".wav";
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a recording");
        f.close();
        way.start(rig);
        ASSERT_TRUE(rig.recording());
        EXPECT_EQ(rig.text("txtFile"), rig.folder + "/" + way.name + "_2.wav");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "not a recording");
    }
}

// On a fresh install the default data folder does not exist yet: the first
// automatic recording makes it, as "запись" does.
TEST(RecordingFiles, AutomaticRecordingMakesTheDefaultFolder) {
    AutoRig rig("20", "30", /*defaultFolder=*/true);
    ASSERT_FALSE(QFileInfo::exists(rig.folder));
    rig.level(21);
    rig.fire("Timer2");
    EXPECT_TRUE(rig.recording());
    EXPECT_EQ(rig.station().recorder.autoRecordActive, 1);
    EXPECT_TRUE(QFileInfo::exists(rig.folder + "/05-03-24__14-07-09__145,25.wav"));
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

// An automatic recording that cannot make its file says so once, not on every
// tick, and leaves nothing looking as if it ran; pressing "авто запись" again
// tries anew.
TEST(RecordingFiles, AutomaticRecordingThatCannotStartReportsOnceAndStaysOff) {
    struct Case {
        const char* what;
        bool defaultFolder;
        std::function<void(AutoRig&)> spoil, mend;
    };
    const Case cases[] = {
        {"chosen folder removed", false, [](AutoRig& rig) { QDir(rig.folder).removeRecursively(); },
         [](AutoRig& rig) { QDir().mkpath(rig.folder); }},
        {"default folder blocked by a file", true,
         [](AutoRig& rig) {
             QFile f(rig.folder);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         [](AutoRig& rig) { QFile::remove(rig.folder); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoRig rig("20", "30", c.defaultFolder);
        c.spoil(rig);
        rig.level(21);
        for (int tick = 0; tick < 5; ++tick) rig.fire("Timer2");
        const RecorderState& r = rig.station().recorder;
        EXPECT_FALSE(rig.recording());
        EXPECT_EQ(r.autoRecordActive, 0);
        EXPECT_FALSE(r.recordState);
        EXPECT_TRUE(rig.get<QWidget>("cmbBits")->isEnabled());
        ASSERT_EQ(rig.dialogs.shown.size(), 1u);
        EXPECT_TRUE(rig.dialogs.shown[0].text.contains(rig.folder)) << rig.dialogs.shown[0].text.toStdString();

        c.mend(rig);
        rig.click("Command30");
        rig.fire("Timer2");
        EXPECT_TRUE(rig.recording());
        EXPECT_EQ(r.autoRecordActive, 1);
        EXPECT_EQ(rig.dialogs.shown.size(), 1u);
    }
}

} // namespace
} // namespace zorvan::test
