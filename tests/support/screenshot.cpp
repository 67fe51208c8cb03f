/*
 * Helpers that put a window on the screen and save its picture to a file. A program takes its
 * output path, builds the rig, which shows the window, then saves.
 */
#include "support/screenshot.h"

#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace zorvan::test {

const char* screenshotOutput(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return nullptr;
    }
    return argv[1];
}

void showForScreenshot(QWidget& window) {
    window.move(0, 0);
    window.show();
    // Not shown in time: the picture may still come from the window itself.
    if (!QTest::qWaitForWindowExposed(&window)) std::fprintf(stderr, "the window was not shown in time\n");
}

// Base of ScreenshotRig listed ahead of WindowRig, so this default locale is in force before the
// window is constructed.
RussianNumbers::RussianNumbers() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

ScreenshotRig::ScreenshotRig() {
    int error = 0;
    serial.open(QStringLiteral("/dev/ttyS2"), error);
    showForScreenshot(*window);
}

bool saveScreenshot(QWidget& window, const char* path) {
    QTest::qWait(300);
    // Window 0 means the whole screen; a null pixmap means the platform gave none, and the widget
    // then renders itself.
    QPixmap shot = window.screen()->grabWindow(0);
    if (shot.isNull()) shot = window.grab();
    if (!shot.save(QString::fromLocal8Bit(path))) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    return true;
}

} // namespace zorvan::test
