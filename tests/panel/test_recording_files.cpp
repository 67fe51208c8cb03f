// Recording files made from the receiver panel, manual and automatic: their
// names, their folder, what happens when one cannot start, and what a panel
// switch does to a running one. Files are read back from the disk.
#include "panel_rig.h"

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

} // namespace
} // namespace zorvan::test
