// The sound input is the user's choice: a right click on the recorder's level
// bars lists the sound server's sources by description; the one chosen is kept
// in the settings file and capture moves to it. A chosen source that goes
// away is waited for as a lost sound server is.
#include "recorder/sound_source.h"
#include "station/station.h"
#include "support/operator_input.h"
#include "recorder/capture_rig.h"
#include "support/window_rig.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

const QString kDeafTitleEnd = QStringLiteral(" — нет звукового входа");

struct SourceRig : WindowRig {
    SourceRig() {
        audio.sourceList = {{QStringLiteral("alsa_input.usb-line"), QStringLiteral("USB Audio Line In")},
                            {QStringLiteral("rx.monitor"), QStringLiteral("Monitor of rx")}};
        window->show();
        OperatorInput{controls()}.showReceiverPanel();
        // Monitoring as the receiver panel's seek loop opens it, its first sound in.
        fire("Timer2");
        audio.feed(2, stereoBuffer({}, 1000));
        QCoreApplication::sendPostedEvents();
    }
    // The level bar in sight on the receiver panel.
    QWidget* bar() { return get<QWidget>(QStringLiteral("Picture4")); }
    // A point of the bar the user can see.
    QPoint onBar() {
        for (int y = 1; y < bar()->height(); y += 2)
            for (int x = 1; x < bar()->width(); x += 2) {
                QWidget* hit = window->childAt(bar()->mapTo(window.get(), QPoint(x, y)));
                if (hit == bar() || (hit && hit->parentWidget() == bar())) return QPoint(x, y);
            }
        return {-1, -1};
    }
    // The menu a right click on the left bar opens: its entries, the checked one marked "*".
    QStringList menuEntries() {
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          bar()->mapTo(window.get(), onBar()));
        QStringList texts;
        for (QMenu* menu : bar()->findChildren<QMenu*>()) {
            if (!menu->isVisible()) continue;
            for (QAction* a : menu->actions())
                texts << (a->isChecked() ? QStringLiteral("*") : QString()) + a->text() +
                             (a->isEnabled() ? QString() : QStringLiteral(" [off]"));
            menu->close();
        }
        return texts;
    }
    bool choose(const QString& entry) { return OperatorInput::chooseFromMenu(bar(), onBar(), entry); }
    QString settingsFile() {
        QFile f(station().recorder.iniPath);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST(SoundSource, TheLevelBarsMenuListsTheSourcesAndAChoiceIsKeptAndCapturedFrom) {
    SourceRig r;
    ASSERT_TRUE(r.bar()->isVisible());
    ASSERT_NE(r.onBar(), QPoint(-1, -1)) << "the meter is covered";
    ASSERT_NE(r.audio.stream(2), nullptr);
    EXPECT_EQ(r.audio.stream(2)->source, QString()) << "no key: the server's default";
    EXPECT_EQ(r.menuEntries(), (QStringList{QStringLiteral("*") + QString::fromUtf8(kDefaultSourceText),
                                             QStringLiteral("USB Audio Line In"), QStringLiteral("Monitor of rx")}));

    ASSERT_TRUE(r.choose(QStringLiteral("USB Audio Line In")));
    ASSERT_NE(r.audio.stream(2), nullptr);
    EXPECT_EQ(r.audio.stream(2)->source, QStringLiteral("alsa_input.usb-line"));
    EXPECT_TRUE(r.audio.stream(2)->running);
    EXPECT_EQ(r.audio.streams.size(), 1u) << "the old stream is closed";
    EXPECT_TRUE(r.settingsFile().contains(QStringLiteral("Capture Source=alsa_input.usb-line")));
    EXPECT_EQ(r.menuEntries(), (QStringList{QString::fromUtf8(kDefaultSourceText),
                                             QStringLiteral("*USB Audio Line In"), QStringLiteral("Monitor of rx")}));
    EXPECT_TRUE(r.dialogs.shown.empty()) << r.dialogs.messageTexts().join('|').toStdString();

    // Back to the default: the key is emptied, the stream reopened on no name.
    ASSERT_TRUE(r.choose(QString::fromUtf8(kDefaultSourceText)));
    ASSERT_NE(r.audio.stream(2), nullptr);
    EXPECT_EQ(r.audio.stream(2)->source, QString());
    EXPECT_TRUE(r.settingsFile().contains(QStringLiteral("Capture Source=\n")) ||
                r.settingsFile().contains(QStringLiteral("Capture Source=\r\n")));
}

TEST(SoundSource, AServerThatCannotListSaysSoInTheMenu) {
    SourceRig r;
    r.audio.sourcesError = QStringLiteral("Connection refused");
    EXPECT_EQ(r.menuEntries(), (QStringList{QStringLiteral("*") + QString::fromUtf8(kDefaultSourceText),
                                             QStringLiteral("Connection refused [off]")}));
}

TEST(SoundSource, AChosenSourceThatGoesAwayIsWaitedForAndTakenBackWhenItReturns) {
    SourceRig r;
    ASSERT_TRUE(r.choose(QStringLiteral("USB Audio Line In")));
    r.audio.feed(2, stereoBuffer({}, 1000));
    QCoreApplication::sendPostedEvents();

    // Unplugged: the server ends the stream, and the source is no longer listed.
    const auto plugged = r.audio.sourceList;
    r.audio.sourceList.erase(r.audio.sourceList.begin());
    r.audio.stream(2)->fail();
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.station().operation.soundLost);
    EXPECT_TRUE(r.window->windowTitle().endsWith(kDeafTitleEnd));
    EXPECT_TRUE(r.window->timers().isEnabled("tmrSoundRetry"));
    EXPECT_TRUE(r.menuEntries().contains(QStringLiteral("*alsa_input.usb-line (нет) [off]")))
        << r.menuEntries().join('|').toStdString();

    // The retries ask for the same source, not the default, and fail quietly.
    const int opens = r.audio.opens;
    for (int i = 0; i < 3; ++i) r.fire("tmrSoundRetry");
    EXPECT_EQ(r.audio.opens, opens + 3);
    EXPECT_EQ(r.audio.stream(2), nullptr);
    EXPECT_TRUE(r.dialogs.shown.empty()) << r.dialogs.messageTexts().join('|').toStdString();

    // Plugged in again: the next retry opens it, and its sound ends the wait.
    r.audio.sourceList = plugged;
    r.fire("tmrSoundRetry");
    ASSERT_NE(r.audio.stream(2), nullptr);
    EXPECT_EQ(r.audio.stream(2)->source, QStringLiteral("alsa_input.usb-line"));
    r.audio.feed(2, stereoBuffer({}, 1000));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(r.station().operation.soundLost);
    EXPECT_FALSE(r.window->windowTitle().endsWith(kDeafTitleEnd));
}

} // namespace
} // namespace zorvan::test
