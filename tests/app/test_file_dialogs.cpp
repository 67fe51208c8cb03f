// The window's file dialogs as Qt shows them: the real dialog service opens
// the real (non-native, offscreen) file dialog, and the test reads the files
// it lists for the operator to pick from.
#include "platform/dialogs.h"
#include "platform/widgets.h"
#include "support/window_rig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// A folder holding two result files among files of other kinds.
QString fillFolder(const QString& folder) {
    QDir().mkpath(folder);
    for (const char* name : {"14-12-24__15-30-05.mdb", "channels.mdb", "145,5__14-12-24__15-30-05.wav", "notes.txt"}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly)) return {};
    }
    return folder;
}

// The files the open file dialog lists, read while it is shown; the dialog is
// then cancelled. `folder` (when given) is opened in the dialog first, as the
// operator would.
struct DialogReader {
    QString folder;
    QStringList listed;
    QStringList filters;
    bool seen = false;

    void arm() {
        auto* poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll->stop();
            poll->deleteLater();
            seen = true;
            filters = dialog->nameFilters();
            if (!folder.isEmpty()) dialog->setDirectory(folder);
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            // The file system model fills in the background.
            for (int waited = 0; view && waited < 5000; waited += 20) {
                listed.clear();
                const QModelIndex root = view->rootIndex();
                for (int r = 0; r < view->model()->rowCount(root); ++r)
                    listed << view->model()->index(r, 0, root).data().toString();
                if (listed.size() >= 2) break;
                QTest::qWait(20);
            }
            listed.sort();
            dialog->reject();
        });
        poll->start();
    }
};

struct FileDialogRig : WindowRig {
    FileDialogRig() : WindowRig(nullptr, nullptr, &qtDialogs) {
        qtDialogs.setOwner(window.get());
        window->show();
        int error = 0;
        serial.open(QStringLiteral("/dev/ttyS2"), error);
    }
    void clickTab(int tab) {
        auto* strip = get<TabStrip>(QStringLiteral("TabStrip1"));
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab - 1).center());
    }
    void press(const char* name) { QTest::mouseClick(get<QWidget>(QString::fromLatin1(name)), Qt::LeftButton); }

    QtDialogs qtDialogs;
};

TEST(FileDialogs, EveryLoadDialogListsTheFilesOfItsKind) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QStringList results = {"14-12-24__15-30-05.mdb", "channels.mdb"};
    struct Case {
        const char* what;
        int tab;
        const char* panelButton; // nullptr: none
        const char* loadButton;
    };
    const Case cases[] = {{"comparison base", 1, "Command96", "Command37"},
                          {"channel base", 2, nullptr, "Command85"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileDialogRig rig;
        const QString folder = fillFolder(rig.home.path() + "/zorvan");
        ASSERT_FALSE(folder.isEmpty());
        rig.clickTab(c.tab);
        if (c.panelButton) rig.press(c.panelButton);
        ASSERT_TRUE(rig.get<QWidget>(c.loadButton)->isEnabled());
        DialogReader reader{folder};
        reader.arm();
        rig.press(c.loadButton);
        ASSERT_TRUE(reader.seen);
        EXPECT_EQ(reader.listed, results) << reader.filters.join("|").toStdString();
    }
}

TEST(FileDialogs, FiltersInTheOldFormBecomeQtFilters) {
    const struct {
        const char* given;
        const char* qt;
    } cases[] = {
        {"Базы данных MSAccess (*.mdb)|*.mdb", "Базы данных MSAccess (*.mdb)"},
        {"Results|*.mdb;*.db|All files|*.*", "Results (*.mdb *.db);;All files (*.*)"},
        {"База каналов (*.mdb);;Все файлы (*)", "База каналов (*.mdb);;Все файлы (*)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.given)), QString::fromUtf8(c.qt)) << c.given;
}

} // namespace
} // namespace zorvan::test
