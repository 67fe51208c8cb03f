// Names of manual recordings and the folder mapping they go through.
#include "platform/folders.h"
#include "recorder/recording_control.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// Points HOME and XDG_CONFIG_HOME at a temporary folder for one test.
struct TempHome {
    // Members are destroyed after the destructor body has run, so the environment is restored
    // before this folder is deleted.
    QTemporaryDir dir;
    // These initialisers run before the constructor body and so capture the values that it
    // overwrites.
    QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    TempHome() {
        qputenv("HOME", dir.path().toUtf8());
        // Unset rather than emptied, so that the configuration folder follows HOME as it does for
        // a user without the variable.
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~TempHome() {
        qputenv("HOME", oldHome);
        // A null array means that the variable did not exist; it is removed again instead of being
        // set to an empty string.
        if (oldConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", oldConfig);
    }
};

TEST(RecordingNames, ManualNames) {
    TempHome home;
    const QString data = home.dir.path() + "/zorvan";
    struct Case {
        QString folder;
        double mhz;
        QString expected;
    };
    // 0.0005 MHz is 500 Hz, less than one kilohertz, so the fraction is 0. 2999.9999996 MHz rounds
    // to 3,000,000,000 Hz before it is split, which carries into the megahertz. The change from
    // ".mp3" to ".wav" reaches folder names too.
    const Case cases[] = {
        {"/rec", 145.025, "/rec/145,25_05-03-24__14-07-09.wav"},
        {"/rec", 145.25, "/rec/145,250_05-03-24__14-07-09.wav"},
        {"/rec", 100.1, "/rec/100,100_05-03-24__14-07-09.wav"},
        {"/rec/", 0.0005, "/rec/0,0_05-03-24__14-07-09.wav"},
        {"/rec", 2999.9999996, "/rec/3000,0_05-03-24__14-07-09.wav"}, // digits from whole hertz
        {"/music.mp3/a.mp3x", 7, "/music.wav/a.wavx/7,0_05-03-24__14-07-09.wav"},
        {"/Music.MP3", 7, "/Music.MP3/7,0_05-03-24__14-07-09.wav"}, // the replacement is case-sensitive
        {"D:\\", 145.025, data + "/145,25_05-03-24__14-07-09.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManualRecordingName(c.folder, c.mhz, "05-03-24", "14-07-09"), c.expected) << c.folder.toStdString();
}

TEST(RecordingNames, FoldersFollowHomeAndXdg) {
    TempHome home;
    const QString h = home.dir.path();
    EXPECT_EQ(defaultDataFolder(), h + "/zorvan");
    EXPECT_EQ(defaultAudioFolder(), h + "/zorvan");
    EXPECT_EQ(configFolder(), h + "/.config/zorvan");
    // An empty argument means the configuration folder. The result ends in exactly one slash,
    // whether or not the argument had one.
    EXPECT_EQ(AppFolder(QString()), h + "/.config/zorvan/");
    EXPECT_EQ(AppFolder("/x/"), "/x/");
    EXPECT_EQ(AppFolder("/x"), "/x/");
    EXPECT_EQ(mapFolder("d:\\"), h + "/zorvan");
    EXPECT_EQ(mapFolder("/srv/rec"), "/srv/rec");
    EXPECT_EQ(mapFilePath("d:\\rec_%time%.wav"), h + "/zorvan/rec_%time%.wav");
    EXPECT_EQ(mapFilePath("D:\\Rec\\a.wav"), h + "/zorvan/Rec/a.wav");
    EXPECT_EQ(mapFilePath("/srv/rec/a.wav"), "/srv/rec/a.wav");
    // Only drive D is mapped, in either case of the letter; other drives pass through untouched.
    EXPECT_EQ(mapFilePath("e:\\a.wav"), "e:\\a.wav");
    qputenv("XDG_CONFIG_HOME", (h + "/cfg").toUtf8());
    EXPECT_EQ(configFolder(), h + "/cfg/zorvan");
    qputenv("XDG_CONFIG_HOME", "relative/cfg"); // not absolute: ignored
    EXPECT_EQ(configFolder(), h + "/.config/zorvan");
}

TEST(RecordingNames, DefaultFolderIsMadeWhenFirstUsedAndOthersAreLeftAlone) {
    TempHome home;
    const QString data = home.dir.path() + "/zorvan";
    EXPECT_FALSE(QFileInfo::exists(data));
    EXPECT_TRUE(prepareDataFolder("D:\\"));
    EXPECT_TRUE(QFileInfo(data).isDir());
    const QString other = home.dir.path() + "/not-made";
    // True does not mean that the folder exists. A folder other than the default is accepted
    // without being made, and a missing one shows up only when a file is opened in it.
    EXPECT_TRUE(prepareDataFolder(other));
    EXPECT_FALSE(QFileInfo::exists(other));
}

} // namespace
} // namespace zorvan::test
